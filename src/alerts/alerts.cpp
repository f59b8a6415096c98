#include "alerts/alerts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "alerts/alerts_hooks.h"
#include "common/atomic_file.h"
#include "common/config_entries.h"
#include "common/cp437.h"
#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/diagnostics.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

constexpr int record_length = 13;  // "offset    " + '@' + CR LF
constexpr size_t max_display_lines = 20;
// Longer display lines would push the box off the screen.
constexpr size_t max_display_width = 66;

struct BoxColours {
  int frame, text, button, focused, hot, title;
};

BoxColours box_colours() {
  if (color_on) return {0x7F, 0x70, 0x17, 0x1F, 0x1E, vga_mono ? 0x70 : 0x74};
  return {0x0F, 0x07, 0x70, 0xF0, 0x07, 0x0F};
}

std::string error_file() { return message_file(error_base_file); }
std::string index_file() { return message_file(error_index_file); }

// Record k (from 0) of the index: the offset it holds, or -1 when it is
// missing or not as create_error_file_index writes it.
long index_record(FILE* index, long k) {
  char record[record_length];
  if (std::fseek(index, k * record_length, SEEK_SET) != 0 ||
      std::fread(record, 1, record_length, index) != static_cast<size_t>(record_length))
    return -1;
  if (record[10] != '@' || record[11] != '\r' || record[12] != '\n') return -1;
  long offset = 0;
  int i = 0;
  for (; i < 10 && record[i] >= '0' && record[i] <= '9'; ++i) offset = offset * 10 + (record[i] - '0');
  if (i == 0) return -1;
  for (; i < 10; ++i)
    if (record[i] != ' ') return -1;
  return offset;
}

long file_size(FILE* f) { return std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1; }

// The offset of line `number` through the index, when the index fits the
// error file: whole records, the first one 0, the last one the length of
// the error file, and the record asked for at the start of a line that ends
// where the next record says. A number without a record gives 0 (error 1).
bool indexed_offset(int number, long& offset) {
  FILE* index = file_open(index_file(), "rb", 0);
  if (!index) return false;
  FILE* errors = file_open(error_file(), "rb", 0);
  if (!errors) {
    file_close(index, 0);
    return false;
  }
  const bool fits = [&] {
    const long index_size = file_size(index), error_size = file_size(errors);
    if (index_size <= 0 || error_size < 0 || index_size % record_length != 0) return false;
    const long records = index_size / record_length;
    if (index_record(index, 0) != 0 || index_record(index, records - 1) != error_size) return false;
    offset = 0;
    if (number < 1 || number > records) return true;
    offset = index_record(index, number - 1);
    if (number == records) return offset == error_size;
    const long next = index_record(index, number);
    if (offset < 0 || next < offset || next > error_size) return false;
    if (std::fseek(errors, offset > 0 ? offset - 1 : 0, SEEK_SET) != 0) return false;
    if (offset > 0 && std::fgetc(errors) != '\n') return false;
    long position = offset;
    for (int c; position < next && (c = std::fgetc(errors)) != EOF;) {
      ++position;
      if (c == '\n') return position == next;
    }
    return position == next && next == error_size;  // a last line without a line end
  }();
  file_close(errors, 0);
  file_close(index, 0);
  return fits;
}

// No usable index (a read-only installation): count the lines.
long counted_offset(int number) {
  FILE* e = file_open(error_file(), "rb", 0);
  if (!e) return 0;
  long offset = 0;
  int line = 1, c;
  while (line < number && (c = std::fgetc(e)) != EOF)
    if (c == '\n') {
      ++line;
      offset = std::ftell(e);
    }
  file_close(e, 0);
  return line == number ? offset : 0;
}

// The byte offset of line `number` of the error file. A missing index, or
// one that does not fit the error file (left over from another error file,
// cut short, changed), is built again first.
long error_offset(int number) {
  long offset = 0;
  if (indexed_offset(number, offset)) return offset;
  create_error_file_index();
  if (indexed_offset(number, offset)) return offset;
  return counted_offset(number);
}

std::string read_error_entry(long offset) {
  FILE* f = file_open(error_file(), "r", 0);
  if (!f) return {};
  std::string entry;
  if (std::fseek(f, offset, SEEK_SET) == 0) read_config_file_entry(f, entry);
  file_close(f, 0);
  return entry;
}

void draw_box_button(int column, int row, const std::string& text, bool focused, const BoxColours& c) {
  const int attr = focused ? c.focused : c.button;
  put_string_to_video_buffer("  " + text + "  ", attr, column - 2, row, color_card, 200);
  if (!text.empty()) put_string_to_video_buffer(text.substr(0, 1), focused ? c.focused : c.hot, column, row, 1, 2);
  if (color_on) {
    put_string_to_video_buffer(std::string(text.size() + 4, '\xDF'), c.text, column - 1, row + 1, 1, 200);
    put_string_to_video_buffer("\xDC", c.text, column + static_cast<int>(text.size()) + 2, row, 1, 2);
  }
}

bool on_button(int code, int column, int row, const std::string& text) {
  const int l = mouse_code_line(code), x = mouse_code_column(code);
  return l == row && x >= column - 2 && x <= column + static_cast<int>(text.size()) + 1;
}

// The help viewer is reached through the hook: help itself reports its
// failures in this box.
void show_help_for(int help) {
  if (alerts_hooks.open_help) alerts_hooks.open_help(help > 1 ? help : 477);
}

}  // namespace

std::vector<std::string> error_display_lines(const std::string& entry, bool& title) {
  std::string text = entry;
  const size_t end = text.find("\x15\x15");
  if (end != std::string::npos) text.resize(end);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find('@', start);
    lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  title = false;
  if (!lines.empty() && lines[0].find(']') != std::string::npos) {
    lines[0].pop_back();
    lines.insert(lines.begin() + 1, std::string());
    title = true;
  }
  if (lines.size() > max_display_lines) lines.resize(max_display_lines);
  for (auto& l : lines)
    if (l.size() > max_display_width) l.resize(max_display_width);
  return lines;
}

int create_error_file_index() {
  if (!existfile(error_file())) {
    alertbox(16, make_bell, 18, message_wait, 1, 0);
    return -1;
  }
  // The notice stands on the bottom line while the index is built; the line
  // is given back afterwards as it was.
  const std::vector<Cell> bottom = gettext(0, 24, 79, 24);
  base_line_message(1002);
  platform_flush();
  // The index is made in memory and put in place whole: a run stopped
  // meanwhile leaves the old file, never half of a new one.
  std::string index;
  auto add_record = [&](long offset) {
    char record[32];
    std::snprintf(record, sizeof record, "%-10ld@\r\n", offset);
    index.append(record, record_length);
  };
  bool read_whole = false;
  if (FILE* in = file_open(error_file(), "rb", 0)) {
    add_record(0);
    long position = 0;
    bool pending = false;
    for (int c; (c = std::fgetc(in)) != EOF;) {
      ++position;
      pending = true;
      if (c == '\n') {
        add_record(position);
        pending = false;
      }
    }
    if (pending) add_record(position);  // a last line without a line end
    read_whole = !std::ferror(in);
    file_close(in, 0);
  }
  // Not written (a read-only installation): the texts are found by counting lines.
  if (read_whole) write_file_atomically(index_file(), index);
  puttext(0, 24, 79, 24, bottom);
  return 0;
}

namespace {

// Without a screen the error goes to stderr with its text on one line.
void report_error_in_batch(int number, const std::vector<std::string>& detail) {
  std::string text = "Fehler " + std::to_string(number);
  if (existfile(error_file())) {
    bool title = false;
    for (const auto& l : error_display_lines(read_error_entry(error_offset(number)), title))
      if (!l.empty()) text += (text.back() == ':' ? " " : ": ") + l;
  }
  for (const auto& l : detail)
    if (!l.empty()) text += (text.back() == ':' ? " " : ": ") + l;
  std::fputs((cp437_text_to_utf8(text) + "\n").c_str(), stderr);
}

// A timed error box counts the seconds down on its button and goes by
// itself; a key ends it early (and is the result), so do a right click and
// a click on the button (-1).
int wait_for_timed_box(int x2, int y2, const BoxColours& c) {
  const std::string text6 = get_message(6);
  const uint64_t start = clock_ms();
  int shown = -1;
  for (;;) {
    const int tenths = static_cast<int>((clock_ms() - start) / 100);
    if (tenths >= message_wait2) return -1;
    const int remaining = message_wait2 / 10 - tenths / 10;
    if (remaining != shown) {
      put_string_to_video_buffer(std::to_string(remaining) + " ", c.button,
                                 x2 - 14 + static_cast<int>(text6.size()) + 2, y2 - 2, 1, 10);
      shown = remaining;
    }
    if (!wait_input(100)) continue;
    if (key_waiting()) return getkey();
    if (mouse_exist) {
      int col, line;
      if (mouse_press_info(mouse_right, col, line)) return -1;
      if (mouse_press_info(mouse_left, col, line) &&
          on_button((line + 2) * 1000 + col * 10 + 1, x2 - 14, y2 - 2, text6))
        return -1;
    }
  }
}

}  // namespace

int critical_error(int number, int help) { return critical_error_detail(number, help, {}); }

int critical_error_detail(int number, int help, const std::vector<std::string>& detail) {
  const int saved_x = wherex(), saved_y = wherey();
  const bool silent = number < 0;
  if (silent) number = -number;
  if (batch_mode) {
    report_error_in_batch(number, detail);
    return -1;
  }
  if (!existfile(error_file())) {
    alertbox(16, make_bell, 18, message_wait, 1, 0);
    return -1;
  }

  bool title = false;
  auto lines = error_display_lines(read_error_entry(error_offset(number)), title);
  // The detail stands below the text, apart from it by an empty line.
  if (!detail.empty() && lines.size() + 1 < max_display_lines) {
    lines.emplace_back();
    for (const auto& l : detail)
      if (lines.size() < max_display_lines) lines.push_back(l.substr(0, max_display_width));
  }
  const int n = static_cast<int>(lines.size());
  int w = 0;
  if (n == 1) {
    w = static_cast<int>(lines[0].size()) + 4;
  } else {
    for (const auto& l : lines)
      if (static_cast<int>(l.size()) > w) w = static_cast<int>(l.size()) + 2;
  }
  int x1 = (80 - w - 4) / 2 - 3, y1 = (20 - n - 4) / 2 + 2;
  int x2 = x1 + w + 7, y2 = y1 + n + 3;
  const BoxColours c = box_colours();

  const std::vector<Cell> whole_screen = gettext(0, 0, 79, 24);
  const int area_x2 = x2 + 2, area_y2 = y2 + 1;
  // With the window stack full the box still comes up; the whole screen
  // saved above gives everything back.
  const bool area_saved = win_counter < 9 && save_window(x1, y1, area_x2, area_y2) == 0;
  const std::string headline = get_headline(35);
  const std::string number_text = "[" + std::to_string(number) + "]";
  const std::string ok_text = get_message(180), help_text = get_message(327);
  const bool timed = system_defaults[20] != 0;
  bool focus_help = false;

  auto draw_box = [&] {
    change_graphic(1);
    headline_window(x1, y1, x2, y2, c.frame, headline, 10);
    change_graphic(2);
    for (int i = 0; i < n; ++i)
      put_string_to_video_buffer(lines[i], (title && i == 0) ? c.title : c.text, x1 + 2, y1 + 1 + i, 1, 100);
    put_string_to_video_buffer(number_text, c.text, x2 - 1 - static_cast<int>(number_text.size()), y1 + 1, 1,
                               100);
    if (timed) {
      const std::string text6 = get_message(6);
      put_string_to_video_buffer("  " + text6 + "  ", (c.button + 0x7F) & 0xFF, x2 - 16, y2 - 2, 1, 200);
      return;
    }
    draw_box_button(x2 - 7, y2 - 2, ok_text, !focus_help, c);
    if (help >= 0)
      draw_box_button(x2 - 7 - static_cast<int>(help_text.size()) - 8, y2 - 2, help_text, focus_help, c);
  };
  draw_box();
  if (make_bell && help != -2 && !silent) error_ton_error3();

  int result = 0;
  if (timed) {
    result = wait_for_timed_box(x2, y2, c);
  } else {
    for (;;) {
      const ModalEvent e = modal_input_step(
          {.base_line = BaseLineClicks::handled, .alt_x_hot_key = false, .help = [&] { show_help_for(help); }});
      if (e.kind == ModalEventKind::cancel) {
        result = -1;
        break;
      }
      if (e.kind == ModalEventKind::handled) continue;
      if (e.kind == ModalEventKind::click) {
        if (on_button(e.code, x2 - 7, y2 - 2, ok_text)) {
          result = 0;
          break;
        }
        if (help >= 0 && on_button(e.code, x2 - 7 - static_cast<int>(help_text.size()) - 8, y2 - 2, help_text))
          show_help_for(help);
        continue;
      }
      const int key = e.key;
      if (key == key_enter) {
        if (!focus_help) {
          result = 0;
          break;
        }
        show_help_for(help);
      } else if (key == 'O' || key == 'o') {
        result = 0;
        break;
      } else if (key == key_esc) {
        result = -1;
        break;
      } else if (key == 'H' || key == 'h' || key == key_f1 || key == key_ctrl_f1) {
        show_help_for(help);
      } else if (key == key_tab || key == key_shift_tab) {
        if (help >= 0) focus_help = !focus_help;
      } else if (key == key_f8) {
        const std::vector<Cell> box = gettext(0, 0, 79, 24);
        puttext(0, 0, 79, 24, whole_screen);
        wait_for_keypress_or_mouse_butto();
        puttext(0, 0, 79, 24, box);
      } else if (key == key_left || key == key_right || key == key_up || key == key_down) {
        int dx = 0, dy = 0;
        if (key == key_left && x1 > 0) dx = -1;
        if (key == key_right && x2 <= 76) dx = 1;
        if (key == key_up && y1 > 0) dy = -1;
        if (key == key_down && y2 <= 22) dy = 1;
        if (dx || dy) {
          const std::vector<Cell> box = gettext(x1, y1, x2, y2);
          puttext(0, 0, 79, 24, whole_screen);
          x1 += dx;
          x2 += dx;
          y1 += dy;
          y2 += dy;
          puttext(x1, y1, x2, y2, box);
          make_schatten(y1 + 1, x1 + 1, x2 - x1 + 1, y2 - y1 + 1, 2, 0, 8);
        }
      } else if (key != 0) {
        hot_key(key, 1);
      }
      draw_box();
    }
  }

  if (area_saved) rsto_window(x1, y1, area_x2, area_y2);
  puttext(0, 0, 79, 24, whole_screen);
  gotoxy(saved_x, saved_y);
  return result;
}

namespace {

int alert_line(const std::string& text, int bells, int wait, int style, int cursor) {
  if (batch_mode) {
    std::fputs((cp437_text_to_utf8(text) + "\n").c_str(), stderr);
    return 0;
  }
  const int saved_x = wherex(), saved_y = wherey();
  const int saved_set = gr_mode;
  if (gr_mode != 1) change_graphic(1);
  if (cursor == 0) cursoff();
  const int filler = color_on ? 0xC7 : 0xF0;
  const int text_attr = color_on ? 0x40 : 0x70;
  int result = 0;
  const std::vector<Cell> bottom = gettext(0, 24, 79, 24);
  if (text.size() > 99) {
    // Too long for the line: the notice that says so instead, until a key.
    std::string m3 = get_message(3).substr(0, 99);
    put_string_to_video_buffer(std::string(80, '*'), filler, 0, 24, 1, 81);
    put_string_to_video_buffer("  " + m3 + " ", text_attr, std::max(0, (80 - static_cast<int>(m3.size())) / 2 - 1),
                               24, 1, 200);
    bell(1);
    if (getkey() == key_esc) result = -1;
    puttext(0, 24, 79, 24, bottom);
  } else {
    put_string_to_video_buffer(std::string(80, '*'), style == 4 ? text_attr : filler, 0, 24, 1, 81);
    const int column = (80 - static_cast<int>(text.size())) / 2;  // 1-based
    put_string_to_video_buffer("  " + text + " ", text_attr, std::max(0, column - 1), 24, 1, 200);
    bell(bells);
    if (wait > 0) delay_ms(wait * 100);
    else if (wait == 0 && getkey() == key_esc) result = -1;
    if (wait != -1) puttext(0, 24, 79, 24, bottom);
  }
  if (saved_set != 1) change_graphic(saved_set);
  gotoxy(saved_x, saved_y);
  if (cursor != 0) curson();
  platform_flush();
  return result;
}

}  // namespace

int alertbox(int number, int bells, int /*row*/, int wait, int style, int cursor) {
  return alert_line(get_message(number), bells, wait, style, cursor);
}

int alertbox2(const std::string& text, int bells, int /*row*/, int wait, int style) {
  return alert_line(text, bells, wait, style, 0);
}

int show_dos_error() {
  switch (errno) {
    case ENOENT: critical_error(11, -1); break;
    case EACCES:
    case EPERM:
    case EROFS: critical_error(27, -1); break;
    case EXDEV: alertbox(27, 1, 18, 2, 1, 1); break;
    default: alertbox(28, 1, 18, 2, 1, 1); break;
  }
  return 0;
}
