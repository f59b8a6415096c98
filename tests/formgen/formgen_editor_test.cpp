// The form editor's keys, saving and leaving, on the demo installation.
#include "formgen/formgen_editor.h"

#include <string>
#include <vector>

#include "dialogs/field_input.h"
#include "dialogs/pulldown.h"
#include "print_fixture.h"
#include "printing/form_files.h"

namespace fs = std::filesystem;

namespace {

const std::string shift_down = "\x1b[1;2B", pgdn = "\x1b[6~", f2 = "\x1bOQ", f5 = "\x1b[15~";

class FormEditor : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    batch_mode = 0;
    mouse_exist = 0;  // the window spans columns 0 to 79
    // 60 lines; a variable on line 0 and one with a 6-letter name on line 1.
    lines_.assign(60, std::string());
    lines_[0] = "Rechnung &&RECHNR&";
    lines_[1] = std::string(20, ' ') + "&&ABCDEF&";
    lines_[30] = "Mitte";
    write_dos_file(dir_ / "FORMULAR" / "T.FGN", lines_);
  }

  // Runs the editor on FORMULAR\T.FGN with the keys, then Esc and "yes".
  int run_and_leave(const std::vector<std::string>& typed, int open_flag = 1) {
    use_which_formgen_file = "FORMULAR\\T.FGN";
    for (const auto& k : typed) keys(k);
    keys(keyseq::esc);
    keys("J");
    return formgen_editor(open_flag);
  }

  std::string file_bytes(const std::string& name) { return read_whole_file(dir_ / "FORMULAR" / name); }

  static std::string dos_text(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
  }

  std::vector<std::string> lines_;
};

TEST_F(FormEditor, ScrollKeysMoveThePageAsTheKeyTableSays) {
  struct Case {
    std::vector<std::string> typed;
    int y, x;
  };
  const std::vector<Case> cases = {
      {{keyseq::end}, 59, 0},
      {{pgdn}, 19, 0},
      {{pgdn, pgdn}, 38, 0},
      {{pgdn, pgdn, pgdn}, 57, 0},
      {{pgdn, pgdn, pgdn, pgdn}, 57, 0},  // at the end PgDn does nothing
      {{keyseq::end, keyseq::up, keyseq::up, keyseq::up, keyseq::up, keyseq::up, keyseq::up, keyseq::up,
        keyseq::up, keyseq::up, keyseq::up, keyseq::up, keyseq::up, keyseq::up, keyseq::up, keyseq::up, keyseq::up,
        keyseq::up, pgdn},
       59, 0},                                      // from 42 PgDn goes to the last line
      {{keyseq::up, keyseq::left}, 0, 0},           // nothing above or left of the start
      {{keyseq::right, keyseq::right}, 0, 0},       // a form narrower than the window stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_and_leave(c.typed), 0);
    EXPECT_EQ(y_offset, c.y) << c.typed.size() << " " << c.typed[0];
    EXPECT_EQ(x_offset, c.x) << c.typed.size() << " " << c.typed[0];
    EXPECT_EQ(headless.script_pos, headless.script.size());
    EXPECT_EQ(win_counter, 0);
  }
  EXPECT_EQ(file_bytes("T.FGN"), dos_text(lines_));
}

// A variable whose marker ends beyond the window's right edge brings the
// page to it: with a 6-letter name at column 90, x_offset = 90 + 6 + 5 - 78.
TEST_F(FormEditor, TabScrollsToAFarVariableAndBack) {
  lines_[1] = std::string(90, ' ') + "&&ABCDEF&";
  write_dos_file(dir_ / "FORMULAR" / "T.FGN", lines_);
  struct Case {
    std::vector<std::string> typed;
    int selected, x;
  } cases[] = {
      {{keyseq::tab}, 1, 23},
      {{keyseq::tab, keyseq::shift_tab}, 0, 9},  // the left-edge rule: back to RECHNR's column
      {{keyseq::tab, keyseq::home}, 0, 0},
      // Scrolled past both variables: the window brings the last one into view.
      {{keyseq::end}, 1, 23},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_and_leave(c.typed), 0);
    EXPECT_EQ(actual_var, c.selected) << c.typed.back();
    EXPECT_EQ(x_offset, c.x) << c.typed.back();
  }
}

TEST_F(FormEditor, TabAndShiftTabStopAtTheEnds) {
  EXPECT_EQ(run_and_leave({keyseq::shift_tab}), 0);
  EXPECT_EQ(actual_var, 0);
  EXPECT_EQ(run_and_leave({keyseq::tab, keyseq::tab, keyseq::tab}), 0);
  EXPECT_EQ(actual_var, 1);
}

TEST_F(FormEditor, LineMarkerStopsWithABellAtTheLastRow) {
  std::vector<std::string> typed(9, shift_down);
  headless.tones.clear();
  EXPECT_EQ(run_and_leave(typed), 0);
  EXPECT_EQ(formgen_ypos, 18);
  const auto tones_before = headless.tones.size();
  typed.push_back(shift_down);
  EXPECT_EQ(run_and_leave(typed), 0);
  EXPECT_EQ(formgen_ypos, 18);
  EXPECT_GT(headless.tones.size(), 2 * tones_before);
}

TEST_F(FormEditor, TheWindowShowsTheFormWithHeadlineAndLineMarker) {
  // The page as it stands when the editor first waits for a key.
  static std::array<Cell, 2000> during;
  static bool taken;
  taken = false;
  platform_set_flush_hook([] {
    if (!taken && screen_cells[2 * 80 + 1].ch == 'R') {
      during = screen_cells;
      taken = true;
    }
  });
  use_which_formgen_file = "FORMULAR\\T.FGN";
  keys(keyseq::esc);
  keys("J");
  EXPECT_EQ(formgen_editor(1), 0);
  platform_set_flush_hook(flush_screen);
  ASSERT_TRUE(taken);
  auto row = [&](int l, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(during[l * 80 + c + i].ch);
    return s;
  };
  EXPECT_EQ(row(2, 1, 18), "Rechnung &&RECHNR&");
  EXPECT_EQ(during[2 * 80 + 1].attr, 0x17);
  EXPECT_EQ(during[2 * 80 + 10].attr, 0x20);     // the selected variable
  EXPECT_EQ(during[(2 + 9) * 80 + 0].ch, 0x10);  // the line marker on the left frame
  EXPECT_NE(row(1, 0, 80).find("T.FGN"), std::string::npos);
  EXPECT_EQ(row(20, 1, 5), "     ");  // form line 18 is empty
}

TEST_F(FormEditor, F5ShowsVariablesInTheirOwnColour) {
  static std::array<Cell, 2000> during;
  static bool taken;
  taken = false;
  platform_set_flush_hook([] {
    if (!taken && screen_cells[2 * 80 + 10].attr == 0x20 && screen_cells[2 * 80 + 1].ch == 'R' &&
        show_vars_in_other_color) {
      during = screen_cells;
      taken = true;
    }
  });
  keys(keyseq::tab);  // select the second variable, so the first is drawn in the variable colour
  EXPECT_EQ(run_and_leave({f5}), 0);
  platform_set_flush_hook(flush_screen);
  EXPECT_EQ(show_vars_in_other_color, 1);
  show_vars_in_other_color = 0;
}

TEST_F(FormEditor, F2WritesTheFormAndLeavesAtOnce) {
  use_which_formgen_file = "FORMULAR\\T.FGN";
  lines_[30] = "Mitte";
  keys(f2);
  EXPECT_EQ(formgen_editor(1), 0);
  EXPECT_EQ(headless.script_pos, headless.script.size());
  EXPECT_EQ(file_bytes("T.FGN"), dos_text(lines_));
  EXPECT_TRUE(use_which_formgen_file.empty());
}

TEST_F(FormEditor, EscAnsweredNoKeepsTheEditorOpen) {
  EXPECT_EQ(run_and_leave({keyseq::esc, "N", keyseq::end}), 0);
  EXPECT_EQ(y_offset, 59);
}

TEST_F(FormEditor, ANewFormIsWrittenOnlyByF2) {
  use_which_formgen_file = "FORMULAR\\NEU.FGN";
  keys(keyseq::esc);
  keys("J");
  EXPECT_EQ(formgen_editor(0), 0);
  EXPECT_FALSE(fs::exists(dir_ / "FORMULAR" / "NEU.FGN"));

  use_which_formgen_file = "FORMULAR\\NEU.FGN";
  keys(f2);
  EXPECT_EQ(formgen_editor(0), 0);
  EXPECT_EQ(file_bytes("NEU.FGN"), dos_text(std::vector<std::string>(60)));
}

TEST_F(FormEditor, AFormThatCannotBeWrittenKeepsTheEditorOpen) {
  use_which_formgen_file = "FEHLT\\NEU.FGN";
  keys(f2);          // the directory does not exist: error, the editor stays
  keys(keyseq::enter);  // the error box
  keys(keyseq::end);
  keys(keyseq::esc);
  keys("J");
  EXPECT_EQ(formgen_editor(0), 0);
  EXPECT_EQ(y_offset, 59);
  EXPECT_EQ(headless.script_pos, headless.script.size());
}

TEST_F(FormEditor, AMissingFormIsReportedAndTheChoiceCanBeCancelled) {
  use_which_formgen_file = "FORMULAR\\FEHLT.FGN";
  keys(keyseq::enter);  // error 223
  keys(keyseq::esc);    // the file box
  EXPECT_EQ(formgen_editor(1), -1);
  EXPECT_TRUE(use_which_formgen_file.empty());
  EXPECT_EQ(memory_free(), memory_base_);
  EXPECT_EQ(win_counter, 0);
}

}  // namespace
