// Message, form-generator and title sets.
#include "olbrix_fixture.h"
#include "screen/message_text.h"

namespace {

// The tests that need their own texts write a file under MELDUNG first and call the matching init
// function after it, because the getters are checked against that new content.
class Messages : public OlbrixFixture {};

// Nine lines give eight entries: the comment line takes no number, while the empty line and the
// entries of other programs keep theirs, so "vier" is 4 and "acht" is 8.
TEST_F(Messages, EntriesAreNumberedAsTheEntryReaderCountsThem) {
  write_dos_file(dir_ / "MELDUNG" / "MESSAGES.DTS",
                 {"eins", "zwei", "", "; ein Kommentar z\x84hlt nicht", "vier ; mit Bemerkung",
                  "f\x81nf\x15\x15/ZEVI", "sechs\x15\x15/ZEVI/DURED", "sieben\x15\x15/KASSE", "acht /DURED"});
  init_messages();
  EXPECT_EQ(get_message(1), "eins");
  EXPECT_EQ(get_message(3), "");
  EXPECT_EQ(get_message(4), "vier ");
  EXPECT_EQ(get_message(5), "f\x81nf");    // this program's tag: the text before the marker
  EXPECT_EQ(get_message(6), "");           // another program's entry
  // A number past the last entry, whether just past it or far off, yields an empty text.
  EXPECT_EQ(get_message(7), "");           // only another program's tag
  EXPECT_EQ(get_message(8), "acht /DURED");  // no marker: kept whole
  EXPECT_EQ(max_loaded_messages, 8);
  EXPECT_EQ(get_message(9), "");
  EXPECT_EQ(get_message(5000), "");
}

// The 60-character title is cut after 49, and its other 11 become title 3, so four lines load as
// five titles and "Vierter" moves to 5.
TEST_F(Messages, LongTitlesContinueAsTheNextTitle) {
  write_dos_file(dir_ / "MELDUNG" / "hlines.dts",
                 {"Erster Titel", std::string(49, 'a') + std::string(11, 'b'), "Dritter\x15\x15/DURED", "Vierter"});
  init_headlines();
  EXPECT_EQ(get_headline(1), "Erster Titel");
  EXPECT_EQ(get_headline(2), std::string(49, 'a'));
  EXPECT_EQ(get_headline(3), std::string(11, 'b'));
  EXPECT_EQ(get_headline(4), "");  // excluded: an empty title, the numbering goes on
  EXPECT_EQ(get_headline(5), "Vierter");
  EXPECT_EQ(max_loaded_hlines, 5);
}

TEST_F(Messages, FormgenMessagesStartAtOne) {
  EXPECT_EQ(get_formgen_message(1), "Formgen 1");
  EXPECT_EQ(get_formgen_message(2), "Formgen 2");
  EXPECT_EQ(get_formgen_message(0), "");
}

TEST_F(Messages, PutMessageWritesTheTextAndTwoBlanks) {
  clear_screen_cells('x', 7);
  put_message(5, 3, 180, 1);
  // Two letters and two blanks fill columns 5 to 8; the x in column 9 shows that nothing further
  // was overwritten.
  EXPECT_EQ(text(3, 5, 5), "OK  x");
  EXPECT_EQ(at(3, 5).attr, 0x70);
  EXPECT_EQ(wherex(), 10);
  EXPECT_EQ(wherey(), 4);
}

TEST(MessagesMissing, WithoutTheMessageFileTheProgramStopsWithFive) {
  const temp_dir tmp("olbrix_nomsg");
  const std::filesystem::path& d = tmp.path();
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(d);
  path.clear();
  // The exit happens in a child process, so this one goes on and can leave the directory before
  // tmp removes it.
  EXPECT_EXIT(init_messages(), ::testing::ExitedWithCode(5), "");
  std::filesystem::current_path(old);
}

}  // namespace
