// Editing, deleting, inserting and putting back form lines.
#include "formgen/line_editing.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/field_input.h"
#include "formgen/form_window.h"
#include "formgen/formgen_editor.h"
#include "olbrix_fixture.h"
#include "printing/form_files.h"

namespace {

// Puts a numbered form straight into the shared globals, runs one editing call on it and checks
// the lines, the marker, the bells and the error numbers. The line worked on is y_offset +
// formgen_ypos, the scroll position plus the marker's row in the window, and it may lie below the
// form's end. Deleted text waits in last_deleted_line, which outlives the form's own memory. That
// memory must be reserved before a form is filled in, and keys must be queued before edit_line
// runs.
constexpr int x1 = 0, y1 = 1, x2 = 79, y2 = 21;
// Four different colours, so that a cell's attribute tells which of them it was drawn with.
constexpr int frame_attr = 0x1F, text_attr = 0x17, var_attr = 0x1E, marker_attr = 0x1C;
// The DEL byte, which many terminals send for the Backspace key.
const std::string backspace = "\x7f";

class LineEditing : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    // Errors as lines on standard error: the numbers can be read back and
    // no error box takes a key.
    batch_mode = 1;
    // Messages are stored one below their number, so message 4 sits in slot 3.
    // MarkerAndLabelOnTheFrame looks for this text on the frame.
    formgen_message[4 - 1] = "Zeile bearbeiten";
    ASSERT_EQ(reserve_memory_for_formgen_file(), 0);
    // Inside the frame the window has rows y1 + 1 to y2 - 1, that is 2 to 20. These 19 rows are
    // why formgen_ypos runs from 0 to 18.
    init_gobal_vars(text_attr, var_attr, x1, y1, x2, y2);
    // The tests count bells by the size of this list, so it has to start empty.
    headless.tones.clear();
  }
  void TearDown() override {
    free_memory_for_formgen_file();
    OlbrixFixture::TearDown();
  }

  // A form of n lines "Zeile 0" .. "Zeile n-1"; the marker on line L.
  static void make_form(int n, int offset = 0, int ypos = 9) {
    // Slots from n on are emptied as well, since the buffer still holds the lines of an earlier,
    // longer form. With the default arguments the marked line is 0 + 9 = 9.
    for (int i = 0; i < max_form_lines; ++i) form[i] = i < n ? "Zeile " + std::to_string(i) : std::string();
    formgen_lines = n;
    y_offset = offset;
    formgen_ypos = ypos;
  }
  static std::vector<std::string> form_lines() { return {form.begin(), form.begin() + formgen_lines}; }

  // Runs f; the numbers of the errors it reported, in order.
  template <class F>
  static std::vector<int> errors_of(F f) {
    // Capturing must start before f runs and end with GetCapturedStderr, because googletest allows
    // only one capture of a stream at a time.
    testing::internal::CaptureStderr();
    f();
    const std::string err = testing::internal::GetCapturedStderr();
    std::vector<int> numbers;
    // One line per error: "Fehler <n>: <its text>".
    std::istringstream lines(err);
    // Other output is passed over. "Fehler " has 7 characters, so atoi starts at the number and
    // stops at the colon: "Fehler 226: ..." gives 226.
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Fehler ", 0) == 0) numbers.push_back(std::atoi(line.c_str() + 7));
    return numbers;
  }

  static void all_keys_used() {
    EXPECT_EQ(headless.script_pos, headless.script.size()) << "keys left over";
    EXPECT_EQ(headless.starved, 0) << "keys missing";
  }
};

using Errors = std::vector<int>;

TEST_F(LineEditing, DeleteShortensTheFormDownTo39Lines) {
  make_form(40);
  // Neither 0 nor -1, so a result that was never assigned cannot pass for a real one.
  int r = 1;
  EXPECT_EQ(errors_of([&] { r = delete_line(); }), Errors{});
  EXPECT_EQ(r, 0);
  EXPECT_EQ(formgen_lines, 39);
  EXPECT_EQ(last_deleted_line, "Zeile 9");
  EXPECT_EQ(form[8], "Zeile 8");
  EXPECT_EQ(form[9], "Zeile 10");
  EXPECT_EQ(form[38], "Zeile 39");
  EXPECT_EQ(form[39], "");  // the freed slot is emptied

  // At 39 lines the next deletion is refused with 226. The copy shows that nothing moved, and the
  // line kept for a put-back is still the one deleted before.
  const auto before = form;
  EXPECT_EQ(errors_of([&] { r = delete_line(); }), Errors{226});
  EXPECT_EQ(r, -1);
  EXPECT_EQ(formgen_lines, 39);
  EXPECT_EQ(form, before);
  EXPECT_EQ(last_deleted_line, "Zeile 9");
}

// The demo forms are forms a user can edit: 39 to 71 lines, and above 39 so
// that a line can be deleted.
TEST_F(LineEditing, TheDemoFormsHaveTheLinesOfAForm) {
  ASSERT_EQ(reserve_memory_for_formgen_vars(), 0);
  for (const char* name : {"LIEFERSC.FGN", "QUITTUNG.FGN", "RECHNUNG.FGN"}) {
    vars = 0;
    const std::string path = std::string(TEST_SOURCE_DIR) + "/../demo/FORMULAR/" + name;
    ASSERT_EQ(read_formgen_file(path), 0) << name;
    EXPECT_GT(formgen_lines, 39) << name;
    EXPECT_LE(formgen_lines, 71) << name;
    formgen_ypos = 0;
    y_offset = 0;
    int r = 1;
    EXPECT_EQ(errors_of([&] { r = delete_line(); }), Errors{}) << name;
    EXPECT_EQ(r, 0) << name;
  }
  free_memory_for_formgen_vars();
}

TEST_F(LineEditing, DeleteTakesTheFirstAndTheLastLine) {
  make_form(45, 0, 0);
  EXPECT_EQ(delete_line(), 0);
  EXPECT_EQ(last_deleted_line, "Zeile 0");
  EXPECT_EQ(form[0], "Zeile 1");
  make_form(45, 40, 4);
  EXPECT_EQ(delete_line(), 0);
  EXPECT_EQ(last_deleted_line, "Zeile 44");
  EXPECT_EQ(formgen_lines, 44);
  EXPECT_EQ(form[43], "Zeile 43");
  EXPECT_EQ(form[44], "");
}

TEST_F(LineEditing, InsertStopsAbove70Lines) {
  struct Case {
    int lines;
    int result;
    Errors errors;
    int lines_after;
  } cases[] = {{71, -1, {224}, 71}, {70, 0, {}, 71}, {60, 0, {}, 61}, {2, 0, {}, 3}};
  for (const auto& c : cases) {
    make_form(c.lines, 0, 1);
    const auto before = form;
    int r = 1;
    EXPECT_EQ(errors_of([&] { r = insert_line(); }), c.errors) << c.lines;
    EXPECT_EQ(r, c.result) << c.lines;
    EXPECT_EQ(formgen_lines, c.lines_after) << c.lines;
    if (c.result == -1) {
      EXPECT_EQ(form, before);
      continue;
    }
    EXPECT_EQ(form[0], "Zeile 0");
    EXPECT_EQ(form[1], "") << c.lines;
    EXPECT_EQ(form[2], "Zeile 1") << c.lines;
    // The last line moves down by one too: with 60 lines, "Zeile 59" ends in slot 60.
    EXPECT_EQ(form[c.lines], "Zeile " + std::to_string(c.lines - 1)) << c.lines;
  }
  EXPECT_EQ(last_deleted_line, "");  // inserting keeps nothing for a put-back
}

TEST_F(LineEditing, PutBackWithNothingDeletedIsRefused) {
  make_form(50);
  const auto before = form;
  int r = 1;
  EXPECT_EQ(errors_of([&] { r = restore_last_deleted_line(); }), Errors{225});
  EXPECT_EQ(r, -1);
  EXPECT_EQ(formgen_lines, 50);
  EXPECT_EQ(form, before);
}

TEST_F(LineEditing, DeletedLineComesBackAtTheMarkerOnce) {
  make_form(50, 0, 3);
  ASSERT_EQ(delete_line(), 0);  // "Zeile 3"
  // After the deletion slot 10 holds "Zeile 11". The put-back goes in at the marker and pushes
  // that line to 11, while "Zeile 10" stays in slot 9.
  formgen_ypos = 10;
  int r = 1;
  EXPECT_EQ(errors_of([&] { r = restore_last_deleted_line(); }), Errors{});
  EXPECT_EQ(r, 0);
  EXPECT_EQ(formgen_lines, 50);
  EXPECT_EQ(form[9], "Zeile 10");
  EXPECT_EQ(form[10], "Zeile 3");
  EXPECT_EQ(form[11], "Zeile 11");
  EXPECT_EQ(form[49], "Zeile 49");
  // A put-back uses up the kept line, so the second attempt ends with 225 and adds nothing.
  EXPECT_EQ(last_deleted_line, "");
  EXPECT_EQ(errors_of([&] { r = restore_last_deleted_line(); }), Errors{225});
  EXPECT_EQ(formgen_lines, 50);
}

TEST_F(LineEditing, AnEmptyLineComesBackAsOneBlank) {
  make_form(40);
  form[9].clear();
  ASSERT_EQ(delete_line(), 0);
  // An empty last_deleted_line means that there is nothing to put back. An empty line is therefore
  // kept as one blank, or it could not be restored.
  EXPECT_EQ(last_deleted_line, " ");
  EXPECT_EQ(form[9], "Zeile 10");
  ASSERT_EQ(restore_last_deleted_line(), 0);
  EXPECT_EQ(form[9], " ");
  EXPECT_EQ(form[10], "Zeile 10");
  EXPECT_EQ(formgen_lines, 40);
}

TEST_F(LineEditing, LineDeletedInOneFormIsPutBackIntoAnother) {
  make_form(45, 0, 9);
  form[9] = "Kunde: &&KDNR&";
  ASSERT_EQ(delete_line(), 0);
  // The editor is left and a new form is opened.
  free_memory_for_formgen_file();
  ASSERT_EQ(reserve_memory_for_formgen_file(), 0);
  ASSERT_EQ(reserve_memory_for_formgen_vars(), 0);
  // Gives a new form of 60 empty lines, so the put-back below brings it to 61. The marked line is
  // then 3 + 2 = 5.
  init_formgen_field();
  y_offset = 3;
  formgen_ypos = 2;
  ASSERT_EQ(restore_last_deleted_line(), 0);
  EXPECT_EQ(formgen_lines, 61);
  EXPECT_EQ(form[5], "Kunde: &&KDNR&");
  EXPECT_EQ(form[4], "");
  EXPECT_EQ(form[6], "");
  vars = 0;
  read_fvars_again();
  // Must hold before fvars[0] is read. The name comes without its ampersands, and x is 7 because
  // "Kunde: " fills columns 0 to 6.
  ASSERT_EQ(vars, 1);
  EXPECT_EQ(fvars[0].name, "KDNR");
  EXPECT_EQ(fvars[0].y, 5);
  EXPECT_EQ(fvars[0].x, 7);
  free_memory_for_formgen_vars();
}

// Below the form's last line: delete refuses with a bell only, insert and
// put-back go to the end of the form.
TEST_F(LineEditing, MarkerBelowTheLastLine) {
  make_form(40, 39, 9);  // marked line 48
  const auto before = form;
  int r = 1;
  EXPECT_EQ(errors_of([&] { r = delete_line(); }), Errors{});
  EXPECT_EQ(r, -1);
  EXPECT_EQ(headless.tones.size(), 1u);
  EXPECT_EQ(form, before);
  EXPECT_EQ(formgen_lines, 40);
  EXPECT_EQ(last_deleted_line, "");

  EXPECT_EQ(insert_line(), 0);
  EXPECT_EQ(formgen_lines, 41);
  EXPECT_EQ(form[39], "Zeile 39");
  EXPECT_EQ(form[40], "");
  // The literal is split because the c would otherwise be read as another hex digit of the escape.
  last_deleted_line = "zur\x81" "ck";
  EXPECT_EQ(restore_last_deleted_line(), 0);
  EXPECT_EQ(formgen_lines, 42);
  EXPECT_EQ(form[41], "zur\x81" "ck");
  EXPECT_EQ(form[40], "");
  for (int i = 42; i < max_form_lines; ++i) EXPECT_EQ(form[i], "") << i;

  // Scrolled to the end of a 99-line form: the marker points past the buffer.
  make_form(99, 98, 18);
  const auto full = form;
  headless.tones.clear();
  // The marked line is 98 + 18 = 116, beyond the 100 slots, so it must be checked against the
  // form's length before the buffer is touched.
  EXPECT_EQ(delete_line(), -1);
  EXPECT_EQ(headless.tones.size(), 1u);
  last_deleted_line = "A";
  // The put-back is not held to the limit of insert_line: it still takes a form of 99 lines to
  // 100.
  EXPECT_EQ(restore_last_deleted_line(), 0);
  EXPECT_EQ(formgen_lines, 100);
  EXPECT_EQ(form[99], "A");
  // The buffer is full now: nothing more goes in.
  last_deleted_line = "B";
  EXPECT_EQ(errors_of([&] { r = restore_last_deleted_line(); }), Errors{224});
  EXPECT_EQ(r, -1);
  EXPECT_EQ(formgen_lines, 100);
  // A refused put-back keeps its text, so it can be tried again once there is room.
  EXPECT_EQ(last_deleted_line, "B");
  EXPECT_EQ(static_cast<int>(form.size()), max_form_lines);
}

TEST_F(LineEditing, NoBellWhenSwitchedOff) {
  make_bell = 0;
  make_form(40, 39, 9);
  // The same refusal as with the bell on; only the tone is missing.
  EXPECT_EQ(delete_line(), -1);
  EXPECT_TRUE(headless.tones.empty());
}

TEST_F(LineEditing, CheckCountsTheAmpersands) {
  struct Case {
    std::string line;
    int result;
  } cases[] = {
      {"", 0},
      {"Rechnung", 0},
      {"Kunde &&KDNR&", 0},
      {"&&A& &&RAND 05&", 0},
      {"&&&", 0},  // only the count matters
      {"Kunde &&KDNR", -1},
      {"Kunde & Co", -1},
      {"&&A& &&B", -1},
      {"&&A&&&B&&", -1},
  };
  // The count has to be a multiple of three, since a variable has two ampersands in front and one
  // behind. "&&A& &&B" has 5 and fails, while "&&&" passes without any name.
  make_form(40);
  for (const auto& c : cases) {
    form[5] = c.line;
    int r = 1;
    const Errors errors = errors_of([&] { r = check_form_line(5); });
    EXPECT_EQ(r, c.result) << c.line;
    EXPECT_EQ(errors, c.result == 0 ? Errors{} : Errors{215}) << c.line;
  }
  // One ampersand would fail the check, but slot 45 lies past the 40 lines of the form and is not
  // examined.
  form[45] = "&";
  EXPECT_EQ(check_form_line(45), 0);  // not a line of the form
}

TEST_F(LineEditing, EnterOnADamagedLineKeepsEditingAndEscRestores) {
  make_form(40);
  form[9] = "Kunde &&KDNR& x";
  // The three backspaces take the x, the blank and the closing ampersand. Two ampersands are left,
  // so Enter reports 215 and does not end the edit.
  keys(keyseq::end + backspace + backspace + backspace + keyseq::enter);  // "Kunde &&KDNR": 215
  keys("a" + keyseq::esc);  // still the same line; Esc brings back the text before F7
  int r = 1;
  EXPECT_EQ(errors_of([&] { r = edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr); }),
            Errors{215});
  EXPECT_EQ(r, 0);
  EXPECT_EQ(form[9], "Kunde &&KDNR& x");
  EXPECT_EQ(formgen_ypos, 9);
  EXPECT_EQ(y_offset, 0);
  EXPECT_EQ(formgen_lines, 40);
  all_keys_used();
}

TEST_F(LineEditing, ADamagedLineCanBeRepairedInTheSameEdit) {
  make_form(40);
  form[9] = "Kunde &&KDNR& x";
  keys(keyseq::end + backspace + backspace + backspace + keyseq::enter);
  // The next Enter finds three ampersands again and is accepted. The neighbouring lines show that
  // the refused Enter did not move the marker.
  keys(keyseq::end + "& y" + keyseq::enter);
  int r = 1;
  EXPECT_EQ(errors_of([&] { r = edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr); }),
            Errors{215});
  EXPECT_EQ(form[9], "Kunde &&KDNR& y");
  EXPECT_EQ(form[8], "Zeile 8");
  EXPECT_EQ(form[10], "Zeile 10");
  all_keys_used();
}

TEST_F(LineEditing, EnterKeepsTheEditedLine) {
  make_form(40);
  keys(keyseq::end + " &&KDNR&" + keyseq::enter);
  EXPECT_EQ(errors_of([] { edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr); }), Errors{});
  EXPECT_EQ(form[9], "Zeile 9 &&KDNR&");
  all_keys_used();
}

TEST_F(LineEditing, LinesLeftWithUpOrDownAreKeptUnchecked) {
  make_form(40);
  // Enter would refuse "Zeile 9&" with 215, but leaving the line with Down stores it as it is.
  keys(keyseq::end + "&" + keyseq::down);  // line 9 damaged, not checked
  keys(keyseq::end + "z" + keyseq::up);     // line 10 changed
  // Esc goes back to the text the line had when it was last entered: "Zeile 9&q" becomes "Zeile
  // 9&", not "Zeile 9".
  keys(keyseq::end + "q" + keyseq::esc);    // Esc: only line 9's last change goes
  EXPECT_EQ(errors_of([] { edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr); }), Errors{});
  EXPECT_EQ(form[9], "Zeile 9&");
  EXPECT_EQ(form[10], "Zeile 10z");
  EXPECT_EQ(formgen_ypos, 9);
  EXPECT_TRUE(headless.tones.empty());
  all_keys_used();
}

TEST_F(LineEditing, MovingTheMarkerAndScrolling) {
  // Between rows 0 and 18 the marker moves; on those two rows the page scrolls instead, and at
  // either end of the form there is only a bell. 41 + 18 = 59 is the last line of 60.
  struct Case {
    const char* name;
    int lines, offset, ypos;
    std::string key;
    int offset_after, ypos_after;
    bool bell;
  } cases[] = {
      {"down", 60, 0, 9, keyseq::down, 0, 10, false},
      {"tab", 60, 0, 9, keyseq::tab, 0, 10, false},
      {"down on the last row scrolls", 60, 0, 18, keyseq::down, 1, 18, false},
      {"down on the last form line", 60, 41, 18, keyseq::down, 41, 18, true},
      {"up", 60, 0, 9, keyseq::up, 0, 8, false},
      {"shift+tab", 60, 0, 9, keyseq::shift_tab, 0, 8, false},
      {"up on the first row scrolls back", 60, 5, 0, keyseq::up, 4, 0, false},
      {"up on the first form line", 60, 0, 0, keyseq::up, 0, 0, true},
  };
  for (const auto& c : cases) {
    make_form(c.lines, c.offset, c.ypos);
    const auto before = form;
    headless.tones.clear();
    keys(c.key + keyseq::esc);
    EXPECT_EQ(edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr), 0) << c.name;
    EXPECT_EQ(y_offset, c.offset_after) << c.name;
    EXPECT_EQ(formgen_ypos, c.ypos_after) << c.name;
    EXPECT_EQ(headless.tones.size(), c.bell ? 1u : 0u) << c.name;
    // Passing over lines without typing must not change them.
    EXPECT_EQ(form, before) << c.name;
    all_keys_used();
  }
}

TEST_F(LineEditing, ScrollingDownToTheLastLineThenTheBell) {
  make_form(40, 0, 18);
  std::string script;
  for (int i = 0; i < 22; ++i) script += keyseq::down;
  keys(script + keyseq::esc);
  edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr);
  EXPECT_EQ(y_offset, 21);  // line 39 on the last row
  EXPECT_EQ(formgen_ypos, 18);
  EXPECT_EQ(headless.tones.size(), 1u);
  all_keys_used();
}

TEST_F(LineEditing, TextTypedBelowTheFormIsNotKept) {
  make_form(40, 39, 5);  // marked line 44
  keys("xyz" + keyseq::enter);
  EXPECT_EQ(edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr), 0);
  EXPECT_EQ(formgen_lines, 40);
  for (int i = 40; i < max_form_lines; ++i) EXPECT_EQ(form[i], "") << i;
  all_keys_used();
}

TEST_F(LineEditing, LongLinesStayWithin149Characters) {
  make_form(40);
  form[9] = std::string(149, 'a');
  // The line is already at its full length, so both letters typed at its end are lost and the text
  // before them stays.
  keys(keyseq::end + "bb" + keyseq::enter);
  edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr);
  EXPECT_EQ(form[9], std::string(149, 'a'));
  ASSERT_EQ(delete_line(), 0);
  EXPECT_EQ(last_deleted_line.size(), 149u);
  all_keys_used();
}

TEST_F(LineEditing, MarkerAndLabelOnTheFrame) {
  make_form(60);
  // Fills the screen with one character and the frame colour, so that a cell drawn or restored
  // afterwards can be told from an untouched one.
  clear_screen_cells(ss, frame_attr);
  keys(keyseq::down + keyseq::down + keyseq::esc);
  edit_line(x1, y1, x2, y2, frame_attr, text_attr, var_attr, marker_attr);
  EXPECT_EQ(formgen_ypos, 11);
  // The marker in its editing colour on the left frame, the frame back where it was.
  EXPECT_EQ(at(y1 + 1 + 11, x1).ch, 0x10);
  EXPECT_EQ(at(y1 + 1 + 11, x1).attr, marker_attr);
  for (int row : {9, 10}) {
    EXPECT_EQ(at(y1 + 1 + row, x1).ch, ss) << row;
    EXPECT_EQ(at(y1 + 1 + row, x1).attr, frame_attr) << row;
  }
  // The label: a blank, the text, a blank, from x2 - 21 on.
  EXPECT_EQ(text(y1, x2 - 21, 18), " Zeile bearbeiten ");
  EXPECT_EQ(at(y1, x2 - 21).attr, marker_attr);
  EXPECT_EQ(at(y1, x2 - 20).attr, marker_attr);
  EXPECT_EQ(at(y1, x2).ch, ss);  // the corner stays

  restore_window_headline(x1, x2, y1, frame_attr);
  // Restoring covers 19 cells, columns 58 to 76, which takes in the whole label. The checks at 57
  // and 79 show that the frame on either side is left alone.
  EXPECT_EQ(text(y1, x2 - 21, 19), std::string(19, static_cast<char>(ws)));
  EXPECT_EQ(at(y1, x2 - 21).attr, frame_attr);
  EXPECT_EQ(at(y1, x2).ch, ss);
  EXPECT_EQ(at(y1, x2 - 22).ch, ss);

  // Only the colour goes back to that of the frame; the marker character stays where editing
  // ended.
  show_line_marker(11, y1, x1, frame_attr, frame_attr);
  EXPECT_EQ(at(y1 + 1 + 11, x1).attr, frame_attr);
  EXPECT_EQ(at(y1 + 1 + 11, x1).ch, 0x10);
}

TEST_F(LineEditing, NoLabelInANarrowWindow) {
  make_form(60);
  clear_screen_cells(ss, frame_attr);
  keys(keyseq::esc);
  // From column 10 to 60 the window is too narrow for the label, so the whole top row, inside and
  // outside the window, must be unchanged.
  edit_line(10, y1, 60, y2, frame_attr, text_attr, var_attr, marker_attr);
  EXPECT_EQ(text(y1, 0, 80), std::string(80, static_cast<char>(ss)));
}

}  // namespace
