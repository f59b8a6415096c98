// The built-in text editor on the demo installation: its key table, the
// window commands, the screen it gives back, reading and writing text files,
// and edit_file with its fallback to the external editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/edit_file.h"
#include "editor/text_store.h"
#include "editor/tvab_editor.h"
#include "print_fixture.h"
#include "screen/screen_hooks.h"

namespace fs = std::filesystem;

namespace {

namespace k {
// These are the raw byte sequences a terminal sends for the keys. In the longer ones the part
// after the semicolon is the modifier, 5 for Ctrl and 2 for Shift, so Ctrl+Home and Shift+F1
// arrive as one key.
const std::string f2 = "\x1bOQ", f5 = "\x1b[15~", f10 = "\x1b[21~", ins = "\x1b[2~", del = "\x1b[3~",
                  pgup = "\x1b[5~", pgdn = "\x1b[6~", ctrl_home = "\x1b[1;5H", ctrl_end = "\x1b[1;5F",
                  backspace = "\x7f", ctrl_k = "\x0b", ctrl_q = "\x11", ctrl_y = "\x19", alt_w = "\x1bw",
                  alt_y = "\x1by", snapshot = "\x1b[1;2P";  // Shift+F1: the test's look at the screen
}

// The screen as it is when Shift+F1 reaches the key reader.
std::vector<std::array<Cell, 80 * 25>> snapshots;
// Copies the whole screen by value, so what the editor draws or restores later does not change a
// snapshot already taken.
void take_snapshot(int) { snapshots.push_back(screen_cells); }

// The window of edit_file: corners (2, 3) and (77, 18); text from column 2
// and line 3 (0-based), 15 lines of 75 columns; the frame's top on line 2.
constexpr int x1 = 2, y1 = 3, x2 = 77, y2 = 18, first_row = 3, first_column = 2;

// Runs the real editor on scripted keys. The keys have to be queued before the editor is called,
// because the call comes back only when a key in the script ends it; what was on the screen in
// between is seen through the snapshots.
class TextEditor : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    read_options();  // the demo's menus, with the window menu
    // Taken before the text is reserved, so a test that has given the text back can compare
    // memory_free() with this value.
    memory_base_ = memory_free();
    mouse_exist = 0;
    make_bell = 1;
    snapshots.clear();
    // Set again for each test, so a test may put its own function into the hook.
    screen_hooks.play_macro_key = take_snapshot;
    ASSERT_EQ(init_tvab_text_field(), 0);
  }
  void TearDown() override {
    // For EditFile tests this call comes when the text has already been freed, so
    // free_tvab_text_field() has to stand being called again.
    free_tvab_text_field();
    PrintFixture::TearDown();
  }

  // Clears first, so lines of an earlier, longer text do not remain behind the new ones. There is
  // no bounds check, and tvab_lines is not set here.
  static void set_text(const std::vector<std::string>& lines) {
    clear_tvab_text_field();
    for (std::size_t i = 0; i < lines.size(); ++i) tvab_text_field[i] = lines[i];
  }
  static std::vector<std::string> text() {
    std::vector<std::string> lines;
    for (int i = 0; i < tvab_text_length(); ++i) lines.push_back(tvab_text_field[static_cast<std::size_t>(i)]);
    return lines;
  }
  // The keys, then F2; the editor's result.
  static int edit(const std::vector<std::string>& typed) {
    // The caller's keys go in first and F2 last. If one of them already ended the editor, F2 would
    // stay in the script for the next call.
    for (const auto& key : typed) keys(key);
    keys(k::f2);
    return tvab_editor(x1, y1, x2, y2, 0, 1, 7000, "T.TXT");
  }
  static std::string row_text(const std::array<Cell, 80 * 25>& s, int line, int column, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(s[line * 80 + column + i].ch);
    return t;
  }
  static std::vector<std::string> numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("L" + std::to_string(i));
    return lines;
  }
  // The tones add up over a whole test, so tests compare with a count taken earlier.
  int bells() const { return static_cast<int>(headless.tones.size()); }
};

std::vector<std::string> repeat(const std::string& key, int n) { return std::vector<std::string>(n, key); }
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cases share one process but count on a fresh start of the editor: insert mode and word wrap
// on. Ins or Alt+W typed in one case must not reach the next, or the insert and word wrap cases
// would fail.
TEST_F(TextEditor, KeyTable) {
  // Joined, these two would make 140 characters, well past the limit the Del case checks.
  const std::string line100(100, 'a'), line40(40, 'b');
  const std::string words = std::string(60, 'w') + " " + std::string(69, 'v');  // 130 characters
  struct Case {
    const char* name;
    std::vector<std::string> before, typed, after;
  };
  // Some of the numbers: "Menge" and three blanks are 8 characters, so 8 times Right puts the
  // cursor on the "1", and Enter drops the blanks left at the end of the upper line. In overwrite
  // mode Enter keeps the column: from column 1 of "abc" it goes to column 1 of "d", which gives
  // "dX". With the line of 130, "z" would be character 131, so the last word moves down and
  // becomes 69 + 1 = 70 characters long.
  const std::vector<Case> cases = {
      {"Enter splits at the cursor; blanks before the cut go", {"Menge   12"}, repeat(keyseq::right, 8) + std::vector<std::string>{keyseq::enter}, {"Menge", "12"}},
      {"Enter at column 0 puts an empty line before", {"a", "b"}, {keyseq::down, keyseq::enter}, {"a", "", "b"}},
      {"Enter in overwrite mode only goes down", {"abc", "d"}, {k::ins, keyseq::right, keyseq::enter, "X"}, {"abc", "dX"}},
      {"Backspace at column 0 deletes the last character above", {"abc", "def"}, {keyseq::down, k::backspace}, {"ab", "def"}},
      {"Backspace into an empty line removes it", {"a", "", "b"}, {keyseq::down, keyseq::down, k::backspace}, {"a", "b"}},
      {"Backspace at the very start changes nothing", {"abc"}, {k::backspace}, {"abc"}},
      {"Del deletes at the cursor", {"abc"}, {k::del}, {"bc"}},
      {"Del at the end joins the next line", {"ab", "cd"}, {keyseq::end, k::del}, {"abcd"}},
      {"Del joins nothing that would reach 129", {line100, line40}, {keyseq::end, k::del}, {line100, line40}},
      {"Del on an empty line removes it", {"a", "", "b"}, {keyseq::down, k::del}, {"a", "b"}},
      {"Ctrl+Y removes the line", {"a", "b", "c"}, {keyseq::down, k::ctrl_y}, {"a", "c"}},
      {"Ctrl+Q Y deletes to the end of the line", {"abcdef"}, {keyseq::right, keyseq::right, k::ctrl_q, "y"}, {"ab"}},
      {"insert mode inserts", {"ac"}, {keyseq::right, "b"}, {"abc"}},
      {"overwrite mode replaces", {"ac"}, {k::ins, "X"}, {"Xc"}},
      {"Tab goes tabsize columns right", {"abcdefghij"}, {keyseq::tab, "X"}, {"abcdefghXij"}},
      {"Tab stops at the end of the line", {"abc"}, {keyseq::tab, "X"}, {"abcX"}},
      {"Right at the end goes to the next line", {"ab", "cd"}, {keyseq::end, keyseq::right, "X"}, {"ab", "Xcd"}},
      {"Left at column 0 goes to the end above", {"ab", "cd"}, {keyseq::down, keyseq::left, "X"}, {"abX", "cd"}},
      {"a full line without word wrap takes nothing", {std::string(130, 'q')}, {k::alt_w, keyseq::end, "z"}, {std::string(130, 'q')}},
      {"word wrap moves the last word down", {words, "next"}, {keyseq::end, "z"}, {std::string(60, 'w'), std::string(69, 'v') + "z", "next"}},
      {"word wrap without a blank moves the whole line", {std::string(130, 'q')}, {keyseq::end, "z"}, {"", std::string(130, 'q') + "z"}},
      {"inside a line of 132 nothing is inserted", {std::string(132, 'q')}, {"z"}, {std::string(132, 'q')}},
      {"Alt+Y and yes empty the text", {"a", "b"}, {k::alt_y, "j"}, {}},
      {"Alt+Y and no keep it", {"a", "b"}, {k::alt_y, "n"}, {"a", "b"}},
      {"Esc and no go on", {"a"}, {keyseq::esc, "n", "b"}, {"ba"}},
  };
  // Expectations instead of assertions, so one failing case does not hide the rest of the table;
  // the name tells which one it was.
  for (const Case& c : cases) {
    set_text(c.before);
    EXPECT_EQ(edit(c.typed), tvab_saved) << c.name;
    EXPECT_EQ(text(), c.after) << c.name;
    EXPECT_EQ(tvab_lines, static_cast<int>(c.after.size())) << c.name;
  }
}

TEST_F(TextEditor, BellForWhatCannotBeDone) {
  set_text({"abc"});
  const int before = bells();
  edit({k::backspace, k::alt_w, keyseq::end});
  EXPECT_EQ(bells(), before + 1);  // Backspace at the start
  set_text({std::string(130, 'q')});
  // Alt+W is needed again because each call starts with word wrap on. Without it "z" would wrap
  // the line and not ring the bell.
  edit({k::alt_w, keyseq::end, "z", k::ctrl_k, "x"});
  EXPECT_EQ(bells(), before + 3);  // a full line without wrap, an unknown Ctrl+K command
}

TEST_F(TextEditor, TheTextHoldsAt298Lines) {
  std::vector<std::string> full(298, "x");
  // 130 characters with a blank in them, so one more character at the end makes word wrap ask for
  // a new line.
  full.back() = std::string(60, 'w') + " " + std::string(69, 'v');
  testing::internal::CaptureStderr();
  set_text(full);
  edit({k::ctrl_end, keyseq::enter});
  set_text(full);
  edit({k::ctrl_end, "z"});  // word wrap would need line 299
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(text(), full);
  std::size_t count = 0;
  // Searching on from at + 1 counts each message once; two are expected, one for Enter and one for
  // the word wrap.
  for (std::size_t at = errors.find("Fehler 188"); at != std::string::npos; at = errors.find("Fehler 188", at + 1)) ++count;
  EXPECT_EQ(count, 2u) << errors;
  // One line less: Enter works.
  full.pop_back();
  set_text(full);
  edit({k::ctrl_end, keyseq::enter});
  EXPECT_EQ(tvab_lines, 297);  // the new line is empty and at the end
}

TEST_F(TextEditor, PagesAndTheEndOfTheText) {
  struct Case {
    const char* name;
    int lines;
    std::vector<std::string> typed;
    std::string first_row;  // the line shown on the window's first row
    std::string position;   // line:column on the frame
  };
  const std::vector<Case> cases = {
      {"Ctrl+End on a short text shows it from line 0", 3, {k::ctrl_end}, "L0", " 3:3 "},
      {"Ctrl+End puts the last line in the middle row", 100, {k::ctrl_end}, "L92", " 100:4 "},
      {"PgDn goes a window down", 100, {k::pgdn}, "L15", " 16:1 "},
      {"PgDn near the end goes to the last line in the window", 20, {k::pgdn, k::pgdn}, "L15", " 20:1 "},
      {"PgUp from far down goes a window up", 100, {k::pgdn, k::pgdn, k::pgdn, k::pgup}, "L30", " 31:1 "},
      {"PgUp near the top goes to line 0", 100, {keyseq::down, k::pgdn, k::pgup}, "L0", " 1:1 "},
      {"Ctrl+Q R and Ctrl+Home go to the start", 100, {k::ctrl_end, k::ctrl_q, "r"}, "L0", " 1:1 "},
      {"Ctrl+Q C is Ctrl+End", 100, {k::ctrl_q, "c"}, "L92", " 100:4 "},
  };
  for (const Case& c : cases) {
    set_text(numbered(c.lines));
    snapshots.clear();
    // The snapshot key comes after the typed keys and before the F2 that edit() adds, so the
    // window is still open when it is taken.
    edit(c.typed + std::vector<std::string>{k::snapshot});
    ASSERT_EQ(snapshots.size(), 1u) << c.name;
    EXPECT_EQ(print_test::shown(row_text(snapshots[0], first_row, first_column, 10)), c.first_row) << c.name;
    // The blanks around the position belong to the comparison: without them "1:1" would also match
    // inside "31:1".
    EXPECT_EQ(row_text(snapshots[0], y1 - 1, x1 + 17, static_cast<int>(c.position.size())), c.position) << c.name;
  }
}

TEST_F(TextEditor, ModeLettersOnTheFrame) {
  set_text({"a"});
  // Snapshot 0 is the start, 1 is after Ins, 2 after the second Ins and 3 after Alt+W.
  edit({k::snapshot, k::ins, k::snapshot, k::ins, k::snapshot, k::alt_w, k::snapshot});
  ASSERT_EQ(snapshots.size(), 4u);
  const int mode = (y1 - 1) * 80 + x2 - 11, wrap = (y1 - 1) * 80 + x2 - 9;
  EXPECT_EQ(snapshots[0][mode].ch, 'E');
  EXPECT_EQ(snapshots[1][mode].ch, 0x9A);  // Ü
  EXPECT_EQ(snapshots[2][mode].ch, 'E');
  EXPECT_EQ(snapshots[2][wrap].ch, 'W');
  // 0xCD is the double horizontal line of the DOS character set: with word wrap off the plain
  // frame shows in place of the W.
  EXPECT_EQ(snapshots[3][wrap].ch, 0xCD);
  // Without the language flag: I and O.
  snapshots.clear();
  // The keys are queued by hand because edit() passes 1 as the language flag.
  keys(k::snapshot);
  keys(k::ins);
  keys(k::snapshot);
  keys(k::f2);
  tvab_editor(x1, y1, x2, y2, 0, 0, 7000, "T");
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0][mode].ch, 'I');
  EXPECT_EQ(snapshots[1][mode].ch, 'O');
}

TEST_F(TextEditor, ZoomMoveAndResize) {
  auto corner = [](const std::array<Cell, 80 * 25>& s, int line, int column) { return s[line * 80 + column].ch; };
  set_text({"a"});
  // F5 zooms to (1, 2)-(79, 21): the frame from column 0, line 1 to column 79, line 21; F5 again unzooms.
  // (The top left corner carries the window-menu mark: the corner below it is checked.)
  edit({k::f5, k::snapshot, k::f5, k::snapshot});
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(corner(snapshots[0], 21, 0), 0xC8);
  EXPECT_EQ(corner(snapshots[0], 21, 79), 0xBC);
  EXPECT_EQ(corner(snapshots[1], y2, x1 - 1), 0xC8);
  EXPECT_EQ(corner(snapshots[1], y2, x2), 0xBC);

  // The window menu: move (entry 3) two columns right and a line down.
  snapshots.clear();
  // Each edit() opens the window at the same corners again, so the moves of these steps do not add
  // up. Two columns right take the right edge from 77 to 79, the last column of the screen.
  edit({k::f10, keyseq::home, keyseq::down, keyseq::down, keyseq::down, keyseq::enter, keyseq::right, keyseq::right,
        keyseq::down,
        keyseq::enter, k::snapshot});
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(corner(snapshots[0], y2 + 1, x1 + 1), 0xC8);
  EXPECT_EQ(corner(snapshots[0], y2 + 1, x2 + 2), 0xBC);
  // Esc puts it back where it was.
  snapshots.clear();
  edit({k::f10, keyseq::home, keyseq::down, keyseq::down, keyseq::down, keyseq::enter, keyseq::right, keyseq::down,
        keyseq::esc,
        k::snapshot});
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(corner(snapshots[0], y2, x1 - 1), 0xC8);
  // Resize (entry 0): the bottom right corner five columns left and two lines up.
  snapshots.clear();
  edit({k::f10, keyseq::home, keyseq::enter, keyseq::left, keyseq::left, keyseq::left, keyseq::left, keyseq::left,
        keyseq::up, keyseq::up, keyseq::enter, k::snapshot});
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(corner(snapshots[0], y2 - 2, x1 - 1), 0xC8);
  EXPECT_EQ(corner(snapshots[0], y2 - 2, x2 - 5), 0xBC);
  // The close entry ends the editor with 27.
  keys(k::f10);
  keys(keyseq::end);
  keys(keyseq::enter);
  EXPECT_EQ(tvab_editor(x1, y1, x2, y2, 0, 1, 7000, "T"), tvab_closed);
}

TEST_F(TextEditor, TheScreenComesBackCellForCell) {
  // The letter repeats after 26 cells and the attribute after 200, so the pair would repeat only
  // after 2600. All 2000 cells differ, and a restore that is shifted by a few cells or lines is
  // noticed.
  for (int i = 0; i < 80 * 25; ++i) screen_cells[i] = Cell{static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i % 200)};
  const auto before = screen_cells;
  set_text(numbered(40));
  // Goes through zoom, window menu, paging and the question after Esc, all of which draw on the
  // screen, and then leaves with F2. The second run below leaves through Esc and yes.
  edit({k::f5, keyseq::down, "xyz", k::f10, keyseq::esc, k::pgdn, k::f5, keyseq::esc, "n"});
  EXPECT_EQ(screen_cells, before);
  keys(keyseq::esc);
  keys("j");
  EXPECT_EQ(tvab_editor(x1, y1, x2, y2, 0, 1, 7000, "T"), tvab_left);
  EXPECT_EQ(screen_cells, before);
}

// ---------------------------------------------------------------- files

class TextFiles : public TextEditor {
 protected:
  // Gives an empty string for a silent success. A success that still printed something gets "0 and
  // " in front, so it cannot pass as one; for a failure only the part before the first colon is
  // kept, such as "Fehler 257".
  std::string errors(const std::string& name, int create = 0) {
    testing::internal::CaptureStderr();
    clear_tvab_text_field();
    const int r = read_tvab_edit_text(name, create);
    std::string e = testing::internal::GetCapturedStderr();
    if (r == 0 && !e.empty()) e = "0 and " + e;
    return r == 0 ? e : e.substr(0, e.find(':'));
  }
  // Binary mode and the explicit size write the bytes unchanged, including a NUL and a bare
  // carriage return.
  void put(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((dir_ / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

TEST_F(TextFiles, WhatTheEditorCanHold) {
  const std::string long_ok(129, 'a'), too_long(130, 'a');
  std::string lines298, lines299;
  for (int i = 0; i < 298; ++i) lines298 += "z\r\n";
  lines299 = lines298 + "z\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;  // empty: read
  };
  // The line end plays a part in the limit: 130 characters are read without one and refused with
  // one. The text with the NUL needs its length of 9, since a plain literal would end at the NUL.
  const std::vector<Case> cases = {
      {"a line of 129 characters", long_ok + "\r\n", ""},
      {"a line of 130 characters", too_long + "\r\n", "Fehler 257"},
      {"130 characters without a line end", too_long, ""},
      {"298 lines", lines298, ""},
      {"299 lines", lines299, "Fehler 258"},
      {"a NUL byte", std::string("ab\r\nc\0d\r\n", 9), "Fehler 259"},
      {"a carriage return inside a line", "ab\rcd\r\n", "Fehler 259"},
      {"the DOS end mark", "ab\r\n\x1A", ""},
  };
  for (const Case& c : cases) {
    put("T.TXT", c.bytes);
    EXPECT_EQ(errors("T.TXT"), c.error) << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(tvab_text_length(), 0) << c.name;
    }
  }
  put("T.TXT", "ab\r\n\x1A");
  errors("T.TXT");
  EXPECT_EQ(text(), std::vector<std::string>{"ab"});
  // A missing file: error 223, or an empty one made with the create flag.
  EXPECT_EQ(errors("FEHLT.TXT"), "Fehler 223");
  EXPECT_EQ(errors("NEU.TXT", 1), "");
  EXPECT_TRUE(fs::exists(dir_ / "NEU.TXT"));
}

TEST_F(TextFiles, WritingGivesDosTextWithoutEmptyLinesAtTheEnd) {
  // The literal is split after \xE1 because a hex escape takes all hex digits that follow, and the
  // "e" would become part of it.
  set_text({"M\x81ller", "", "Stra\xE1" "e", "", ""});
  // Set by hand, since set_text() leaves it alone and no editor runs here.
  tvab_lines = tvab_text_length();
  ASSERT_EQ(write_tvab_edit_text("T.TXT"), 0);
  EXPECT_EQ(read_whole_file(dir_ / "T.TXT"), "M\x81ller\r\n\r\nStra\xE1" "e\r\n");
  // A place that cannot be written: the error, and nothing there.
  testing::internal::CaptureStderr();
  EXPECT_EQ(write_tvab_edit_text("FEHLT/T.TXT"), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 397"), std::string::npos);
}

// ---------------------------------------------------------------- edit_file

class EditFile : public TextEditor {
 protected:
  void SetUp() override {
    TextEditor::SetUp();
    free_tvab_text_field();  // edit_file reserves the text itself
    // Gives the fallback a known program, whatever the user's own environment names.
    setenv("VISUAL", "/bin/true", 1);
  }
  void TearDown() override {
    unsetenv("VISUAL");
    TextEditor::TearDown();
  }
  std::string test_data() { return read_whole_file(dir_ / "FGPRTEST.DAT"); }
};

TEST_F(EditFile, F2SavesEscLeavesTheFileAsItWas) {
  const std::string before = test_data();
  keys(keyseq::enter);  // the file box: take the name
  keys("NEU ");
  keys(keyseq::esc);
  keys("j");
  // Leaving without saving is no error: the result is 0, as after F2.
  EXPECT_EQ(edit_test_data(), 0);
  EXPECT_EQ(test_data(), before);
  EXPECT_EQ(memory_free(), memory_base_);

  keys(keyseq::enter);
  keys("NEU ");
  keys(k::f2);
  EXPECT_EQ(edit_test_data(), 0);
  EXPECT_EQ(test_data(), "NEU " + before);
  EXPECT_TRUE(headless.children.empty());
}

TEST_F(EditFile, ASaveThatFailsKeepsTheTextInTheEditor) {
  fs::create_directory(dir_ / "SUB");
  write_dos_file(dir_ / "SUB" / "T.TXT", {"alt"});
  // While the editor runs its directory goes away, and comes back later.
  static fs::path place;
  place = dir_;
  // Each Shift+F1 switches: the first renames SUB to WEG, so the save finds no directory, and the
  // second renames it back with the old file still in it. This takes the place of take_snapshot
  // for this test.
  screen_hooks.play_macro_key = [](int) {
    if (fs::exists(place / "SUB")) fs::rename(place / "SUB", place / "WEG");
    else fs::rename(place / "WEG", place / "SUB");
  };
  keys("neu ");
  keys(k::snapshot);
  keys(k::f2);  // fails: error 397, the editor opens again with the text
  keys(k::snapshot);
  keys(k::f2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(edit_file(2, 305, "SUB/T.TXT", 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 397"), std::string::npos);
  // Both the typed "neu " and the old "alt" are there, so the second editor went on with the text
  // in memory.
  EXPECT_EQ(read_whole_file(dir_ / "SUB" / "T.TXT"), "neu alt\r\n");
}

TEST_F(EditFile, AFileTheEditorCannotHoldGoesToTheExternalEditor) {
  // With its line end this line is one character too long for the editor, as in the table of
  // WhatTheEditorCanHold.
  write_dos_file(dir_ / "LANG.TXT", {std::string(130, 'a')});
  testing::internal::CaptureStderr();
  EXPECT_EQ(edit_file(2, 305, "LANG.TXT", 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 257"), std::string::npos);
  ASSERT_EQ(headless.children.size(), 1u);
  // The file name is an argument of its own, not part of a command line.
  EXPECT_EQ(headless.children[0], (std::vector<std::string>{"/bin/true", "LANG.TXT"}));
  // The external editor ends with an error: error 5 and -1.
  headless.child_exit_code = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(edit_file(2, 305, "LANG.TXT", 0), -1);
  // The colon keeps a longer number that starts with 5 from matching.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 5:"), std::string::npos);
  EXPECT_EQ(memory_free(), memory_base_);
}

}  // namespace
