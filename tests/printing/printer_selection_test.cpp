// The printer menu: the installed definition, its fonts, the driver list and
// installing a driver into the defaults file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "print_fixture.h"
#include "printing/printer_definitions.h"
#include "printing/printer_selection.h"

namespace fs = std::filesystem;

namespace {

using Screen = std::array<Cell, 80 * 25>;

// Every screen the program showed before waiting or pausing.
std::vector<Screen>& frames() {
  // Built on first use and shared by the whole program run. The flush hook in record_screens
  // captures nothing, so it can reach the list only through a function like this.
  static std::vector<Screen> shown;
  return shown;
}

// Line and column count from 0 on a screen of 80 columns, so row(s, 4, 13, 16) starts at cell 4 *
// 80 + 13 = 333. Nothing checks the range: a run past column 79 goes on in the next line. The text
// is made of raw screen bytes, so an umlaut has to be compared as its code page byte, not as
// UTF-8.
std::string row(const Screen& s, int line, int column, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += static_cast<char>(s[static_cast<std::size_t>(line * 80 + column + i)].ch);
  return text;
}

// The end goes behind the last line as well. A text without a final line end is therefore made by
// cutting it off again, and no lines give an empty text.
std::string join(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const auto& l : lines) text += l + end;
  return text;
}

// Binary mode keeps CR LF, lone LF and the 0x1A mark exactly as given. The assertion needs a void
// function and leaves only this helper: after a failed open the calling test runs on.
void write_bytes(const fs::path& file, const std::string& content) {
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

// A definition file with a header and the given models, conversion and code lines.
std::vector<std::string> definition(const std::string& name, const std::string& models, int mode,
                                    const std::vector<std::string>& codes = {"27 64 ;FONT 0 Grundschrift"}) {
  // The header always takes eight lines, so the codes start at the ninth. The models are given as
  // one text separated by commas, and the mode goes into the "Font:" line. The name stands in the
  // second line, behind a comment line; a test that shifts it relies on this order.
  std::vector<std::string> lines = {"; " + name + " - Testtreiber", "Name: " + name, "Version: 1.0",
                                    "Druckermodelle:" + models, "Font: " + std::to_string(mode), "&", "frei",
                                    "frei"};
  lines.insert(lines.end(), codes.begin(), codes.end());
  return lines;
}

class PrinterSelection : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    read_options();
    init_headlines();
    // The list is static and outlives the fixture object, so screens of an earlier test would
    // otherwise still be in it.
    frames().clear();
  }

  void TearDown() override {
    // Tests put the hook back themselves, but a failed ASSERT leaves them before that line.
    // Without this the recording would go on into the next test.
    platform_set_flush_hook(flush_screen);
    PrintFixture::TearDown();
  }

  static void record_screens() {
    frames().clear();
    // Each flush stores a full copy of screen_cells, so later drawing does not change what was
    // recorded. The recording takes the place of flush_screen and lasts until the caller sets that
    // hook again.
    platform_set_flush_hook([] { frames().push_back(screen_cells); });
  }

  // The driver directory with only the two files of five models.
  void two_driver_files() {
    for (const auto& item : fs::directory_iterator(dir_ / "TREIBER")) fs::remove(item.path());
    write_dos_file(dir_ / "TREIBER" / "ERSTER.PRN", definition("Erster", "Alpha 1,Alpha 2", 1));
    // Lower case on purpose: the file has to be found although its extension is not written like
    // the other one, and its path has to keep this spelling in the list and in the defaults file.
    write_dos_file(dir_ / "TREIBER" / "zweiter.prn", definition("Zweiter", "Beta 1,Beta 2,Beta 3", 3));
    // This one has a "Name:" line but another extension. If it were taken for a driver, the list
    // would not come out as five models.
    write_dos_file(dir_ / "TREIBER" / "LIESMICH.TXT", {"Name: kein Treiber"});
  }

  std::vector<std::string> defaults_lines() {
    return print_test::split_lines(read_whole_file(dir_ / "VOQ.DFT"));
  }

  // Runs `call` with standard error captured; what was written there.
  template <typename Call>
  static std::string errors_of(Call call) {
    // Only one capture of standard error can be active at a time, so calls of errors_of must not
    // be nested.
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(PrinterSelection, InstallRewritesOnlyLine48OfTheDefaultsFile) {
  const std::vector<std::string> demo = print_test::split_lines(read_whole_file(dir_ / "VOQ.DFT"));
  ASSERT_EQ(demo.size(), 59u);
  const std::string path = "TREIBER\\LASERPCL.PRN";

  std::vector<std::string> commented = demo;
  commented[4] = "; Kommentarzeile der Installation";
  commented[19] = "Einstellung 20 ; Kommentar hinter dem Wert";
  commented[29] = "";
  commented.push_back("Zeile 60 nach dem Ende");
  commented.push_back("; Zeile 61");
  std::vector<std::string> installed = commented;
  installed[47] = path;

  std::vector<std::string> empty48 = demo;
  empty48[47] = "";
  std::vector<std::string> demo_installed = demo;
  demo_installed[47] = path;

  const std::vector<std::string> first30(demo.begin(), demo.begin() + 30);
  std::vector<std::string> padded30 = first30;
  padded30.resize(47);
  padded30.push_back(path);
  const std::vector<std::string> first40(demo.begin(), demo.begin() + 40);
  std::vector<std::string> padded40 = first40;
  padded40.resize(47);
  padded40.push_back(path);
  const std::vector<std::string> first47(demo.begin(), demo.begin() + 47);

  struct Case {
    const char* what;
    std::string before, after;
  };
  const std::vector<Case> cases = {
      {"comment lines, comments, empty lines and lines after 59 stay", join(commented, "\r\n"),
       join(installed, "\r\n")},
      {"line feeds alone stay line feeds", join(commented, "\n"), join(installed, "\n")},
      {"an empty line 48 is filled", join(empty48, "\r\n"), join(demo_installed, "\r\n")},
      {"a DOS end-of-file mark stays", join(demo, "\r\n") + "\x1a", join(demo_installed, "\r\n") + "\x1a"},
      {"a line end of its own on line 48 stays",
       join(std::vector<std::string>(demo.begin(), demo.begin() + 47), "\r\n") + demo[47] + "\n" +
           join(std::vector<std::string>(demo.begin() + 48, demo.end()), "\r\n"),
       join(first47, "\r\n") + path + "\n" + join(std::vector<std::string>(demo.begin() + 48, demo.end()), "\r\n")},
      {"a short file gets empty lines up to line 48", join(first30, "\r\n"), join(padded30, "\r\n")},
      {"lines added to a short file go before its end-of-file mark", join(first30, "\r\n") + "\x1a",
       join(padded30, "\r\n") + "\x1a"},
      {"a last line without line end is finished first",
       join(first40, "\r\n").substr(0, join(first40, "\r\n").size() - 2), join(padded40, "\r\n")},
      {"line 48 as the last line without line end", join(first47, "\r\n") + "ALT.PRN", join(first47, "\r\n") + path},
      // The start-up would read the mark as part of the path.
      {"line 48 as the last line before the end-of-file mark gets a line end", join(first47, "\r\n") + "ALT.PRN\x1a",
       join(first47, "\r\n") + path + "\r\n\x1a"},
      {"a later last line before the end-of-file mark stays as it was",
       join(demo, "\r\n") + "LETZTE\x1a", join(demo_installed, "\r\n") + "LETZTE\x1a"},
  };
  for (const Case& c : cases) {
    write_bytes(dir_ / "VOQ.DFT", c.before);
    // Set back for each case. Otherwise the path left by the case before would satisfy the last
    // check even if this installation did not set it.
    font_file = "TREIBER\\EPSON24.PRN";
    EXPECT_EQ(install_printer_driver(path), 0) << c.what;
    EXPECT_EQ(read_whole_file(dir_ / "VOQ.DFT"), c.after) << c.what;
    EXPECT_EQ(font_file, path) << c.what;
  }
  for (const auto& item : fs::directory_iterator(dir_))
    EXPECT_NE(item.path().extension(), ".tmp") << "temporary file left: " << item.path();

  // The start-up reads the new driver from the rewritten file, the rest as before.
  write_bytes(dir_ / "VOQ.DFT", join(commented, "\r\n"));
  ASSERT_EQ(install_printer_driver(path), 0);
  // Emptied so that the path checked next can only come from reading the file. The three other
  // names stand for settings on other lines that the rewriting must not disturb.
  font_file.clear();
  read_formgen_defaults();
  EXPECT_EQ(font_file, path);
  EXPECT_EQ(editor_name, "EDIT.COM");
  EXPECT_EQ(pay_condition_file, "ZAHLBED.DAT");
  EXPECT_EQ(adress_mask_data_name, "ADRESSEN.MSK");
}

TEST_F(PrinterSelection, AFailedInstallLeavesTheDefaultsFileAndTheDriver) {
  font_file = "TREIBER\\EPSON24.PRN";
  // A file that can be read but in whose directory nothing can be written.
  defaults = "/proc/version";
  int result = 0;
  std::string errors = errors_of([&] { result = install_printer_driver("TREIBER\\NURTEXT.PRN"); });
  EXPECT_EQ(result, -1);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the error number. The text behind it may differ. The same form is used in
  // the tests below.
  EXPECT_EQ(errors.rfind("Fehler 397:", 0), 0u) << errors;
  EXPECT_EQ(font_file, "TREIBER\\EPSON24.PRN");

  // A missing defaults file is an error, not a reason to create one: it must still be absent
  // afterwards, and the driver in memory must be the old one.
  defaults = "FEHLT.DFT";
  errors = errors_of([&] { result = install_printer_driver("TREIBER\\NURTEXT.PRN"); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(errors.rfind("Fehler 11:", 0), 0u) << errors;
  EXPECT_FALSE(fs::exists(dir_ / "FEHLT.DFT"));
  EXPECT_EQ(font_file, "TREIBER\\EPSON24.PRN");
}

TEST_F(PrinterSelection, DriverListOfTwoFilesAndFiveModels) {
  two_driver_files();
  // The two files have modes 1 and 3 and other names, so a value leaking from either of them while
  // the list is read would show in these two variables.
  convert_chars = 0;
  printer_definition.name = "unverändert";
  std::vector<printer_name_row> rows;
  ASSERT_EQ(read_printer_names(rows), 0);
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TREIBER\\ERSTER.PRN", "Alpha 1"},  {"TREIBER\\ERSTER.PRN", "Alpha 2"},
      {"TREIBER\\zweiter.prn", "Beta 1"}, {"TREIBER\\zweiter.prn", "Beta 2"},
      {"TREIBER\\zweiter.prn", "Beta 3"},
  };
  // The order is part of the result: files by name, and within a file the models as its header has
  // them. "ERSTER" comes before "zweiter" with or without regard to case, so this does not tell
  // which comparison is used.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].path, expected[i].first) << i;
    EXPECT_EQ(rows[i].model, expected[i].second) << i;
  }
  // Reading the list changes neither the mode of the installed printer nor its description.
  EXPECT_EQ(convert_chars, 0);
  EXPECT_EQ(printer_definition.name, "unverändert");

  // The fourth model installs the second file; its conversion mode holds at once.
  keys(keyseq::down + keyseq::down + keyseq::down + keyseq::enter + keyseq::enter);
  // Three steps down from the first row reach "Beta 2". The first Enter takes it and the second
  // accepts the answer already selected in the question, which is Yes.
  EXPECT_EQ(select_printer_driver(), 0);
  EXPECT_EQ(font_file, "TREIBER\\zweiter.prn");
  EXPECT_EQ(defaults_lines().at(47), "TREIBER\\zweiter.prn");
  EXPECT_EQ(convert_chars, 3);
}

TEST_F(PrinterSelection, NothingIsInstalledWithoutYes) {
  two_driver_files();
  const std::string before = read_whole_file(dir_ / "VOQ.DFT");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"Esc in the list", keyseq::esc},
      {"No", keyseq::down + keyseq::enter + "n"},
      {"Cancel", keyseq::down + keyseq::enter + keyseq::esc},
      // F2 leaves the list without a model: no question, so the "j" is never read.
      {"F2 in the list", keyseq::f2 + "j"},
  };
  // The case with the unread "j" is the last one, so that key cannot end up in another case.
  for (const auto& [what, typed] : cases) {
    keys(typed);
    // Leaving without an installation also gives 0. A caller cannot learn from the result whether
    // a driver was installed, only that nothing failed.
    EXPECT_EQ(select_printer_driver(), 0) << what;
    EXPECT_EQ(read_whole_file(dir_ / "VOQ.DFT"), before) << what;
    EXPECT_EQ(font_file, "TREIBER\\EPSON24.PRN") << what;
  }
}

TEST_F(PrinterSelection, WithoutTreiberTheCurrentDirectoryIsSearched) {
  // The directory has to be gone, not just empty: an empty TREIBER gives error 321 instead. Paths
  // found in the current directory carry no directory in front.
  fs::remove_all(dir_ / "TREIBER");
  write_dos_file(dir_ / "EIGEN.PRN", definition("Eigen", "Hausdrucker", 0));
  std::vector<printer_name_row> rows;
  ASSERT_EQ(read_printer_names(rows), 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].path, "EIGEN.PRN");
  EXPECT_EQ(rows[0].model, "Hausdrucker");
}

TEST_F(PrinterSelection, DriverFilesThatCannotBeListed) {
  // "TREIBER\" has 8 characters, the name 32 and ".PRN" 4, which makes a path of 44.
  const std::string long_name(32, 'L');  // with "TREIBER\" longer than the defaults file keeps
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::string>>> files;
    int result;
    std::string error;
    std::size_t rows;
  };
  // One unreadable header spoils the whole list: in the second case A.PRN is in order, yet no row
  // remains. A path that is too long is only skipped, without a message, and becomes error 321
  // when no other file is left.
  const std::vector<Case> cases = {
      {"no driver file", {}, -1, "Fehler 321:", 0},
      {"a file that ends before its Name: entry",
       {{"A.PRN", definition("A", "M1", 0)}, {"B.PRN", {"27 64", "27 69"}}},
       -1, "Fehler 45:", 0},
      {"an empty file", {{"A.PRN", {}}}, -1, "Fehler 45:", 0},
      {"a header after an empty entry", {{"A.PRN", [] {
         auto lines = definition("A", "M1", 0);
         // Moves "Name:" from the second line to the third. The entry exists but not where it is
         // expected, which gives error 320, while a file that ends too early gives 45.
         lines.insert(lines.begin() + 1, "");
         return lines;
       }()}}, -1, "Fehler 320:", 0},
      {"a path too long for the defaults file is left out",
       {{"A.PRN", definition("A", "M1,M2", 0)}, {long_name + ".PRN", definition("L", "M3", 0)}}, 0, "", 2},
      {"only such a path", {{long_name + ".PRN", definition("L", "M3", 0)}}, -1, "Fehler 321:", 0},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_ / "TREIBER");
    // Created again even for the case without files, since without this directory the current one
    // would be searched.
    fs::create_directories(dir_ / "TREIBER");
    for (const auto& [name, lines] : c.files) write_dos_file(dir_ / "TREIBER" / name, lines);
    std::vector<printer_name_row> rows;
    int result = 0;
    const std::string errors = errors_of([&] { result = read_printer_names(rows); });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(rows.size(), c.rows) << c.what;
    if (c.error.empty())
      EXPECT_EQ(errors, "") << c.what;
    else
      EXPECT_EQ(errors.rfind(c.error, 0), 0u) << c.what << ": " << errors;
  }
  // The whole selection stops at such a file and installs nothing.
  write_dos_file(dir_ / "TREIBER" / "B.PRN", {"27 64"});
  // TREIBER now holds the file with the long name from the last case and the broken B.PRN, so the
  // selection fails while it reads the list, before any key is needed.
  const std::string before = read_whole_file(dir_ / "VOQ.DFT");
  int result = 0;
  errors_of([&] { result = select_printer_driver(); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(read_whole_file(dir_ / "VOQ.DFT"), before);
}

TEST_F(PrinterSelection, DefinitionWindowOfThreeModels) {
  font_file = "TREIBER\\NURTEXT.PRN";
  // A copy, compared at the end to show that closing the window puts back every cell it covered,
  // with characters and attributes.
  const Screen before = screen_cells;
  record_screens();
  keys(" ");
  EXPECT_EQ(show_printer_definition(), 0);
  platform_set_flush_hook(flush_screen);
  ASSERT_FALSE(frames().empty());
  const Screen& s = frames().back();  // waiting for the key
  // Saved lines 4 to 16, window lines 4 to 15, message 49 on line 14.
  EXPECT_EQ(row(s, 4, 13, 16), " Druckertreiber ");
  // The literal is split because a hex escape takes all hex digits that follow: "\x81cken" would
  // read the "c" as part of the number.
  EXPECT_EQ(row(s, 14, 19, 24), "Bitte eine Taste dr\x81" "cken");
  EXPECT_EQ(s[14 * 80 + 19].attr, 0x9F);
  // Turned into an int so that a failed check prints the code as a number and not as a character.
  // Single and double frames are both accepted at the corners, in columns 12 and 49.
  auto corner = [&](int line, int column) { return static_cast<int>(s[static_cast<std::size_t>(line * 80 + column)].ch); };
  EXPECT_TRUE(corner(4, 12) == 0xDA || corner(4, 12) == 0xC9) << corner(4, 12);
  EXPECT_TRUE(corner(15, 12) == 0xC0 || corner(15, 12) == 0xC8) << corner(15, 12);
  EXPECT_TRUE(corner(15, 49) == 0xD9 || corner(15, 49) == 0xBC) << corner(15, 49);
  EXPECT_EQ(row(s, 5, 13, 9), "Drucker :");
  EXPECT_EQ(s[5 * 80 + 13].attr, 0x1E);
  // Values behind the title, all from one column: the blank after "Name:"
  // is not shown.
  EXPECT_EQ(row(s, 5, 29, 9), "Nur Text ");
  EXPECT_EQ(s[5 * 80 + 29].attr, 0x1C);
  EXPECT_EQ(row(s, 6, 29, 5), "1.00 ");  // the demo's version fills the 4 characters
  EXPECT_EQ(row(s, 7, 29, 19), "ASCII, Linien als -");  // mode 4
  EXPECT_EQ(row(s, 9, 29, 15), "Typenraddrucker");
  EXPECT_EQ(row(s, 10, 29, 13), "Zeilendrucker");
  EXPECT_EQ(row(s, 11, 29, 13), "Fernschreiber");
  EXPECT_EQ(screen_cells, before);
  // The models are held only while the window needs them; after the call the shared description
  // has none.
  EXPECT_TRUE(printer_definition.models.empty());
}

TEST_F(PrinterSelection, ConversionModeNames) {
  // The expected names come from the program's own messages, so the test checks which message
  // belongs to which mode. Mode 7 has no name and is shown as its number.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, get_message(994)}, {1, get_message(995)}, {2, get_message(996)},
      {3, get_message(999)}, {4, get_message(1000)}, {7, "7"},
  };
  for (const auto& [mode, name] : cases) {
    write_dos_file(dir_ / "TREIBER" / "MODUS.PRN", definition("Modus", "M", mode));
    font_file = "TREIBER\\MODUS.PRN";
    record_screens();
    keys(" ");
    EXPECT_EQ(show_printer_definition(), 0);
    platform_set_flush_hook(flush_screen);
    ASSERT_FALSE(frames().empty());
    // Columns 29 to 48 are the rest of the window up to its frame in column 49. The blanks that
    // fill a shorter name are then cut off.
    std::string shown = row(frames().back(), 7, 29, 20);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    // If a message were missing, an empty name would match an empty field and the comparison below
    // would pass for nothing.
    EXPECT_FALSE(name.empty()) << mode;
    EXPECT_EQ(shown, name) << mode;
    // "Name: Modus" and "Version: 1.0" start in the conversion's column.
    EXPECT_EQ(row(frames().back(), 5, 29, 6), "Modus ") << mode;
    EXPECT_EQ(row(frames().back(), 6, 29, 4), "1.0 ") << mode;
  }
  // If both messages had the same text, the check for mode 3 could not tell a mix-up of the two.
  EXPECT_NE(get_message(999), get_message(997));
}

TEST_F(PrinterSelection, DefinitionThatCannotBeShown) {
  const std::vector<std::tuple<const char*, std::vector<std::string>, std::string>> cases = {
      {"missing", {}, "Fehler 29:"},
      {"empty", {}, "Fehler 45:"},
      {"first entry without Name:", {"", "Name: X", "&"}, "Fehler 320:"},
      {"codes only", {"27 64"}, "Fehler 320:"},
  };
  for (const auto& [what, lines, error] : cases) {
    fs::remove(dir_ / "TREIBER" / "X.PRN");
    // "missing" and "empty" have the same lines, none; only the name decides whether a file is
    // written. The file of the case before was removed above, so "missing" really finds nothing.
    if (std::string(what) != "missing") write_dos_file(dir_ / "TREIBER" / "X.PRN", lines);
    font_file = "TREIBER\\X.PRN";
    const Screen before = screen_cells;
    int result = 0;
    const std::string errors = errors_of([&] { result = show_printer_definition(); });
    EXPECT_EQ(result, -1) << what;
    EXPECT_EQ(errors.rfind(error, 0), 0u) << what << ": " << errors;
    // The error must come before anything is drawn, as no window is left to be closed.
    EXPECT_EQ(screen_cells, before) << what;
  }
  fs::remove(dir_ / "TREIBER" / "X.PRN");
  int result = 0;
  EXPECT_EQ(errors_of([&] { result = show_printer_font_info(); }).rfind("Fehler 29:", 0), 0u);
  EXPECT_EQ(result, -1);
}

TEST_F(PrinterSelection, FontListOfTwentyShowsTwoPages) {
  std::vector<std::string> codes;
  for (int n = 1; n <= 19; ++n) {
    std::string description = "FONT " + std::to_string(n) + " Schrift";
    // "FONT 5 Schrift", a blank and 70 times "x" make 85 characters, more than the 66 columns
    // between the frame lines.
    if (n == 5) description += " " + std::string(70, 'x');  // longer than the window is wide
    codes.push_back("27 " + std::to_string(n) + " ;" + description);
  }
  // Inserted at index 10 it becomes the 11th of 20 fonts. FONT 1 to 10 keep the indexes 0 to 9 and
  // FONT 11 to 19 get 11 to 19, so from there on index and number agree.
  codes.insert(codes.begin() + 10, ";FONT 20;Schrift aus der Kommentarzeile");
  write_dos_file(dir_ / "TREIBER" / "VIELE.PRN", definition("Viele", "M", 0, codes));
  font_file = "TREIBER\\VIELE.PRN";

  std::vector<std::string> fonts;
  ASSERT_EQ(read_printer_font_list(fonts), 0);
  ASSERT_EQ(fonts.size(), 20u);
  // A line without a code counts as a font too. Of "FONT 20;Schrift ..." only the text behind the
  // second semicolon is kept, while entries without one keep their "FONT n".
  EXPECT_EQ(fonts[10], "Schrift aus der Kommentarzeile");

  const Screen before = screen_cells;
  record_screens();
  // One key for each page.
  keys("  ");
  EXPECT_EQ(show_printer_font_info(), 0);
  platform_set_flush_hook(flush_screen);
  const Screen* first = nullptr;
  const Screen* second = nullptr;
  for (const Screen& s : frames()) {
    if (row(s, 21, 27, 8) == "Weitere ") first = &s;
    if (row(s, 21, 28, 5) == "Bitte") second = &s;
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(row(*first, 1, 8, 27), " Schriftarten des Druckers ");
  for (int i = 0; i < 18; ++i) {
    // Cut or filled up to 20 characters, so that for short descriptions the blanks behind them are
    // checked as well.
    std::string expected = fonts[static_cast<std::size_t>(i)].substr(0, 20);
    expected.resize(20, ' ');
    EXPECT_EQ(row(*first, 2 + i, 8, 20), expected) << i;
  }
  EXPECT_EQ(row(*first, 6, 8, 66), fonts[4].substr(0, 66));
  EXPECT_NE((*first)[6 * 80 + 74].ch, 'x');  // the frame stays
  // The 18th again (the comment line is the 11th), then the last two.
  EXPECT_EQ(row(*second, 2, 8, 16), "FONT 17 Schrift ");
  EXPECT_EQ(row(*second, 3, 8, 16), "FONT 18 Schrift ");
  EXPECT_EQ(row(*second, 4, 8, 16), "FONT 19 Schrift ");
  // The first page had text on this line, so blanks here show that it was cleared before the
  // second page was drawn.
  EXPECT_EQ(row(*second, 5, 8, 16), std::string(16, ' '));
  EXPECT_EQ(screen_cells, before);

  // More than 31 font lines: the list keeps 31.
  codes.clear();
  for (int n = 0; n < 40; ++n) codes.push_back("27 64 ;FONT " + std::to_string(n) + ";Schrift");
  write_dos_file(dir_ / "TREIBER" / "VIELE.PRN", definition("Viele", "M", 0, codes));
  // The nine fonts too many are dropped without an error: the result is still 0.
  ASSERT_EQ(read_printer_font_list(fonts), 0);
  EXPECT_EQ(fonts.size(), 31u);
}

TEST_F(PrinterSelection, MenuInstallsAndShowsTheNewPrinterAtOnce) {
  two_driver_files();
  const Screen before = screen_cells;
  record_screens();
  // Install (hot letter i), the fourth model, Yes; then show the definition (a), a key, Esc.
  keys("i" + keyseq::down + keyseq::down + keyseq::down + keyseq::enter + keyseq::enter + "a" + " " + keyseq::esc);
  // Leaving the menu with Esc gives -1 even after a successful installation, so here it is no sign
  // of a failure.
  EXPECT_EQ(select_printer_option(), -1);
  platform_set_flush_hook(flush_screen);
  const std::vector<std::string> lines = defaults_lines();
  ASSERT_EQ(lines.size(), 59u);
  EXPECT_EQ(lines[47], "TREIBER\\zweiter.prn");
  // The window is looked up by its title and first label, because the screens recorded last can be
  // those of the menu shown again after it was closed.
  const Screen* shown = nullptr;
  for (const Screen& s : frames())
    if (row(s, 4, 13, 16) == " Druckertreiber " && row(s, 5, 13, 9) == "Drucker :") shown = &s;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(row(*shown, 5, 29, 8), "Zweiter ");
  EXPECT_EQ(row(*shown, 9, 29, 6), "Beta 1");
  EXPECT_EQ(row(*shown, 11, 29, 6), "Beta 3");
  EXPECT_EQ(screen_cells, before);
}

TEST_F(PrinterSelection, AnOptionWithoutAFunctionIsRefused) {
  // Index 4 is a fifth entry with a text but no function behind it. The "z" picks it and Esc
  // leaves the menu.
  pulldown[63].option_text[4] = "Zusatz &01";
  pulldown[63].option_hot[4] = 0;
  keys("z" + keyseq::esc);
  int result = 0;
  const std::string errors = errors_of([&] { result = select_printer_option(); });
  // Esc alone gives -1 as well, so only the error text below shows that the option was refused.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(errors.rfind("Fehler 13:", 0), 0u) << errors;
}

}  // namespace
