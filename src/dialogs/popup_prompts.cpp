#include "dialogs/popup_prompts.h"

#include <algorithm>
#include <cstdlib>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/number_format.h"
#include "dialogs/field_input.h"
#include "dialogs/pulldown.h"
#include "dialogs/value_input.h"
#include "screen/keyboard.h"
#include "screen/message_text.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/diagnostics.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {


}  // namespace

int popup(int menu, int column, int line, int mode) {
  if (menu < 0 || menu >= max_menus) return -1;
  PulldownMenu& m = pulldown[menu];
  const int x = column, y = line;
  const int saved_x = wherex(), saved_y = wherey();
  const int saved_cursor = cursor_status;
  cursoff();
  const int count = menu_option_count(menu);
  if (count == 0) return -1;
  const int last = count - 1;
  int w = 0;
  for (int o = 0; o < count; ++o) w = std::max(w, static_cast<int>(menu_text(m.option_text[o]).size()));
  if (static_cast<int>(m.title.size()) >= w) w = static_cast<int>(m.title.size()) + 4;
  if (m.current_option > last) m.current_option = 0;

  const bool saving = mode != popup_keep_screen && mode != popup_draw_only;
  bool saved = false, saved_keys = false;
  if (saving) {
    saved = save_window(std::max(0, x + 2), std::max(0, y - 2), std::min(80, x + w + 6), std::min(25, y + last + 2)) == 0;
    if (mode == popup_with_key_area) saved_keys = save_window(47, 20, 67, 22) == 0;
  }
  auto give_back = [&] {
    if (saved_keys) rsto_window(47, 20, 67, 22);
    if (saved) rsto_window(std::max(0, x + 2), std::max(0, y - 2), std::min(80, x + w + 6), std::min(25, y + last + 2));
    gotoxy(saved_x, saved_y);
    cursor_status = saved_cursor;
  };

  const int attr = color_on ? 0x40 : 0x70;
  const int hot_attr = color_on ? 0x47 : 0x07;
  const int dimmed_attr = color_on ? 0x43 : 0x70;
  headline_window(x + 2, y - 2, x + w + 4, y + last, attr, m.title, 10);
  auto draw_option = [&](int o, bool highlighted) {
    const std::string text = menu_text(m.option_text[o]);
    const bool dimmed = m.not_available[o];
    const int a = highlighted ? (dimmed ? 0x03 : 0x07) : (dimmed ? dimmed_attr : attr);
    put_string_to_video_buffer(std::string(w + 1, ' '), a, x + 3, y - 1 + o, color_card, 200);
    put_string_to_video_buffer(text, a, x + 3, y - 1 + o, color_card, 200);
    const int hot = m.option_hot[o];
    if (!dimmed && hot < static_cast<int>(text.size()))
      put_string_to_video_buffer(text.substr(hot, 1), highlighted ? (color_on ? 0x03 : 0x07) : hot_attr,
                                 x + 3 + hot, y - 1 + o, color_card, 2);
  };
  for (int o = 0; o < count; ++o) draw_option(o, false);
  if (mode == popup_draw_only) return 0;

  int previous = -1;
  for (;;) {
    if (previous != m.current_option) {
      if (previous >= 0) draw_option(previous, false);
      draw_option(m.current_option, true);
      previous = m.current_option;
    }
    const ModalEvent e = modal_input_step({});
    // A click on the menu bar closes the pop-up like Esc.
    if (e.kind == ModalEventKind::cancel || (e.kind == ModalEventKind::click && e.line == y - 3)) {
      give_back();
      return -1;
    }
    int key = e.key;
    if (e.kind == ModalEventKind::click) {
      const int o = menu_option_at(m, count, y - 1, x + 3, e.line, e.column);
      if (o < 0) continue;
      m.current_option = o;
      key = key_enter;
    }
    const int pick = menu_key(menu, key, last);
    if (pick == menu_key_leave || pick == menu_key_other) {
      give_back();
      return -1;
    }
    if (pick < 0) continue;
    if (previous != pick) {
      if (previous >= 0) draw_option(previous, false);
      draw_option(pick, true);
      previous = pick;
    }
    if (!accept_menu_option(menu, pick)) {
      previous = -1;
      continue;
    }
    give_back();
    return pick;
  }
}

int get_string(std::string& text, int length, int title, int message, int help, int attr) {
  const std::string prompt = get_message(message);
  const int m = static_cast<int>(prompt.size());
  const int x2 = std::min(79, m + length + 24);
  const bool saved = save_window(20, 9, std::min(80, m + length + 26), 12) == 0;
  headline_window(20, 9, x2, 11, attr, title, 10);
  put_message(21, 10, message, attr);
  const int field = 21 + m + 2;
  put_string_to_video_buffer(std::string(text.size() + 1, ' '), 7, field, 10, color_card, 200);
  int r = input(10, field, 7, length, text, help, 0, length, -1, 1, 0);
  if (saved) rsto_window(20, 9, std::min(80, m + length + 26), 12);
  if (r == -1) return -1;
  if (mouse_exist && r < -1) {
    if ((r + 2) % 10 == 0) return -1;
  }
  return 0;
}

namespace {

// The number prompts share their window; `edit` runs the entry and returns its result.
template <typename Edit>
int number_prompt(int x, int y, int attr, int length, int title, int message, Edit edit) {
  const int saved_x = wherex(), saved_y = wherey();
  const std::string prompt = get_message(message);
  const int m = static_cast<int>(prompt.size());
  const int x2 = std::min(79, x + m + length + 3);
  const bool saved = save_window(x, std::max(0, y - 1), std::min(80, x + m + length + 5), std::min(25, y + 2)) == 0;
  headline_window(x, y - 1, x2, y + 1, attr, title, 10);
  put_message(x + 1, y, message, attr);
  const int field = x + 1 + m + 2;
  put_string_to_video_buffer(std::string(length + 1, ' '), 7, field, y, color_card, 200);
  const int r = edit(y, field);
  if (saved) rsto_window(x, std::max(0, y - 1), std::min(80, x + m + length + 5), std::min(25, y + 2));
  gotoxy(saved_x, saved_y);
  return r;
}

bool cancelled(int r) { return r == -1 || (mouse_exist && r < -1 && (r + 2) % 10 == 0); }

}  // namespace

long get_long_in_a_window(int column, int line, int attr, long value, int length, int title, int message) {
  std::string text = std::to_string(value);
  const int r = number_prompt(column, line, attr, length, title, message, [&](int row, int field) {
    int result;
    do result = get_int2(row, field, text, length, 1, 7, 999, 11, length, 1);
    while (result == -2);  // a refused number is typed again
    return result;
  });
  if (cancelled(r)) return -1;
  if (r == wildcard_integer) return 0x8300;
  return std::atol(text.c_str());
}

int get_int_in_a_window(int column, int line, int attr, int value, int length, int title, int message) {
  return static_cast<int>(get_long_in_a_window(column, line, attr, value, length, title, message));
}

double get_real_in_a_window(int column, int line, int attr, double value, int length, int title, int message) {
  std::string text = number_text(value, 0, 1);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (static_cast<int>(text.size()) > length) text.resize(length);
  const int r = number_prompt(column, line, attr, length, title, message, [&](int row, int field) {
    int result;
    do result = get_real(row, field, text, length, 1, 7, -1, 11, length, 1);
    while (result == -2);  // a refused number is typed again
    return result;
  });
  if (cancelled(r)) return -1.0;
  return std::atof(text.c_str());
}
