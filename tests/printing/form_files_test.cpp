/*
 * Checks how forms and the catalogue of field names are read, listed, saved and held in memory.
 * Most tests write a small DOS file or fill the global table form, call one function and compare
 * form, fvars and formgen_vars with the expected contents. These tables and their counters are
 * shared state, so the fixture reserves them before each test and the helpers reset what they use.
 * The last test checks the demo catalogue itself, whose order and names the print engine relies
 * on.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/config_entries.h"
#include "common/memory_account.h"
#include "print_fixture.h"

namespace fs = std::filesystem;

namespace {

using Vars = std::vector<std::pair<std::string, int>>;  // name, x

// The base fixture must be set up first, as the reservations are booked against its memory
// account. Without them form and fvars would be empty and the direct writes to form[0] would run
// past the end.
class FormgenFilesTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    ASSERT_EQ(reserve_memory_for_formgen_file(), 0);
    ASSERT_EQ(reserve_memory_for_formgen_vars(), 0);
  }

  // Reads a form written with CR LF; the lines read, or nothing when refused.
  std::vector<std::string> read_form(const std::vector<std::string>& lines, int* result = nullptr) {
    write_dos_file(dir_ / "FORMULAR" / "TEST.FGN", lines);
    // The marker count is cleared before the reading, so that vars afterwards speaks of this form
    // alone.
    vars = 0;
    const int r = read_formgen_file("FORMULAR\\TEST.FGN");
    if (result) *result = r;
    // The table keeps its 100 rows whatever the form's length, so formgen_lines marks where the
    // lines read end.
    return std::vector<std::string>(form.begin(), form.begin() + formgen_lines);
  }

  // Scans a line without going through a file, so the ';' and length rules of the reader play no
  // part.
  static Vars vars_of_line(const std::string& line) {
    form[0] = line;
    form[1].clear();
    // An empty second line is added because a form of a single line is refused by the reader.
    formgen_lines = 2;
    read_fvars_again();
    Vars out;
    for (int i = 0; i < vars; ++i) {
      out.emplace_back(fvars[static_cast<std::size_t>(i)].name, fvars[static_cast<std::size_t>(i)].x);
      // The markers must be found in row 0; x is the column of the first '&', counted from 0.
      EXPECT_EQ(fvars[static_cast<std::size_t>(i)].y, 0);
    }
    return out;
  }
};

// Names are cut to 19 characters and may be empty. In "&&A&&&B&" the search resumes at column 2,
// finds "&&" at 3 and takes the empty name before the '&' at 5; from there no further "&&"
// follows, so B is never listed.
TEST_F(FormgenFilesTest, MarkersOfALine) {
  struct Case {
    std::string line;
    Vars expected;
  };
  const std::vector<Case> cases = {
      {"Rechnung Nr. &&RECHNR&   Kunde &&KDNR&", {{"RECHNR", 13}, {"KDNR", 31}}},
      {"&&RAND 05&", {{"RAND 05", 0}}},
      {"&&<ORT&", {{"<ORT", 0}}},
      // The search goes on at the name: the closing '&' and the next "&&" make a new marker.
      {"&&A&&&B&", {{"A", 0}, {"", 3}}},
      // Without its closing '&' the name ends with the line.
      {"Summe &&NETTO", {{"NETTO", 6}}},
      {"&&ABCDEFGHIJKLMNOPQRSTUVWXY&", {{"ABCDEFGHIJKLMNOPQRS", 0}}},
      {"keine Variable & hier", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(vars_of_line(c.line), c.expected) << c.line;
}

// A line that starts with ';' vanishes, a later ';' cuts the rest of its line, and an empty line
// stays as a line of the form.
TEST_F(FormgenFilesTest, ReadsFormsWithTheEntryRules) {
  int result = 0;
  EXPECT_EQ(read_form({"Kopf", ";Kopf", "Summe; netto", "", "Ende &&NETTO&"}, &result),
            (std::vector<std::string>{"Kopf", "Summe", "", "Ende &&NETTO&"}));
  EXPECT_EQ(result, 0);
  ASSERT_EQ(vars, 1);
  EXPECT_EQ(fvars[0].name, "NETTO");
  EXPECT_EQ(fvars[0].x, 5);
  EXPECT_EQ(fvars[0].y, 3);  // the comment line does not count

  read_form({"nur eine Zeile"}, &result);
  EXPECT_EQ(result, -1);
  // The comment does not count, which leaves one line, too few for a form.
  read_form({";Kommentar", "eine Zeile"}, &result);
  EXPECT_EQ(result, -1);
  vars = 0;
  EXPECT_EQ(read_formgen_file("FORMULAR\\FEHLT.FGN"), -1);
}

TEST_F(FormgenFilesTest, TablesAreNeverOverrun) {
  // 120 lines of 200 characters with 8 markers each: the form keeps 100
  // lines of 149 characters and lists 100 markers.
  std::string line;
  // Each block is 12 characters of marker and 13 blanks, so markers start at columns 0, 25, 50 and
  // so on, and eight blocks fill 200 characters.
  for (int i = 0; i < 8; ++i) line += "&&VARIABLE" + std::to_string(i) + "&" + std::string(13, ' ');
  line.resize(200, 'x');
  int result = 0;
  const auto lines = read_form(std::vector<std::string>(120, line), &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[99], line.substr(0, 149));
  EXPECT_EQ(vars, 100);
  EXPECT_EQ(fvars[99].name, "VARIABLE3");
  EXPECT_EQ(fvars[99].y, 16);  // six markers stand in the first 149 characters

  // More than 100 catalogue names: 100 are kept.
  std::vector<std::string> catalogue;
  for (int i = 0; i < 150; ++i) catalogue.push_back("NAME" + std::to_string(i) + ";Eintrag");
  write_dos_file(dir_ / "FORMGEN.CNF", catalogue);
  EXPECT_EQ(read_formgen_vars(), 0);
  EXPECT_EQ(formgen_vars.size(), 100u);
  EXPECT_EQ(formgen_vars[99].name, "NAME99");
}

TEST_F(FormgenFilesTest, SavesWhatItReads) {
  const std::vector<std::string> lines = {"Rechnung &&BELEGNR&", "", "Preis; netto", "\x8E\x99\x9A \xE1"};
  // The lines go straight into the table, so the ';' in the third one reaches the file unchanged.
  for (std::size_t i = 0; i < lines.size(); ++i) form[i] = lines[i];
  formgen_lines = 4;
  ASSERT_EQ(save_formgen_file("FORMULAR\\NEU.FGN"), 0);
  // Each line ends with CR LF, the last one too, and bytes above 0x7F are written as they are.
  EXPECT_EQ(read_whole_file(dir_ / "FORMULAR" / "NEU.FGN"),
            "Rechnung &&BELEGNR&\r\n\r\nPreis; netto\r\n\x8E\x99\x9A \xE1\r\n");
  // The ';' typed into a line cuts it on the next reading.
  EXPECT_EQ(read_form({"Rechnung &&BELEGNR&", "", "Preis; netto"}),
            (std::vector<std::string>{"Rechnung &&BELEGNR&", "", "Preis"}));
}

TEST_F(FormgenFilesTest, FailedSaveIsReported) {
  formgen_lines = 2;
  testing::internal::CaptureStderr();
  // The directory does not exist, so the file cannot be created.
  EXPECT_EQ(save_formgen_file("FEHLT\\NEU.FGN"), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 397"), std::string::npos);
}

TEST_F(FormgenFilesTest, NewFormHasSixtyEmptyLines) {
  // Old text in a row shows that starting a new form clears the table as well as setting the
  // count.
  form[3] = "alt";
  init_formgen_field();
  EXPECT_EQ(formgen_lines, 60);
  EXPECT_EQ(form[3], "");
}

TEST_F(FormgenFilesTest, CatalogueTakesUpperCaseNames) {
  // Four of the seven entries are taken: lower case, a bracketed heading and a comment are passed
  // over, while the umlaut 0x8E counts as upper case and digits, blanks and '-' may follow. Names
  // are cut to 19 characters, comments to 58.
  write_dos_file(dir_ / "FORMGEN.CNF",
                 {"KUNDE;Name des Kunden", "Kunde;Name", "[Adresse]", "\x8ENDERUNG;Datum der \x8Bnderung",
                  "; Kommentar", "RAND 1-80;Rand", "LANGERNAMEMITZWANZIGPLUS5;" + std::string(70, 'k')});
  ASSERT_EQ(read_formgen_vars(), 0);
  // The names taken move up without gaps, and the slot after them stays empty.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"KUNDE", "Name des Kunden"},
      {"\x8ENDERUNG", "Datum der \x8Bnderung"},
      {"RAND 1-80", "Rand"},
      {"LANGERNAMEMITZWANZI", std::string(58, 'k')},
      {"", ""},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(formgen_vars[i].name, expected[i].first) << i;
    EXPECT_EQ(formgen_vars[i].comment, expected[i].second) << i;
  }

  fs::remove(dir_ / "FORMGEN.CNF");
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_formgen_vars(), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 212"), std::string::npos);
}

TEST_F(FormgenFilesTest, ReservationNeedsFiftyThousandBytes) {
  free_memory_for_formgen_vars();
  free_memory_for_formgen_file();
  EXPECT_EQ(memory_free(), memory_base_);
  // Leaves 49999 bytes, one short of the limit. The tables themselves take far less, 25200 bytes
  // together, so the limit asks for room beyond their own size.
  ASSERT_TRUE(memory_reserve(memory_free() - 49999));
  testing::internal::CaptureStderr();
  EXPECT_EQ(reserve_memory_for_formgen_file(), -1);
  EXPECT_EQ(reserve_memory_for_formgen_vars(), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 211"), std::string::npos);
  memory_release(memory_pool);
}

TEST_F(FormgenFilesTest, ResetLetsTheMemoryBeReservedAgain) {
  form[0] = "alt";
  formgen_lines = 1;
  formgen_config_file = "ANDERS.CNF";
  // The account starts afresh, so the reservations must be forgotten too.
  reset_common_state();
  reset_printing_state();
  EXPECT_TRUE(form.empty());
  EXPECT_EQ(formgen_lines, 0);
  EXPECT_TRUE(fvars.empty());
  EXPECT_EQ(formgen_config_file, "FORMGEN.CNF");
  ASSERT_EQ(reserve_memory_for_formgen_file(), 0);
  ASSERT_EQ(reserve_memory_for_formgen_vars(), 0);
  EXPECT_EQ(form.size(), 100u);
  EXPECT_EQ(fvars.size(), 100u);
  // The three amounts make 25200 bytes, so the tables are booked exactly once after the reset.
  EXPECT_EQ(memory_held, 15000 + 8000 + 2200);
}

TEST_F(FormgenFilesTest, DemoCatalogueFitsTheEngine) {
  // Every entry counts for the engine's indexes, headings and "frei" included.
  FILE* f = std::fopen((dir_ / "FORMGEN.CNF").c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::vector<std::string> entries;
  std::string entry;
  while (read_config_file_entry(f, entry) == 1) entries.push_back(entry);
  std::fclose(f);
  ASSERT_GE(entries.size(), 60u);
  // The engine finds a field by its place in this file: an entry put in or taken out higher up
  // would shift the fields after it.
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "BELEGNR"},      {1, "DATUM"},        {2, "BEZUG"},    {4, "NETTO"},        {5, "ZUSCHLAG1"},
      {6, "ZUSCHLAG2"},    {7, "MWSTVOLL"},     {8, "BRUTTO"},   {9, "KATALOGTEXT"},  {10, "RABATTPROZ"},
      {11, "RABATTBETR"},  {12, "ZAHLUNG"},     {15, "MWSTERM"}, {26, "BELEGTEXT01"}, {35, "BELEGTEXT10"},
      {38, "RAND"},        {39, "FONT"},        {40, "POSNR"},   {41, "MENGE"},       {42, "POSTEXT"},
      {43, "EINZELPREIS"}, {44, "GESAMTPREIS"}, {50, "frei"},
  };
  for (const auto& [index, name] : expected)
    EXPECT_EQ(entries[static_cast<std::size_t>(index)], name) << index;

  // The editor places a name chosen from the list with 11 characters, and
  // the engine takes the first place of a name in a line: no name may be
  // longer, nor the start of another.
  ASSERT_EQ(read_formgen_vars(), 0);
  std::vector<std::string> names;
  for (const auto& v : formgen_vars)
    if (v.name.size() >= 2) names.push_back(v.name);
  EXPECT_EQ(names.size(), 39u);
  for (const auto& a : names) {
    EXPECT_LE(a.size(), 11u) << a;
    for (const auto& b : names)
      if (a != b) {
        // rfind from position 0 can match at the very start only, so 0 means that b begins with a.
        EXPECT_NE(b.rfind(a, 0), 0u) << a << " starts " << b;
      }
  }
}

}  // namespace
