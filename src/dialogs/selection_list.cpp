/*
 * Shows scrolling lists in a window, a small picker of up to twenty lines, and the key-help rows.
 * The two universal entry points turn a mode into a ModeInfo and hand over to list_engine, which
 * repeats one round until an answer is set: bring the cursor into range, draw, read an event, act
 * on it. The highlighted entry is top + row, with top the first visible entry and row 0 to 14.
 * Screen areas are saved before drawing and put back at the end, and the index chosen stays in the
 * shared dialog state.
 */
#include "dialogs/selection_list.h"

#include <algorithm>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/string_helpers.h"
#include "dialogs/dialogs_hooks.h"
#include "dialogs/question_box.h"
#include "platform/keys.h"
#include "screen/keyboard.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"


namespace {

constexpr int rows_shown = 15;

// The help lines are message numbers for the bottom rows, help_entry the topic for F1. With
// esc_asks a question comes before Esc leaves; with index_result a choice returns the entry's
// index, otherwise 0.
struct ModeInfo {
  int help_line1, help_line2, help_entry;
  bool esc_asks;
  bool index_result;
};

ModeInfo mode_info2(int mode) {
  switch (mode) {
    case 7: return {514, 548, 5300, false, false};
    case 11: return {514, 558, 50, false, true};
    case 99: return {514, 0, 50, true, true};
    default: return {514, 0, 50, false, true};
  }
}

// Esc asks unless the mode is in the second list. Modes 17 and 25 are not in it, so the info set
// for them stays whole.
ModeInfo mode_info3(int mode) {
  ModeInfo info{514, 0, 50, true, mode != 7};
  if (mode == 17 || mode == 25) info = {534, 561, 90, true, true};
  if ((mode >= 7 && mode <= 12) || mode == 14 || mode == 16 || mode == 26) info.esc_asks = false;
  return info;
}

unsigned char upper_first(const std::string& s) { return s.empty() ? 0 : upcase(static_cast<unsigned char>(s[0])); }

// The keys that move the highlight; a page down past the end is taken as
// End. Returns the key, End for such a page down.
int move_in_list(int key, int& top, int& row, int count) {
  const int current = top + row;
  if (key == key_down) {
    if (current + 1 < count) {
      if (row < rows_shown - 1) ++row;
      else ++top;
    }
  } else if (key == key_up) {
    if (row > 0) --row;
    else if (top > 0) --top;
  } else if (key == key_pgdn || key == key_ctrl_pgdn) {
    // Moves only while the new top lies before the last entry, otherwise the key turns into End
    // and is carried out below. With 40 entries, top 20 goes to 35 and shows the last five; top 24
    // would reach 39, so End gives top 25, row 14.
    const int step = key == key_pgdn ? 15 : 100;
    if (top + step < count - 1) {
      top += step;
      row = 0;
    } else {
      key = key_end;
    }
  } else if (key == key_pgup) {
    // Goes back 14, not 15, so the old top line stays in view as the last row: top 20 becomes 6,
    // showing entries 6 to 20.
    top = top < 14 ? 0 : top - 14;
    row = 0;
  } else if (key == key_ctrl_pgup) {
    top = top > 100 ? top - 100 : 0;
    row = 0;
  }
  if (key == key_home) {
    top = row = 0;
  } else if (key == key_end) {
    if (count >= rows_shown) {
      top = count - rows_shown;
      row = rows_shown - 1;
    } else {
      top = 0;
      // A list of five ends on row 4; the max keeps an empty list on row 0 instead of -1.
      row = std::max(0, count - 1);
    }
  }
  return key;
}

int list_engine(int x, int y, int width, std::vector<std::string>& entries, int count, int list_attr,
                int frame_attr, std::string& result, int mode, const std::string& headline, const std::string& header,
                const ModeInfo& info, std::vector<std::string>* editable) {
  if (!color_on) list_attr = frame_attr = 0x70;
  // The drawing and the search read entries at each index below count, so count must not exceed
  // the vector.
  count = std::min<int>(count, static_cast<int>(entries.size()));
  width = std::max(width, static_cast<int>(get_headline(99).size()) + 5);
  // A header takes two rows above y, its text and a line. The window grows upward and the entries
  // keep their rows.
  const int extra = header.empty() ? 0 : 2;
  const int wy = y - extra;
  const int x2 = std::min(79, x + width + 3), y2 = y + 16;
  const bool saved_area = save_window(std::max(0, x), std::max(0, wy), std::min(80, x + width + 5), std::min(25, y + 17)) == 0;
  const bool saved_keys = save_window(0, 22, 79, 24) == 0;
  headline_window(x, wy, x2, y2, frame_attr, headline, 0);
  if (!header.empty()) {
    put_string_to_video_buffer(header, frame_attr, x + 2, wy + 1, color_card, width + 1);
    line2(wy + 2, x, x2, frame_attr, 0);
  }
  show_menue_line(22, info.help_line1, info.help_line2, 0);
  if (mouse_exist) show_scrollbars(x2 + 1, y - 1, y2 + 1);

  int top = 0, row = 0, answer = -1;
  bool done = false;
  // Cleared first, so that leaving without a choice does not keep the index from an earlier list.
  last_list_index = -1;
  // Runs before each drawing because a drag of the marker sets top alone: top may be negative, or
  // row may point past the last entry.
  auto clamp_cursor = [&] {
    if (count <= 0) {
      top = row = 0;
      return;
    }
    top = std::clamp(top, 0, std::max(0, count - 1));
    row = std::clamp(row, 0, std::min(rows_shown - 1, count - 1 - top));
  };
  auto draw = [&] {
    for (int i = 0; i < rows_shown; ++i) {
      const int k = top + i;
      // As much of an entry as the window is wide (the catalogue's entries are longer than 39).
      std::string text = k < count ? entries[k] : std::string();
      text.resize(width + 1, ' ');
      put_string_to_video_buffer(text, (i == row && k < count) ? 0x07 : list_attr, x + 2, y + 1 + i, color_card,
                                 width + 2);
    }
    const std::string pos = " " + std::to_string(count ? top + row + 1 : 0) + " " + get_message(75) + " " +
                            std::to_string(count) + " ";
    // Blanks the place of the position text with the frame's line first, since that text changes
    // length and a shorter one would leave remains of the longer.
    const int from = std::max(x + 1, x + width - 13);
    put_string_to_video_buffer(std::string(std::max(0, x2 - from), static_cast<char>(ws)), frame_attr, from, y2,
                               color_card, 80);
    put_string_to_video_buffer(pos, color_on ? 0x31 : 0x70, std::max(x + 1, x2 - static_cast<int>(pos.size())), y2,
                               color_card, 80);
    if (mouse_exist && count > 0) show_marker(x2 + 1, y - 1, y2 + 1, top + row, count - 1);
  };
  auto choose = [&](int k) {
    // Clicks on the blank rows below a short list, and Enter on an empty one, end here and the
    // list stays open.
    if (k < 0 || k >= count) return;
    result = entries[k];
    last_list_index = k;
    answer = info.index_result ? k : 0;
    done = true;
  };
  // The next entry after the top row that begins with the letter, round to
  // the first: the lists are not all sorted (the catalogue keeps its order).
  auto search = [&](int key) {
    const unsigned char wanted = upcase(static_cast<unsigned char>(key));
    for (int i = 1; i <= count; ++i) {
      // With 5 entries and top 3 the order is 4, 0, 1, 2, 3, so the top row itself comes last. A
      // hit becomes the top row, and the same letter pressed again moves on to the next match.
      // With no entries the loop does not run, which keeps the modulo from dividing by zero.
      const int k = (top + i) % count;
      if (upper_first(entries[k]) == wanted) {
        top = k;
        row = 0;
        return;
      }
    }
  };

  while (!done) {
    clamp_cursor();
    draw();
    // The right button comes back from the scroll bar's reading as Esc.
    const ModalEvent e = modal_input_step({.right_cancels = false});
    int key = e.key;
    if (e.kind == ModalEventKind::click) {
      const int l = e.line, c = e.column;
      if (e.buttons == 1 && l >= y + 1 && l <= y + rows_shown && c >= x + 2 && c <= x + width + 2) {
        // A left click on an entry chooses it at once, without highlighting it first.
        choose(top + l - y - 1);
        continue;
      }
      const int r = check_mouse_scroll_click(e.code, x, x2, y - 1, y2 + 1, rows_shown, -1);
      if (r == key_esc || r == key_up || r == key_down || r == key_pgup || r == key_pgdn || r == key_f1 ||
          r == key_ctrl_f1 || r == key_alt_x) {
        key = r;
      } else if (r == e.code && count > 0) {
        // A drag of the marker: the list follows in steps of a thirteenth.
        const int step = std::max(1, count / 13);
        // With 130 entries a step is 10, so the marker at line y + 5 gives top 30; the upper bound
        // 115 keeps the last page full. Lines above y + 2 give a negative top, which clamp_cursor
        // lifts to 0 in the next round.
        top = std::min(std::max(0, count - rows_shown), (l - (y + 2)) * step);
        continue;
      } else {
        continue;
      }
    }
    // Taken before the key moves anything; Enter and Ctrl+E leave the highlight alone, so for them
    // it is still the highlighted entry.
    const int current = top + row;
    key = move_in_list(key, top, row, count);
    if (key == key_enter) {
      choose(current);
    } else if (key == key_esc) {
      // The question starts on its left button, so Enter alone keeps the list open; only answer 1
      // leaves.
      if (!info.esc_asks || ask_really2(59, 260, 0, -1) == 1) {
        result.clear();
        answer = -1;
        done = true;
      }
    } else if (key == key_f2) {
      // F2 returns 0 with an empty result, while choosing the first entry returns 0 with that
      // entry's text.
      result.clear();
      answer = 0;
      done = true;
    } else if (key == key_f1 || key == key_ctrl_f1) {
      give_help2(info.help_entry);
    } else if (key == key_alt_f1) {
      show_help_index();
    } else if (key == key_alt_m) {
      hot_key(key, 1);
    } else if (key == key_alt_x) {
      hot_key(key, 1);
    } else if (key == key_ctrl_e && mode == 7 && editable && current < count &&
               current < static_cast<int>(editable->size())) {
      // The full lines and the shown entries share one index. After an edit that returns 0 the
      // shown entry is cut anew from the full line; without an edit hook r is -1 and nothing
      // changes.
      std::string& line = (*editable)[current];
      const int r = dialogs_hooks.edit_list_entry
                        ? dialogs_hooks.edit_list_entry(y + 1 + row, x + 2, color_on ? 0x0E : 0x70, line)
                        : -1;
      if (r == 0) entries[current] = line.substr(0, 39);
    } else if ((key >= 'a' && key <= 'z') || (key >= 0x7A && key <= 0xFF)) {
      search(key);
    }
  }
  // Restored in the reverse order of saving, with the same corners as above.
  if (saved_keys) rsto_window(0, 22, 79, 24);
  if (saved_area) rsto_window(std::max(0, x), std::max(0, wy), std::min(80, x + width + 5), std::min(25, y + 17));
  return answer;
}

}  // namespace

int select_universal_entry2(int x, int y, int width, std::vector<std::string>& entries, int count, int list_attr,
                            int frame_attr, std::string& result, const std::string&, int mode, int headline, int,
                            std::vector<std::string>* editable) {
  const std::string title = get_headline(headline == -1 ? 285 : headline);
  return list_engine(x, y, width, entries, count, list_attr, frame_attr, result, mode, title, std::string(),
                     mode_info2(mode), editable);
}

int select_universal_entry3(int x, int y, int width, std::vector<std::string>& entries, int count, int list_attr,
                            int frame_attr, std::string& result, const std::string&, int mode,
                            const std::string& headline, int, const std::string& header) {
  // Without editable lines Ctrl+E has no effect in these lists.
  return list_engine(x, y, width, entries, count, list_attr, frame_attr, result, mode, headline, header,
                     mode_info3(mode), nullptr);
}

int select_mask_entry(int last, int width, int headline, const std::vector<std::string>& lines) {
  last = std::min(last, static_cast<int>(lines.size()) - 1);
  if (last < 0) return -1;
  last = std::min(last, 19);  // what fits between the menu bar and the key-help lines
  // Centres the box. Five lines (last 4) of width 20 give x1 29, x2 51, y1 9 and y2 15, with the
  // texts on rows 10 to 14.
  const int x1 = std::max(0, (80 - width - 2) / 2), y1 = std::max(1, (23 - last) / 2);
  const int x2 = std::min(77, x1 + width + 2), y2 = y1 + last + 2;
  const bool saved = save_window(x1, y1, std::min(80, x2 + 2), std::min(25, y2 + 1)) == 0;
  const bool saved_keys = save_window(0, 22, 79, 24) == 0;
  const int frame_attr = color_on ? 0x70 : 0x70;
  headline_window(x1, y1, x2, y2, frame_attr, headline, 10);
  show_menue_line(22, 514, 515, 0);
  int current = 0, answer = 0;
  // 0 means no answer yet, which is why the numbers returned start at 1.
  while (answer == 0) {
    for (int i = 0; i <= last; ++i) {
      std::string text = lines[i].substr(0, width);
      text.resize(width, ' ');
      put_string_to_video_buffer(text, i == current ? 0x07 : special_color_2, x1 + 1, y1 + 1 + i, color_card, width + 1);
    }
    if (mouse_exist && last > 2) show_marker(x2 + 1, y1 - 1, y2 + 1, current, last);
    // Alt+X on the bottom line means nothing here.
    const ModalEvent e = modal_input_step(
        {.base_line = BaseLineClicks::handled, .alt_x_hot_key = false, .help = [] { give_help2(473); }});
    if (e.kind == ModalEventKind::cancel) {
      answer = -1;
      break;
    }
    if (e.kind == ModalEventKind::handled) continue;
    if (e.kind == ModalEventKind::click) {
      // The first text stands on y1 + 1, so the difference is already the 1-based number. The
      // column is not looked at.
      if (e.line >= y1 + 1 && e.line <= y1 + 1 + last) answer = e.line - y1;
      continue;
    }
    const int key = e.key;
    if (key == key_down) current = std::min(last, current + 1);
    else if (key == key_up) current = std::max(0, current - 1);
    else if (key == key_home || key == key_ctrl_home) current = 0;
    else if (key == key_end || key == key_ctrl_end) current = last;
    else if (key == key_enter) answer = current + 1;
    else if (key == key_esc) answer = -1;
    else if (key == key_f1 || key == key_ctrl_f1) give_help2(473);
    else if (key == key_alt_x) hot_key(key, 1);
  }
  if (saved_keys) rsto_window(0, 22, 79, 24);
  if (saved) rsto_window(x1, y1, std::min(80, x2 + 2), std::min(25, y2 + 1));
  return answer;
}

void show_menue_line(int row, int first, int second, int third) {
  // Kept in the shared dialog state as the row where the key help now stands.
  menue_line = row;
  const int saved_x = wherex(), saved_y = wherey();
  const int attr = vga_mono ? 0x34 : (color_on ? 0x30 : 0x07);
  const int bar_attr = vga_mono ? 0x3F : (color_on ? 0x34 : 0x0E);
  auto write_row = [&](int r, int number) {
    if (r < 0 || r >= ymax) return;
    // A number of 0 or less writes 80 blanks, so the first two rows are overwritten even when they
    // have no text.
    std::string text = number > 0 ? get_message(number) : std::string();
    text.resize(80, ' ');
    for (int c = 0; c < 80; ++c) {
      const uint8_t ch = static_cast<uint8_t>(text[c]);
      // 0xB3 is the vertical bar in CP437; it gets its own colour to set the keys apart.
      screen_cells[r * xmax + c] = Cell{ch, static_cast<uint8_t>(ch == 0xB3 ? bar_attr : attr)};
    }
  };
  write_row(row, first);
  write_row(row + 1, second);
  // The third row lies above the other two and is left untouched when no message is given.
  if (third > 0) write_row(row - 1, third);
  gotoxy(saved_x, saved_y);
}
