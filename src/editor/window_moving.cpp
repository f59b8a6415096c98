#include "editor/window_moving.h"

#include <algorithm>
#include <vector>

#include "alerts/help.h"
#include "dialogs/selection_list.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"

namespace {

constexpr int move_help = 472;

// The frame's cells, 0-based inclusive.
struct Frame {
  int left, top, right, bottom;
};

Frame frame_of(const WindowCorners& c) { return {c.x1 - 1, c.y1 - 1, c.x2, c.y2}; }

// The key-help lines over the copy of the screen: two rows from line 22 (0-based).
void show_help_lines(int first, int second) { show_menue_line(22, first, second, 0); }

struct HelpLines {
  std::vector<Cell> saved = gettext(0, 21, 79, 23);
  ~HelpLines() { puttext(0, 21, 79, 23, saved); }
};

// Lets the user move the corner or the window with the arrows; `step`
// checks and applies a change, `draw` shows the current state.
template <typename Step, typename Draw>
int follow_keys(Step step, Draw draw) {
  for (;;) {
    draw();
    flush_screen();
    const int key = getkey();
    switch (key) {
      case key_enter: return 0;
      case key_esc: return -1;
      case key_f1:
      case key_ctrl_f1: give_help2(move_help); break;
      case key_up: if (!step(0, -1)) beep_if_allowed(); break;
      case key_down: if (!step(0, 1)) beep_if_allowed(); break;
      case key_left: if (!step(-1, 0)) beep_if_allowed(); break;
      case key_right: if (!step(1, 0)) beep_if_allowed(); break;
      default: beep_if_allowed(); break;
    }
  }
}

// Follows the pointer while the left button is held; `place` takes the
// pointer's cell. Ends when the button is released.
template <typename Place, typename Draw>
void follow_mouse(int first_column, int first_line, int last_column, int last_line, Place place, Draw draw) {
  set_mouse_window(first_column, first_line, last_column, last_line);
  int column, line, buttons;
  mouse_position(column, line, buttons);
  while (buttons & mouse_left) {
    place(std::clamp(column, first_column, last_column), std::clamp(line, first_line, last_line));
    draw();
    flush_screen();
    if (!wait_input(-1) && !platform_is_open()) break;
    mouse_position(column, line, buttons);
  }
  // Where the button went up counts, also for a terminal that reports no moves.
  int c, l;
  if (mouse_release_info(mouse_left, c, l) > 0) {
    place(std::clamp(c, first_column, last_column), std::clamp(l, first_line, last_line));
    draw();
  }
  reset_mouse_window();
}

}  // namespace

int move_window(int mode, WindowCorners& corners, const ScreenCopy& under, int grab_column, int grab_line) {
  const WindowCorners old = corners;
  const Frame f = frame_of(corners);
  const int width = f.right - f.left + 1, height = f.bottom - f.top + 1;
  const std::vector<Cell> image = gettext(f.left, f.top, f.right, f.bottom);
  HelpLines help;
  // Allowed: columns 1 to 80 and lines 2 to 22, counted from 1.
  const int max_left = xmax - width, min_top = 1, max_top = 21 - (height - 1);
  int left = f.left, top = f.top;
  auto draw = [&] {
    screen_cells = under;
    puttext(left, top, left + width - 1, top + height - 1, image);
    if (mode) show_help_lines(503, 504);
    else show_help_lines(505, 506);
  };
  int result = 0;
  if (mode) {
    result = follow_keys(
        [&](int dx, int dy) {
          const int l = left + dx, t = top + dy;
          if (l < 0 || l > max_left || t < min_top || t > max_top) return false;
          left = l;
          top = t;
          return true;
        },
        draw);
  } else {
    int column, line, buttons;
    mouse_position(column, line, buttons);
    if (grab_column >= 0) {
      column = grab_column;
      line = grab_line;
    }
    const int grab_x = std::clamp(column - f.left, 0, width - 1), grab_y = std::clamp(line - f.top, 0, height - 1);
    follow_mouse(grab_x, min_top + grab_y, max_left + grab_x, max_top + grab_y,
                 [&](int c, int l) {
                   left = c - grab_x;
                   top = l - grab_y;
                 },
                 draw);
  }
  screen_cells = under;
  if (result != 0) {
    corners = old;
    return -1;
  }
  corners = {left + 1, top + 1, left + width - 2 + 1, top + height - 1};
  return 0;
}

int resize_window(int mode, WindowCorners& corners, const ScreenCopy& under, int frame_attr) {
  const WindowCorners old = corners;
  const Frame f = frame_of(corners);
  HelpLines help;
  // The bottom right corner: at least 29 columns right of and 4 lines below
  // the top left one, at most column 79 and line 21 (0-based).
  const int min_right = std::min(79, f.left + 29), min_bottom = std::min(21, f.top + 4);
  int right = std::clamp(f.right, min_right, 79), bottom = std::clamp(f.bottom, min_bottom, 21);
  auto draw = [&] {
    screen_cells = under;
    const int set = gr_mode;
    change_graphic(1);
    window3(f.left, f.top, right, bottom, frame_attr, 1);
    change_graphic(set);
    if (mode) show_help_lines(508, 503);
    else show_help_lines(507, 506);
  };
  int result = 0;
  if (mode) {
    result = follow_keys(
        [&](int dx, int dy) {
          const int r = right + dx, b = bottom + dy;
          if (r < min_right || r > 79 || b < min_bottom || b > 21) return false;
          right = r;
          bottom = b;
          return true;
        },
        draw);
  } else {
    follow_mouse(min_right, min_bottom, 79, 21,
                 [&](int c, int l) {
                   right = c;
                   bottom = l;
                 },
                 draw);
  }
  screen_cells = under;
  if (result != 0) {
    corners = old;
    return -1;
  }
  corners = {old.x1, old.y1, right, bottom};
  return 0;
}
