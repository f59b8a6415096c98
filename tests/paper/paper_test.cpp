/*
 * Feeds printer jobs, byte for byte as a program would send them, to the ESC/P, PCL and plain text
 * interpreters and compares the pages that come out. Most sequences stand in tables: check_cases
 * runs a job through a fresh interpreter, and show turns both the result and the expected runs
 * into text, so that a failure prints as readable lines. The later tests call the interpret
 * functions on whole jobs and look at page breaks, the right edge, character sets and a stored
 * invoice. Positions throughout are whole units of 1/720 inch.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "paper/interpreters.h"

using namespace paper;

namespace {

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

// A run as the tables write it: position, text in UTF-8, font.
struct run {
  int x;
  int y;
  const char* text;
  font f;
};

// The defaults describe an upright 12 point font in normal position, so a table names only what
// differs. Arguments are positional: to reach the script position, the four flags before it must
// be written out.
font with(double pitch, bool bold = false, bool italic = false, bool underline = false, bool wide = false,
          script position = script::normal, double size = 12) {
  // The values must stay in the order in which font takes them; the four flags are all bool, so
  // swapping two of them would still compile.
  return {pitch, bold, italic, underline, wide, position, size};
}

// Writes one line per run. A page number appears only together with a run, so blank pages leave no
// trace here and page counts need their own check. Pitch and size go through std::to_string, which
// gives six decimals: 120.0 / 7 reads 17.142857, and smaller differences do not show.
std::string show(const std::vector<page>& pages) {
  std::string out;
  for (std::size_t p = 0; p < pages.size(); ++p)
    for (const auto& r : pages[p].runs)
      out += "page " + std::to_string(p) + " (" + std::to_string(r.x) + "," + std::to_string(r.y) + ") \"" +
             utf8(r.text) + "\" pitch " + std::to_string(r.font.pitch) + (r.font.bold ? " bold" : "") +
             (r.font.italic ? " italic" : "") + (r.font.underline ? " underline" : "") +
             (r.font.wide ? " wide" : "") + (r.font.position == script::superscript ? " super" : "") +
             (r.font.position == script::subscript ? " sub" : "") + " size " + std::to_string(r.font.size) + "\n";
  return out;
}

// Builds a single page from the table's runs and hands it to the overload above, so expected and
// actual text share one format and can be compared as strings.
std::string show(const std::vector<run>& runs) {
  page p;
  for (const auto& r : runs) {
    std::u32string text;
    // The tables' texts are ASCII but for a few umlauts, read back through CP437.
    for (unsigned char c : std::string(r.text)) text += c;
    p.runs.push_back({r.x, r.y, text, r.f});
  }
  return show(std::vector<page>{p});
}

// The job is a std::string rather than a char pointer because some sequences contain NUL bytes;
// those rows pass an explicit length, which has to be corrected when the literal changes.
struct job_case {
  const char* name;
  std::string bytes;
  std::vector<run> runs;  // of the one page
};

// Every case once in one piece and once a byte at a time: a sequence split
// between two reads must come out the same.
template <class Interpreter>
void check_cases(const std::vector<job_case>& cases) {
  for (const auto& c : cases) {
    // Pitch, margins and styles persist between calls to feed, so each case and each way of
    // feeding needs its own interpreter.
    Interpreter whole;
    whole.feed(c.bytes);
    const auto pages = whole.finish();
    // A case without runs expects no page at all, not an empty one. A wrong count leaves the
    // function, so the remaining cases of the table are then not run.
    ASSERT_EQ(pages.size(), c.runs.empty() ? 0u : 1u) << c.name << "\n" << show(pages);
    if (!c.runs.empty()) {
      EXPECT_EQ(show(pages), show(c.runs)) << c.name;
    }

    Interpreter bytewise;
    // Each view covers just one byte, so an unfinished sequence, a parameter or a count of data
    // bytes has to survive inside the interpreter from one call to the next.
    for (char ch : c.bytes) bytewise.feed(std::string_view(&ch, 1));
    EXPECT_EQ(show(bytewise.finish()), show(pages)) << c.name << " fed a byte at a time";
  }
}

// At 10 cpi a cell is 720 / 10 = 72 units wide, which is why neighbouring characters in the tables
// stand at 120, 192, 264 and so on.
const font plain = with(10);
constexpr int first = 240;  // baseline of the first line: 1/6 inch origin and one line of 1/6 inch

}  // namespace

// Literals are split after an escape such as \x1b when the next character is a hex digit: without
// the break, the E of ESC E would be read as part of the number.
TEST(PaperEscp, SequencesGiveFontsAndPositions) {
  // A condensed cell is 720 / (120 / 7) = 42 units wide. After A at 120, B therefore starts at
  // 162; wide print doubles its cell to 84, which puts C at 246.
  const double condensed = 120.0 / 7;
  // Margins count columns of the pitch in force: 5 columns at 10 cpi give 120 + 5 * 72 = 480, 2
  // columns at 12 cpi give 120 + 2 * 60 = 240. Line spacings add up from the first baseline: 90
  // units for 1/8 inch, then 120, then 15/180 inch = 60, hence 90, 210 and 270. Counted data must
  // be skipped by its count, even if it holds ESC bytes; otherwise image data would print or start
  // commands.
  check_cases<escp_interpreter>({
      {"plain text", "AB", {{120, first, "AB", plain}}},
      {"left margin in columns", "\x1bl\x05X", {{480, first, "X", plain}}},
      {"margin at 12 cpi", "\x1bM\x1bl\x02X\r\nY", {{240, first, "X", with(12)}, {240, first + 120, "Y", with(12)}}},
      {"pitches", "\x1bMA\x1bgB\x1bPC", {{120, first, "A", with(12)}, {180, first, "B", with(15)}, {228, first, "C", plain}}},
      {"condensed then wide", std::string("\x0f" "A\x1bW\x01" "B\x1bW0\x12" "C", 11),
       {{120, first, "A", with(condensed)}, {162, first, "B", with(condensed, false, false, false, true)},
        {246, first, "C", plain}}},
      {"ESC SI is condensed too", "\x1b\x0fX", {{120, first, "X", with(condensed)}}},
      {"bold, italic, underline", "\x1b" "EA\x1b" "FB\x1bGC\x1bHD\x1b" "4E\x1b" "5\x1b-\x01" "F\x1b-0G",
       {{120, first, "A", with(10, true)}, {192, first, "B", plain}, {264, first, "C", with(10, true)},
        {336, first, "D", plain}, {408, first, "E", with(10, false, true)},
        {480, first, "F", with(10, false, false, true)}, {552, first, "G", plain}}},
      {"super- and subscript", std::string("x\x1bS\x00" "2\x1bS\x01" "3\x1bTy", 12),
       {{120, first, "x", plain}, {192, first, "2", with(10, false, false, false, false, script::superscript, 8)},
        {264, first, "3", with(10, false, false, false, false, script::subscript, 8)}, {336, first, "y", plain}}},
      {"line spacing", "\x1b" "0A\nB\x1b" "2\nC\x1b" "3\x0f\nD",
       {{120, first, "A", plain}, {120, first + 90, "B", plain}, {120, first + 210, "C", with(10)},
        {120, first + 270, "D", plain}}},
      {"master select sets pitch and style at once", std::string("\x1b!\x09" "A\x1b!\xe4" "B\x1b!\x00" "C", 12),
       {{120, first, "A", with(12, true)}, {180, first, "B", with(condensed, false, true, true, true)},
        {264, first, "C", plain}}},
      {"quality changes nothing", std::string("\x1bx\x01" "A\x1bx\x00" "B", 8), {{120, first, "AB", plain}}},
      {"reset", "\x1bl\x03\x1b" "E\x1bMA\r\n\x1b@B", {{336, first, "A", with(12, true)}, {120, first + 120, "B", plain}}},
      {"CR overprints, BS backs one cell", "AB\x08" "C\rD", {{120, first, "AB", plain}, {192, first, "C", plain},
                                                          {120, first, "D", plain}}},
      {"tab every 8 columns", "A\tB\tC", {{120, first, "A", plain}, {696, first, "B", plain}, {1272, first, "C", plain}}},
      {"blanks between words stay in the run", "A  B   ", {{120, first, "A  B", plain}}},
      {"bit image with its columns", std::string("\x1b*\x27\x02\x00" "ABCDEF" "X", 12), {{120, first, "X", plain}}},
      {"8-dot bit image", std::string("\x1bK\x03\x00\x1b\x1b\x1bX", 8), {{120, first, "X", plain}}},
      {"extended command with its length", std::string("\x1b(U\x01\x00\x0aX", 7), {{120, first, "X", plain}}},
      {"tab stops up to NUL", std::string("\x1b" "D\x08\x10\x00X", 6), {{120, first, "X", plain}}},
      {"form length in inches", std::string("\x1b" "C\x00\x0cX", 5), {{120, first, "X", plain}}},
      {"unknown: ESC and one byte", "\x1bzX\x1b~Y", {{120, first, "XY", plain}}},
      {"control bytes do not print", std::string("A\x07\x00\x11" "B", 5), {{120, first, "AB", plain}}},
      {"only controls", "\x1b@\r\n\x1bM", {}},
  });
}

TEST(PaperPcl, SequencesGiveFontsAndPositions) {
  // A lower case letter ends one parameter and keeps the sequence open, an upper case letter
  // closes it. A cell at 16.67 cpi is 43.19 units wide, so B after it lands on 163. In the reset
  // case the feed before ESC E still uses 1/12 inch (60 units) and the one after it 1/6 inch
  // (120), which gives 60 and 180. Unlike in the ESC/P table, a bare LF keeps the column: C stands
  // at 120 + 2 * 72 = 264.
  check_cases<pcl_interpreter>({
      {"plain text", "AB", {{120, first, "AB", plain}}},
      {"pitch", "\x1b(s12HA", {{120, first, "A", with(12)}}},
      {"style, weight and pitch in one sequence", "\x1b(s1s3b16.67HA\x1b(s0S\x1b(s0BB",
       {{120, first, "A", with(16.67, true, true)}, {163, first, "B", with(16.67)}}},
      {"stroke weight 3 and up is bold", "\x1b(s2BA\x1b(s3BB\x1b(s7BC\x1b(s-3BD",
       {{120, first, "A", plain}, {192, first, "BC", with(10, true)}, {336, first, "D", plain}}},
      {"underline on and off", "\x1b&dDA\x1b&d3DB\x1b&d@C",
       {{120, first, "AB", with(10, false, false, true)}, {264, first, "C", plain}}},
      {"left margin in columns", "\x1b&a5LA\r\nB\x1b" "9\r\nC",
       {{480, first, "A", plain}, {480, first + 120, "B", plain}, {120, first + 240, "C", plain}}},
      {"lines per inch", "\x1b&l8DA\r\nB", {{120, first, "A", plain}, {120, first + 90, "B", plain}}},
      {"LF does not return", "AB\nC", {{120, first, "AB", plain}, {264, first + 120, "C", plain}}},
      {"line termination 2: LF returns", "\x1b&k2GAB\nC", {{120, first, "AB", plain}, {120, first + 120, "C", plain}}},
      {"line termination 1: CR feeds", "\x1b&k1GAB\rC", {{120, first, "AB", plain}, {120, first + 120, "C", plain}}},
      {"reset", "\x1b(s3B\x1b&l12DA\r\n\x1b" "EB\r\nC",
       {{120, first, "A", with(10, true)}, {120, first + 60, "B", plain}, {120, first + 180, "C", plain}}},
      {"symbol set, clear margins, unknown two-byte", "\x1b(8U\x1b(0N\x1b" "9\x1bzX\x1b=Y", {{120, first, "XY", plain}}},
      {"unknown with parameters", "\x1b&l0o26a1E\x1b*p300x400YA\x1b*c100a20b0P\x1b&a70MB",
       {{120, first, "AB", plain}}},
      {"data after W and transparent print", "\x1b*b3WABC\x1b)s5W\x1b\x1b\x1b\x1b\x1bX\x1b&p2XYZ!",
       {{120, first, "X!", plain}}},
      {"bytes 0x80-0x9F do not print", "A\x81\x9f" "B", {{120, first, "AB", plain}}},
  });
}

TEST(PaperText, ControlsMoveOrDrop) {
  // ESC is dropped like other controls, but the letter after it prints, since no command is
  // recognised. The tab goes to column 8: 120 + 8 * 72 = 696.
  check_cases<text_interpreter>({
      {"LF returns", "AB\nC", {{120, first, "AB", plain}, {120, first + 120, "C", plain}}},
      {"CR LF", "A\r\nB", {{120, first, "A", plain}, {120, first + 120, "B", plain}}},
      {"tab", "A\tB", {{120, first, "A", plain}, {696, first, "B", plain}}},
      {"escape sequences are not read", "\x1b" "EA", {{120, first, "EA", plain}}},
      {"other controls dropped", "A\x07\x0f\x7f" "B", {{120, first, "AB", plain}}},
  });
}

TEST(PaperPages, FormFeedsAndTheEndOfTheJob) {
  struct {
    const char* bytes;
    std::size_t pages;
  } cases[] = {
      {"A", 1}, {"A\f", 1}, {"A\f\f\f", 1}, {"A\fB\f", 2}, {"A\f\fB", 3}, {"\f\f", 0}, {"", 0}, {"\r\n\n", 0},
  };
  // Form feeds at the end add no page, and a job that prints nothing has none. A blank page counts
  // only when something printed follows it: A, two form feeds and B make three pages.
  for (const auto& c : cases) {
    EXPECT_EQ(interpret_escp(c.bytes).size(), c.pages) << c.bytes;
    EXPECT_EQ(interpret_pcl(c.bytes).size(), c.pages) << c.bytes;
    EXPECT_EQ(interpret_text(c.bytes).size(), c.pages) << c.bytes;
  }
  // After a form feed the page starts on its first line at the margin.
  const auto pages = interpret_escp("\x1bl\x02" "A\r\n\nB\fC");
  ASSERT_EQ(pages.size(), 2u);
  // The margin of 2 columns outlives the form feed: 120 + 2 * 72 = 264.
  EXPECT_EQ(pages[1].runs.front().x, 264);
  EXPECT_EQ(pages[1].runs.front().y, first);
}

TEST(PaperPages, LineFeedsPastTheBottomContinueOnANewPage) {
  // 68 lines of 1/6 inch fit between the first baseline and 1/6 inch above the bottom.
  std::string job;
  // One line more than fits, so exactly one line must move to the second page.
  for (int i = 0; i < 69; ++i) job += "L\r\n";
  for (const auto& pages : {interpret_escp(job), interpret_pcl(job), interpret_text(job)}) {
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].runs.size(), 68u);
    // The 68th baseline is 240 + 67 * 120 = 8280. The next would be 8400, too close to the end of
    // a sheet of about 8420 units.
    EXPECT_EQ(pages[0].runs.back().y, first + 67 * 120);
    ASSERT_EQ(pages[1].runs.size(), 1u);
    EXPECT_EQ(pages[1].runs[0].y, first);
  }
}

TEST(PaperPages, ALineIsCutAtTheRightEdgeNotWrapped) {
  // From 1/6 inch to the edge of the sheet (8.27 inch) there is room for 81 cells at
  // 10 cpi, 97 at 12 cpi and 40 wide ones.
  struct {
    std::string setup;
    // The sheet is about 5954 units wide, which leaves 5834 after the origin. Divided by cells of
    // 72, 60 and 144 units and rounded down, that is 81, 97 and 40; a cell that fits only in part
    // is left out.
    std::size_t fits;
  } cases[] = {{"", 81}, {"\x1bM", 97}, {"\x1bW\x01", 40}};
  for (const auto& c : cases) {
    // 120 characters are more than any of the setups can hold, and Y shows where the next line
    // begins.
    const auto pages = interpret_escp(c.setup + std::string(120, 'X') + "\r\nY");
    ASSERT_EQ(pages.size(), 1u);
    // Two runs mean that the cut characters turn up nowhere else, neither on a line of their own
    // nor before Y.
    ASSERT_EQ(pages[0].runs.size(), 2u) << show(pages);
    EXPECT_EQ(pages[0].runs[0].text.size(), c.fits);
    EXPECT_EQ(pages[0].runs[1].y, first + 120);
  }
  EXPECT_EQ(interpret_text(std::string(100, 'X'))[0].runs[0].text.size(), 81u);
  EXPECT_EQ(interpret_pcl(std::string(100, 'X'))[0].runs[0].text.size(), 81u);
}

TEST(PaperCharsets, UmlautsThroughEachCharacterSet) {
  struct {
    charset set;
    const char* bytes;
  } cases[] = {
      {charset::cp437, "\x84\x94\x81\x8e\x99\x9a\xe1"},
      {charset::roman8, "\xcc\xce\xcf\xd8\xda\xdb\xde"},
      {charset::german_7bit, "{|}[\\]~"},
  };
  // The rows spell the same seven letters in the same order, each in its own set, so one expected
  // text serves them all.
  for (const auto& c : cases) {
    std::vector<std::vector<page>> results{interpret_text(c.bytes, c.set), interpret_escp(c.bytes, c.set)};
    if (c.set == charset::roman8) results.push_back(interpret_pcl(c.bytes, c.set));
    for (const auto& pages : results) {
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(utf8(pages[0].runs[0].text), "äöüÄÖÜß");
    }
  }
  // The German 7-bit set gives national characters to some ASCII codes, such as @, and leaves the
  // letters alone.
  EXPECT_EQ(to_unicode(charset::german_7bit, '@'), U'§');
  EXPECT_EQ(to_unicode(charset::german_7bit, 'A'), U'A');
  EXPECT_EQ(to_unicode(charset::roman8, 0xA1), U'À');
  EXPECT_EQ(to_unicode(charset::roman8, 0xFC), U'■');
  EXPECT_EQ(to_unicode(charset::roman8, '#'), U'#');
}

TEST(PaperDemo, TheInvoicePrintedForTheEpsonDriver) {
  // The print file of the demo invoice (olbrix FORMULAR\RECHNUNG.FGN /PRINT:, EPSON24 driver).
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/fixtures/print/RECHNUNG.TXT", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // A file that cannot be opened also reads as empty, so this stops the test before the pages are
  // looked at.
  ASSERT_FALSE(bytes.empty());
  const auto pages = interpret_escp(bytes);
  ASSERT_EQ(pages.size(), 1u);
  // Returns the first run that contains the text, as a pointer into pages, or null. Text that
  // spans a change of font lies in two runs and is not found as a whole.
  const auto find = [&](const std::string& text) -> const text_run* {
    for (const auto& r : pages[0].runs)
      if (utf8(r.text).find(text) != std::string::npos) return &r;
    return nullptr;
  };
  // The left margin of 5 columns, set at 10 cpi before the form chooses
  // 12 cpi; blanks before the address are only room.
  const text_run* sender = find("Elektro Müller GmbH");
  ASSERT_NE(sender, nullptr) << show(pages);
  // Measured at 12 cpi the same margin would end at 120 + 5 * 60 = 420 instead of 480.
  EXPECT_EQ(sender->x, 120 + 5 * 72);
  // The 12 cpi code (ESC x 1 DC2 ESC M) ends the condensed print of the
  // small sender line before it.
  EXPECT_EQ(sender->font, with(12));
  const text_run* firm = find("Musterfirma GmbH");
  ASSERT_NE(firm, nullptr);
  // The 52 cells before the name are counted at 12 cpi, 60 units each, while the margin keeps its
  // 72 unit columns.
  EXPECT_EQ(firm->x, 120 + 5 * 72 + 52 * 60);
  EXPECT_EQ(firm->y, first + 3 * 120);
  // The longer text is needed because the firm's name alone also matches the address run.
  const text_run* small = find("Musterfirma GmbH · Beispielweg 1 · 12345 Musterstadt");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->font.pitch, 120.0 / 7);
  // Both blanks between the names must survive, as blanks inside a run are part of its text.
  EXPECT_NE(find("Hans  Müller"), nullptr);
  const text_run* title = find("Rechnung Nr. R-2024-0815");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->font.bold);
  for (const auto& r : pages[0].runs) EXPECT_EQ(utf8(r.text).find('\x1b'), std::string::npos);
}
