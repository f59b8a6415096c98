#include "dialogs/pulldown.h"

#include "dialogs/dialogs_hooks.h"

#include <algorithm>
#include <cstdio>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/memory_account.h"
#include "common/string_helpers.h"
#include "screen/keyboard.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/diagnostics.h"
#include "settings/settings.h"
#include "texts/messages.h"


namespace {

struct MenuColours {
  int bar, title, hot, highlighted_title, option, dimmed, highlighted, highlighted_hot, highlighted_dimmed;
};

MenuColours colours() {
  if (color_on) return {0x74, 0x70, 0x74, 0x07, 0x70, 0x73, 0x07, 0x03, 0x03};
  return {0x70, 0x70, 0x07, 0x07, 0x70, 0x70, 0x07, 0x07, 0x03};
}

std::array<int, max_menus>& count_x = dialogs_state.count_x;
std::array<int, max_menus>& opt_maxlength = dialogs_state.opt_maxlength;
std::array<int, 18>& option_line = dialogs_state.option_line;
int& bar_line = dialogs_state.bar_line;

// Text before "&" and the hot position after it.
void split_entry(const std::string& entry, std::string& text, int& hot) {
  const size_t amp = entry.find('&');
  hot = 0;
  if (amp == std::string::npos || amp == 0) {
    text = entry;
    return;
  }
  text = entry.substr(0, amp);
  const std::string digits = entry.substr(amp + 1, 2);
  if (digits.size() == 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
      std::isdigit(static_cast<unsigned char>(digits[1]))) {
    hot = (digits[0] - '0') * 10 + (digits[1] - '0') - 1;
  }
  // A position outside the shown text falls back to the first letter.
  if (hot < 0 || hot + 1 >= static_cast<int>(text.size())) hot = 0;
}

void empty_option(int menu, int option) {
  if (menu < max_menus && option < 18 && !pulldown[menu].option_text[option].empty())
    pulldown[menu].option_text[option].clear();
}


void write_with_hot(const std::string& text, int hot, int column, int line, int attr, int hot_attr) {
  const std::string s = menu_text(text);
  put_string_to_video_buffer(s, attr, column, line, color_card, 200);
  if (hot >= 0 && hot < static_cast<int>(s.size()))
    put_string_to_video_buffer(s.substr(hot, 1), hot_attr, column + hot, line, color_card, 2);
}

bool is_letter_or_digit(int key) { return (key >= 65 && key <= 122) || (key >= '0' && key <= '9'); }

void draw_option(int menu, int option, bool highlighted) {
  const PulldownMenu& m = pulldown[menu];
  const MenuColours c = colours();
  const int column = m.bar_column + 3;
  const int width = opt_maxlength[menu];
  const int line = option_line[option];
  const bool dimmed = m.not_available[option];
  int attr = dimmed ? c.dimmed : c.option;
  int hot_attr = dimmed ? c.dimmed : c.hot;
  if (highlighted) {
    attr = dimmed ? c.highlighted_dimmed : c.highlighted;
    hot_attr = dimmed ? c.highlighted_dimmed : c.highlighted_hot;
  }
  put_string_to_video_buffer(std::string(width + 1, ' '), attr, column, line, color_card, 200);
  write_with_hot(m.option_text[option], m.option_hot[option], column, line, attr, hot_attr);
}

void close_pulldown(int menu) {
  if (system_defaults[12]) {
    for (int l = 1; l <= 17; ++l)
      for (int c = 0; c < xmax; ++c) screen_cells[l * xmax + c] = bg[l * xmax + c];
  } else {
    for (int l = 1; l <= count_x[menu] + 3 && l < ymax; ++l)
      for (int c = 0; c < xmax; ++c) screen_cells[l * xmax + c] = Cell{' ', static_cast<uint8_t>(text_attribute)};
  }
}

int bar_menu_at(int column, bool inclusive_end) {
  for (int m = 0; m < max_pd_menues; ++m) {
    const int len = static_cast<int>(pulldown[m].title.size());
    const int lo = pulldown[m].bar_column, hi = pulldown[m].bar_column + len + (inclusive_end ? 1 : 2);
    if (inclusive_end ? (column >= lo && column <= hi) : (column > lo && column <= hi)) return m;
  }
  return -1;
}

bool& bar_shown = dialogs_state.bar_shown;

}  // namespace

void redraw_menu_bar() {
  if (bar_shown) show_headlines(bar_line, 1);
}

std::string menu_text(const std::string& text) { return text.empty() ? text : text.substr(0, text.size() - 1); }

bool move_menu_option(PulldownMenu& m, int key, int last) {
  if (key == key_up) m.current_option = m.current_option == 0 ? last : m.current_option - 1;
  else if (key == key_down) m.current_option = m.current_option == last ? 0 : m.current_option + 1;
  else if (key == key_home) m.current_option = 0;
  else if (key == key_end) m.current_option = last;
  else return false;
  return true;
}

int menu_option_at(const PulldownMenu& m, int count, int first_line, int text_column, int line, int column) {
  for (int o = 0; o < count; ++o)
    if (line == first_line + o && column >= text_column &&
        column <= text_column + static_cast<int>(menu_text(m.option_text[o]).size()))
      return o;
  return -1;
}

int menu_key(int menu, int key, int last) {
  PulldownMenu& m = pulldown[menu];
  if (key == key_enter || key == key_f2) return m.current_option;
  if (key == key_esc) return menu_key_leave;
  if (move_menu_option(m, key, last)) return menu_key_taken;  // the highlight follows on the next turn
  if (key == key_f1) {
    give_help2(2);
    return menu_key_taken;
  }
  if (key == key_ctrl_f1) {
    special_help(menu, m.current_option);
    return menu_key_taken;
  }
  if (key == 0) return menu_key_taken;
  const int r = key_select(key, menu, last, 0, 1);
  if (r == -2) {
    beep_if_allowed();
    return menu_key_taken;
  }
  if (r < 0) return menu_key_other;
  m.current_option = r;
  return r;
}

bool accept_menu_option(int menu, int option) {
  PulldownMenu& m = pulldown[menu];
  last_menue_headline = menu_text(m.title).substr(0, 29);
  last_menue_option = menu_text(m.option_text[option]).substr(0, 29);
  last_menue_option_number = menu;
  last_function_number = 1;
  m.current_option = option;
  if (m.not_available[option]) {
    critical_error(350, -1);
    return false;
  }
  if (m.password[option] && (!dialogs_hooks.ask_protect_password || dialogs_hooks.ask_protect_password(251) == -1))
    return false;
  return true;
}

int menu_option_count(int menu) {
  int n = 0;
  while (n < 18 && !pulldown[menu].option_text[n].empty()) ++n;
  return n;
}

int read_options() {
  FILE* f = existfile(message_file(options)) ? file_open(message_file(options), "r", 0) : nullptr;
  if (!f) error_stop(3);
  if (!memory_reserve(static_cast<long>(max_menus) * 400)) error_stop(5);
  for (auto& m : pulldown) m = PulldownMenu{};
  std::string entry;
  int menu = 0, option = -1;  // -1: the next entry is the title
  while (read_config_file_entry(f, entry) == 1) {
    if (entry.find('#') != std::string::npos) {
      ++menu;
      option = -1;
      if (menu > 80) {
        file_close(f, 0);
        error_stop(4);
      }
      continue;
    }
    if (option >= 0 && menu == 1 && entry.rfind("Angebot", 0) == 0) continue;
    std::string text;
    int hot = 0;
    split_entry(entry, text, hot);
    PulldownMenu& m = pulldown[menu];
    if (option < 0) {
      m.title = text;
      m.title_hot = hot;
      option = 0;
      continue;
    }
    if (option >= 18) continue;
    m.option_text[option] = text;
    m.option_hot[option] = hot;
    const size_t dollar = entry.find('$');
    if (dollar != std::string::npos && dollar + 1 < entry.size()) {
      const char flag = entry[dollar + 1];
      if (flag == 'P' || flag == 'p') m.password[option] = 1;
      if (flag == 'N' || flag == 'n') m.not_available[option] = 1;
    }
    ++option;
  }
  file_close(f, 0);

  // Options other programs of VOQ offer that this one does not.
  empty_option(0, 8);
  empty_option(0, 9);
  empty_option(1, 4);
  empty_option(1, 5);
  empty_option(1, 6);
  empty_option(3, 0);
  empty_option(4, 12);
  empty_option(6, 9);
  empty_option(13, 5);
  empty_option(20, 15);
  empty_option(43, 10);
  pulldown[47].not_available[7] = 1;
  for (int o = 0; o < 18; ++o)
    if (pulldown[19].option_text[o].rfind("St\x81" "ckl", 0) == 0) {
      pulldown[19].not_available[o] = 1;
      break;
    }
  return 0;
}

void init_pulldown_first_time() {
  count_x.fill(0);
  opt_maxlength.fill(0);
}

void set_max_pd_menues() { max_pd_menues = 2; }

void show_headlines(int line, int keep_cursor) {
  if (!keep_cursor) cursoff();
  const MenuColours c = colours();
  int column = 1;
  for (int m = 0; m < max_pd_menues; ++m) {
    PulldownMenu& menu = pulldown[m];
    menu.bar_column = column;
    write_with_hot(menu.title, menu.title_hot, column + 3, line, c.title, c.hot);
    column += static_cast<int>(menu.title.size()) + 2;
  }
  if (key_record || key_play)
    put_string_to_video_buffer(get_message(378).substr(0, 5), color_on ? 0x74 : 0x70, 74, 0, color_card, 6);
}

void invert_headline(int menu, int line) {
  show_headlines(line, 1);
  const MenuColours c = colours();
  const PulldownMenu& m = pulldown[menu];
  put_string_to_video_buffer(menu_text(m.title), c.highlighted_title, m.bar_column + 3, line, color_card, 200);
}

int key_select(int key, int menu, int last_option, int kind, int keep) {
  if (!is_letter_or_digit(key)) {
    hot_key(key, keep);
    return -3;
  }
  const unsigned char wanted = upcase(static_cast<unsigned char>(key));
  if (kind == 2) {
    for (int m = 0; m < max_pd_menues; ++m) {
      const std::string s = menu_text(pulldown[m].title);
      const int hot = pulldown[m].title_hot;
      if (hot < static_cast<int>(s.size()) && upcase(static_cast<unsigned char>(s[hot])) == wanted) return m;
    }
    return -2;
  }
  for (int o = 0; o <= last_option && o < 18; ++o) {
    const std::string s = menu_text(pulldown[menu].option_text[o]);
    const int hot = pulldown[menu].option_hot[o];
    if (hot < static_cast<int>(s.size()) && upcase(static_cast<unsigned char>(s[hot])) == wanted) return o;
  }
  return -2;
}

int pulldwn(int menu, int bar_column, int first_line, int keep_cursor, int /*mode*/) {
  if (bar_column > xmax - 14 || first_line > ymax - 10 || bar_column < 0 || first_line < 0) {
    if (show_error) {
      alertbox(0, make_bell, 18, message_wait, 1, 0);
      return -1;
    }
    return -2;
  }
  if (!keep_cursor) cursoff();
  if (gr_mode == 1) change_graphic(2);
  PulldownMenu& m = pulldown[menu];
  const int count = menu_option_count(menu);
  if (count == 0) return -1;
  const int last = count - 1;
  count_x[menu] = last;
  int longest = 0;
  for (int o = 0; o < count; ++o) longest = std::max(longest, static_cast<int>(menu_text(m.option_text[o]).size()));
  opt_maxlength[menu] = longest;
  if (m.current_option > last) m.current_option = 0;

  const MenuColours c = colours();
  window3(bar_column + 2, first_line - 2, bar_column + longest + 4, first_line + last, 0x70, 11);
  for (int o = 0; o < count; ++o) {
    option_line[o] = first_line - 1 + o;
    draw_option(menu, o, false);
  }
  (void)c;

  if (!use_which_formgen_file.empty()) {
    draw_option(menu, m.current_option, true);
    if (dialogs_hooks.open_form_editor) dialogs_hooks.open_form_editor(1);
    use_which_formgen_file.clear();
  }

  int previous = -1;
  for (;;) {
    if (previous != m.current_option) {
      if (previous >= 0) draw_option(menu, previous, false);
      draw_option(menu, m.current_option, true);
      previous = m.current_option;
    }
    const ModalEvent e = modal_input_step({.base_line = BaseLineClicks::as_keys});
    if (e.kind == ModalEventKind::cancel) return -1;
    int key = e.key;
    if (e.kind == ModalEventKind::click) {
      if (e.line == bar_line) {
        const int other = bar_menu_at(e.column, true);
        if (other >= 0 && other != menu) {
          close_pulldown(menu);
          return 100 + other;
        }
        continue;
      }
      const int o = menu_option_at(m, count, first_line - 1, bar_column + 3, e.line, e.column);
      if (o < 0) continue;
      m.current_option = o;
      key = key_enter;
    }
    if (key == key_left || key == key_right) {
      close_pulldown(menu);
      return key == key_left ? 98 : 99;
    }
    const int pick = menu_key(menu, key, last);
    if (pick == menu_key_leave) return -1;
    if (pick < 0) continue;  // a key other than a letter stays with the open menu
    if (previous != pick) {
      draw_option(menu, previous, false);
      draw_option(menu, pick, true);
      previous = pick;
    }

    if (!accept_menu_option(menu, pick)) {
      previous = -1;  // a box covered the menu: draw the highlight again
      continue;
    }
    return pick;
  }
}

int pd_manager(int line, int keep_cursor, int /*mode*/) {
  bar_line = line;
  bar_shown = true;
  const MenuColours c = colours();
  put_string_to_video_buffer(std::string(80, ' '), c.bar, 0, line, color_card, 81);
  invert_headline(pd_count, line);
  set_actual_date();
  set_actual_time();
  first = 0;
  bool open = false;
  if (!use_which_formgen_file.empty()) {
    pd_count = 1;
    last_pd_count = 157;
  }
  if (last_pd_count == 157) {
    last_pd_count = 0;
    open = true;
  }

  for (;;) {
    if (!open) {
      invert_headline(pd_count, line);
      int key = 0;
      for (;;) {
        const ModalEvent e = modal_input_step({.base_line = BaseLineClicks::as_keys});
        if (e.kind == ModalEventKind::key) {
          key = e.key;
          break;
        }
        if (e.kind == ModalEventKind::cancel) {
          key = key_esc;
          break;
        }
        if (e.line == line) {
          const int m = bar_menu_at(e.column, false);
          if (m >= 0) pd_count = m;
          open = true;
          break;
        }
      }
      if (!open) {
        if (key == key_enter || key == key_f2) {
          open = true;
        } else if (key == key_esc) {
          last_pd_count = 255;
          return -1;
        } else if (key == key_f1) {
          give_help2(2);
        } else if (key == key_left) {
          pd_count = pd_count == 0 ? max_pd_menues - 1 : pd_count - 1;
        } else if (key == key_right) {
          pd_count = pd_count == max_pd_menues - 1 ? 0 : pd_count + 1;
        } else if (key == key_home) {
          pd_count = 0;
        } else if (key == key_end) {
          pd_count = max_pd_menues - 1;
        } else if (key != 0) {
          const int r = key_select(key, 0, 0, 2, keep_cursor);
          if (r >= 0) {
            pd_count = r;
            open = true;
          } else if (r == -3) {
            show_headlines(line, 1);
          }
        }
        if (!open) continue;
      }
    }

    // The pull-down of the selected menu.
    invert_headline(pd_count, line);
    const int r = pulldwn(pd_count, pulldown[pd_count].bar_column, line + 3, keep_cursor, 0);
    if (r == 98) {
      pd_count = pd_count == 0 ? max_pd_menues - 1 : pd_count - 1;
    } else if (r == 99) {
      pd_count = pd_count == max_pd_menues - 1 ? 0 : pd_count + 1;
    } else if (r >= 0 && r <= 17) {
      return pd_count * 100 + r;
    } else if (r >= 100) {
      pd_count = r - 100;
    } else {
      last_pd_count = 0;
      return -1;
    }
    open = true;
  }
}
