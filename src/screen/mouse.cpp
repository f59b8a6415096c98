#include "screen/mouse.h"

#include "frame/defaults.h"
#include "platform/platform.h"
#include "screen/keyboard.h"

int mouse_delay = 180;
int mouse_blink = 1;

namespace {

int code_of(int column, int line, int buttons) { return (line + 2) * 1000 + column * 10 + buttons; }

}  // namespace

int mouse_detect() {
  mouse_exist = mouse_present() ? 1 : 0;
  return mouse_exist;
}

void show_mouse_cursor() { mouse_show(); }
void hide_mouse_cursor() { mouse_hide(); }

void set_mouse_window(int first_column, int first_line, int last_column, int last_line) {
  mouse_confine(first_column, first_line, last_column, last_line);
}

void reset_mouse_window() { mouse_confine(0, 0, 79, 24); }

int go_with_mouse2() {
  key_waiting();  // takes in what the mouse did so far
  int column, line, buttons;
  mouse_position(column, line, buttons);
  const int b = (buttons & mouse_left ? 1 : 0) | (buttons & mouse_right ? 2 : 0);
  return code_of(column, line, b);
}

int go_with_mouse(int mode) {
  show_mouse_cursor();
  int result = -1;
  for (;;) {
    if (key_waiting()) break;
    int column, line;
    const int left = mouse_press_info(mouse_left, column, line);
    int rc = column, rl = line;
    const int right = left ? 0 : mouse_press_info(mouse_right, rc, rl);
    if (left || right) {
      const int button = left ? mouse_left : mouse_right;
      const int click_column = left ? column : rc, click_line = left ? line : rl;
      // Reported only once the button is up again; meanwhile the pointer stays in its cell.
      set_mouse_window(click_column, click_line, click_column, click_line);
      int held_column, held_line, buttons;
      mouse_position(held_column, held_line, buttons);
      while (buttons & button) {
        if (!wait_input(-1) && !platform_is_open()) break;
        mouse_position(held_column, held_line, buttons);
      }
      int c, l;
      mouse_release_info(button, c, l);
      reset_mouse_window();
      result = code_of(click_column, click_line, left ? 1 : 2);
      if (left) delay_ms(mouse_delay);
      break;
    }
    if (mode != 0) {
      result = go_with_mouse2();
      break;
    }
    if (!wait_input(-1) && !platform_is_open()) break;
  }
  hide_mouse_cursor();
  return result;
}

int check_mouse_base_line_click(int code) {
  if (code < 0 || mouse_code_line(code) != 24) return 0;
  const int column = mouse_code_column(code);
  const int buttons = mouse_code_buttons(code);
  int key = 0;
  if (column <= 3) key = key_f1;
  else if (column <= 12) key = key_ctrl_f1;
  else if (column >= 22 && column <= 26) key = key_esc;
  else if (column >= 54 && column <= 69) key = key_alt_x;
  if (key == 0) return 0;
  return (buttons << 16) | key;
}
