// One turn of a modal dialog's input, through the headless keyboard and mouse:
// what each kind of key and click comes back as under each option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "screen/modal_input.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"
#include "settings/settings.h"

namespace {

int leave_asked = 0;
// Counts the call and answers 0. A row that expects one call can thus tell that the step really
// put the question, not just that it came back as handled.
int ask_leave_no() {
  ++leave_asked;
  return 0;
}

// The hook table and mouse_exist are globals shared with other tests, so SetUp keeps their values
// and TearDown puts them back before the screen state is reset.
class ModalStep : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    screen_attach();
    reset_screen_state();
    // Must come before ask_leave is replaced; otherwise TearDown would put the counting stub back
    // as if it were the original hook.
    saved_hooks_ = screen_hooks;
    screen_hooks.ask_leave = ask_leave_no;
    leave_asked = 0;
    saved_mouse_ = mouse_exist;
    mouse_exist = 1;
  }
  void TearDown() override {
    screen_hooks = saved_hooks_;
    mouse_exist = saved_mouse_;
    reset_screen_state();
  }
  ScreenHooks saved_hooks_;
  int saved_mouse_ = 0;
};

enum class Options { plain, as_keys, handled, no_ctrl_f1, no_alt_x, right_is_click };

// Turns one row's option into a full ModalInput; plain keeps the defaults. no_ctrl_f1 and no_alt_x
// also switch the base line to handled, so each shows what handled mode does when just that one
// field is taken out.
ModalInput input_of(Options o) {
  ModalInput in;
  if (o == Options::as_keys) in.base_line = BaseLineClicks::as_keys;
  if (o == Options::handled || o == Options::no_ctrl_f1 || o == Options::no_alt_x)
    in.base_line = BaseLineClicks::handled;
  if (o == Options::no_ctrl_f1) in.ctrl_f1_help = false;
  if (o == Options::no_alt_x) in.alt_x_hot_key = false;
  if (o == Options::right_is_click) in.right_cancels = false;
  return in;
}

// Queues a press and then a release on the same cell. The event lists column before line, the
// reverse of the parameters here.
void click(int line, int column, int button) {
  headless_push_mouse({column, line, button, true, 0, false});
  headless_push_mouse({column, line, button, false, 0, false});
}

TEST_F(ModalStep, KeysAndClicksByOption) {
  struct Case {
    const char* name;
    std::string keys;      // terminal bytes, when no click
    int line, column, button;
    Options options;
    ModalEventKind want;
    int want_key;           // for a key event
    int want_help, want_leave_asked;
  } cases[] = {
      {"typed letter", "a", 0, 0, 0, Options::handled, ModalEventKind::key, 'a', 0, 0},
      {"typed F1 stays a key", "\x1bOP", 0, 0, 0, Options::handled, ModalEventKind::key, key_f1, 0, 0},
      {"typed Esc stays a key", "\x1b", 0, 0, 0, Options::handled, ModalEventKind::key, key_esc, 0, 0},
      {"left click", "", 10, 5, mouse_left, Options::plain, ModalEventKind::click, 0, 0, 0},
      {"right click", "", 10, 5, mouse_right, Options::plain, ModalEventKind::cancel, 0, 0, 0},
      {"right click kept", "", 10, 5, mouse_right, Options::right_is_click, ModalEventKind::click, 0, 0, 0},
      {"F1 field, plain", "", 24, 2, mouse_left, Options::plain, ModalEventKind::click, 0, 0, 0},
      {"F1 field as key", "", 24, 2, mouse_left, Options::as_keys, ModalEventKind::key, key_f1, 0, 0},
      {"F1 field, right button, as key", "", 24, 2, mouse_right, Options::as_keys, ModalEventKind::key, key_f1, 0, 0},
      {"F1 field handled", "", 24, 2, mouse_left, Options::handled, ModalEventKind::handled, 0, 1, 0},
      {"Ctrl+F1 field as key", "", 24, 8, mouse_left, Options::as_keys, ModalEventKind::key, key_ctrl_f1, 0, 0},
      {"Ctrl+F1 field handled", "", 24, 8, mouse_left, Options::handled, ModalEventKind::handled, 0, 1, 0},
      {"Ctrl+F1 field not help", "", 24, 8, mouse_left, Options::no_ctrl_f1, ModalEventKind::click, 0, 0, 0},
      {"Esc field as key", "", 24, 24, mouse_left, Options::as_keys, ModalEventKind::key, key_esc, 0, 0},
      {"Esc field handled", "", 24, 24, mouse_left, Options::handled, ModalEventKind::cancel, 0, 0, 0},
      {"Alt+X field as key", "", 24, 60, mouse_left, Options::as_keys, ModalEventKind::key, key_alt_x, 0, 0},
      {"Alt+X field handled", "", 24, 60, mouse_left, Options::handled, ModalEventKind::handled, 0, 0, 1},
      {"Alt+X field not a hot key", "", 24, 60, mouse_left, Options::no_alt_x, ModalEventKind::click, 0, 0, 0},
      {"between the fields", "", 24, 40, mouse_left, Options::handled, ModalEventKind::click, 0, 0, 0},
  };
  for (const auto& c : cases) {
    headless_start();
    // The counter is global, so it is cleared for each row; want_leave_asked is the count for that
    // row alone.
    leave_asked = 0;
    // Button 0 marks a keyboard row, whose line and column are then unused.
    if (c.button) click(c.line, c.column, c.button);
    else headless_push_bytes(c.keys);
    int helps = 0;
    ModalInput in = input_of(c.options);
    // The lambda refers to this round's helps, so the ModalInput must not outlive the loop body.
    in.help = [&] { ++helps; };
    const ModalEvent e = modal_input_step(in);
    EXPECT_EQ(e.kind, c.want) << c.name;
    // For other kinds of event the row's want_key is just a filler 0 and is not compared.
    if (c.want == ModalEventKind::key) {
      EXPECT_EQ(e.key, c.want_key) << c.name;
    }
    // The position and button are checked for each mouse row, also when the click came back as a
    // key, cancel or handled.
    if (c.button) {
      EXPECT_EQ(e.line, c.line) << c.name;
      EXPECT_EQ(e.column, c.column) << c.name;
      // The event has its own button numbers, 1 for left and 2 for right, whatever the values of
      // mouse_left and mouse_right.
      EXPECT_EQ(e.buttons, c.button == mouse_left ? 1 : 2) << c.name;
    }
    EXPECT_EQ(helps, c.want_help) << c.name;
    EXPECT_EQ(leave_asked, c.want_leave_asked) << c.name;
    // The step has to take the release along with the press. A release left in the script would be
    // input for the caller's next turn.
    EXPECT_EQ(headless.script_pos, headless.script.size()) << c.name;
  }
}

// With mouse_exist at 0 the step still has to come back with the typed key.
TEST_F(ModalStep, WithoutMouseAClickIsNotWaitedFor) {
  mouse_exist = 0;
  headless_push_bytes("x");
  const ModalEvent e = modal_input_step({});
  EXPECT_EQ(e.kind, ModalEventKind::key);
  EXPECT_EQ(e.key, 'x');
}

// The kind is click even though no button is down, so a caller using this mode has to look at
// buttons to tell a pointer report from a real click.
TEST_F(ModalStep, ModeOneReportsWhereThePointerIs) {
  // Without a click waiting, mode 1 gives the pointer's cell with no buttons.
  headless_push_mouse({7, 3, 0, false, 0, true});
  const ModalEvent e = modal_input_step({.mouse_mode = 1});
  EXPECT_EQ(e.kind, ModalEventKind::click);
  EXPECT_EQ(e.buttons, 0);
  EXPECT_EQ(e.line, 3);
  EXPECT_EQ(e.column, 7);
}

// This call folds its answer into one int: 0 for the left button, -1 for the right, and otherwise
// the key, so "q" gives 'q'.
TEST_F(ModalStep, TheOldWaitAnswersLeftRightAndKeys) {
  struct Case {
    int button;
    std::string keys;
    int want;
  } cases[] = {{mouse_left, "", 0}, {mouse_right, "", -1}, {0, "q", 'q'}};
  for (const auto& c : cases) {
    headless_start();
    if (c.button) click(5, 5, c.button);
    else headless_push_bytes(c.keys);
    EXPECT_EQ(wait_for_keypress_or_mouse_butto(), c.want) << c.button;
  }
}

}  // namespace
