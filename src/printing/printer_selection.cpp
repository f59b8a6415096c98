#include "printing/printer_selection.h"

#include <algorithm>
#include <cstdio>

#include "alerts/alerts.h"
#include "common/atomic_file.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "dialogs/file_select.h"
#include "dialogs/popup_prompts.h"
#include "dialogs/question_box.h"
#include "dialogs/selection_list.h"
#include "printing/printer_definitions.h"
#include "screen/message_text.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

constexpr int printer_menu = 63;
constexpr int not_available_error = 13;
constexpr int missing_file_error = 11;
constexpr int missing_definition_error = 29;
constexpr int empty_definition_error = 45;
constexpr int no_name_error = 320;
constexpr int no_driver_error = 321;
constexpr int write_error = 397;

constexpr int driver_title = 219;
constexpr int font_title = 220;
constexpr int press_a_key = 49;
constexpr int more_fonts = 590;
constexpr int install_question = 997;
constexpr int no_yes_cancel = 260;

// The line of the defaults file that names the installed definition.
constexpr int font_file_line = 48;
// Font descriptions on one page of the font window.
constexpr int fonts_per_page = 18;
// Lines of a definition file are read in pieces of this many characters.
constexpr std::size_t font_line_limit = 131;

bool mentions(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// The text naming a conversion mode. 997 and 998 already hold the install
// question and the printer of the info window, so modes 3 and 4 have theirs
// behind them; a mode no printer knows is shown as its number.
std::string conversion_name(int mode) {
  static constexpr int names[] = {994, 995, 996, 999, 1000};
  if (mode >= 0 && mode < static_cast<int>(std::size(names))) return get_message(names[mode]);
  return std::to_string(mode);
}

// The error that keeps a definition file out of the driver list, or 0 when
// its first entry (in `entry`) names the printer. A header after other
// entries is refused like the definition window refuses it: the code reader
// would take those entries for codes.
int header_error(FILE* f, std::string& entry) {
  if (read_config_file_entry(f, entry) != 1) return empty_definition_error;
  if (mentions(entry, "Name:")) return 0;
  std::string later;
  while (read_config_file_entry(f, later) == 1)
    if (mentions(later, "Name:")) return no_name_error;
  return empty_definition_error;
}

// One piece of a physical line as fgets reads it: up to the line end (kept)
// or `limit` characters. False at the end of the file.
bool read_piece(FILE* f, std::string& piece, std::size_t limit) {
  piece.clear();
  int c;
  while (piece.size() < limit && (c = std::fgetc(f)) != EOF) {
    piece += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !piece.empty();
}

bool read_whole(const std::string& name, std::string& content) {
  content.clear();
  FILE* f = file_open(name, "rb", 0);
  if (f == nullptr) return false;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) content.append(buffer, n);
  const bool ok = std::ferror(f) == 0;
  file_close(f, 0);
  return ok;
}

// The defaults file with physical line `number` (from 1) holding `text`.
// Every other byte stays as it was, line ends and comments included; a file
// with fewer lines gets empty ones up to it, in the file's own line ends.
std::string with_line_replaced(const std::string& content, int number, const std::string& text);

// The same, with a DOS end-of-file mark kept behind everything: lines added
// after it would never be read. When the line replaced ends the file, it gets
// a line end before the mark, which the start-up would read as part of it.
std::string with_line_replaced_before_eof(const std::string& content, int number, const std::string& text) {
  if (content.empty() || content.back() != '\x1a') return with_line_replaced(content, number, text);
  const std::string body = content.substr(0, content.size() - 1);
  std::string out = with_line_replaced(body, number, text);
  if (std::count(body.begin(), body.end(), '\n') == number - 1 && !out.empty() && out.back() != '\n') {
    const bool lf_only = body.find('\n') != std::string::npos && body.find("\r\n") == std::string::npos;
    out += lf_only ? "\n" : "\r\n";
  }
  return out + '\x1a';
}

std::string with_line_replaced(const std::string& content, int number, const std::string& text) {
  const bool lf_only = content.find('\n') != std::string::npos && content.find("\r\n") == std::string::npos;
  const std::string line_end = lf_only ? "\n" : "\r\n";
  std::size_t start = 0;
  for (int line = 1; line < number; ++line) {
    const std::size_t end = content.find('\n', start);
    if (end == std::string::npos) {
      // The file ends before the line: finish its last line and fill up.
      std::string out = content;
      if (start < content.size()) out += line_end;
      for (int missing = line + (start < content.size() ? 1 : 0); missing < number; ++missing) out += line_end;
      return out + text + line_end;
    }
    start = end + 1;
  }
  if (start >= content.size()) return content + text + line_end;
  std::size_t end = content.find('\n', start);
  if (end == std::string::npos) return content.substr(0, start) + text;
  if (end > start && content[end - 1] == '\r') --end;
  return content.substr(0, start) + text + content.substr(end);
}

struct window_colours {
  int frame, label, value;
};

// A value as it fits into `room` cells: tabs would reach past the frame.
std::string fitted(std::string text, int room) {
  std::replace(text.begin(), text.end(), '\t', ' ');
  return cut_to_length(text, static_cast<std::size_t>(std::max(0, room)));
}

window_colours dialog_colours() { return color_on ? window_colours{0x1F, 0x1E, 0x1C} : window_colours{0x1E, 0x07, 0x1E}; }

// The installed printer definition (line 48 of the defaults file), opened
// for reading; nullptr after error 29.
FILE* open_installed_definition() {
  FILE* f = existfile(font_file) ? file_open(font_file, "r", 0) : nullptr;
  if (f == nullptr) critical_error(missing_definition_error, -1);
  return f;
}

}  // namespace

int read_printer_font_list(std::vector<std::string>& descriptions) {
  descriptions.clear();
  FILE* f = open_installed_definition();
  if (f == nullptr) return -1;
  std::string line, description;
  while (static_cast<int>(descriptions.size()) < max_font_descriptions && read_piece(f, line, font_line_limit))
    if (printer_font_description(line, description)) descriptions.push_back(description);
  file_close(f, 0);
  return 0;
}

int read_printer_names(std::vector<printer_name_row>& printer_names) {
  printer_names.clear();
  const bool in_directory = existdir(driver_directory) == 1;
  const std::string prefix = in_directory ? std::string(driver_directory) + "\\" : std::string();
  std::vector<std::string> files = list_matching_files(prefix + "*.PRN");
  // The host's directory order means nothing; the list goes by name.
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    std::string ua = a, ub = b;
    strupr_german(ua);
    strupr_german(ub);
    return ua != ub ? ua < ub : a < b;
  });
  files.erase(std::remove_if(files.begin(), files.end(),
                             [&](const std::string& name) { return (prefix + name).size() > max_driver_path; }),
              files.end());
  if (files.empty()) {
    critical_error(no_driver_error, -1);
    return -1;
  }

  // Reading a description sets the conversion mode; the list must not
  // change the mode of the printer that stays installed.
  const int kept_mode = convert_chars;
  const printer_description kept_definition = printer_definition;
  int result = 0;
  for (const std::string& name : files) {
    const std::string path = prefix + name;
    FILE* f = file_open(path, "r", 0);
    std::string entry;
    const int error = f == nullptr ? empty_definition_error : header_error(f, entry);
    if (error != 0) {
      if (f != nullptr) file_close(f, 0);
      critical_error(error, -1);
      printer_names.clear();
      result = -1;
      break;
    }
    const int models = read_printer_definition(f, entry, 1);
    file_close(f, 0);
    for (int m = 0; m < models && static_cast<int>(printer_names.size()) < max_printer_names; ++m)
      printer_names.push_back({path, printer_definition.models[static_cast<std::size_t>(m)],
                               printer_definition.conversion});
    printer_definition.models.clear();
  }
  convert_chars = kept_mode;
  printer_definition = kept_definition;
  return result;
}

int install_printer_driver(const std::string& path) {
  std::string content;
  if (!existfile(defaults) || !read_whole(defaults, content)) {
    critical_error(missing_file_error, -1);
    return -1;
  }
  if (!write_file_atomically(defaults, with_line_replaced_before_eof(content, font_file_line, path))) {
    critical_error(write_error, -1);
    return -1;
  }
  font_file = path;
  return 0;
}

int select_printer_driver() {
  std::vector<printer_name_row> printer_names;
  if (read_printer_names(printer_names) != 0) return -1;
  std::vector<std::string> entries;
  for (const auto& row : printer_names) entries.push_back(row.model);
  std::string chosen;
  const int index = select_universal_entry2(25, 3, 20, entries, static_cast<int>(entries.size()), 0x30, 0x3F,
                                            chosen, "", 11, driver_title, 0);
  // F2 leaves the list with 0 and no entry: nothing was chosen.
  if (index < 0 || last_list_index < 0 || index >= static_cast<int>(printer_names.size())) return 0;
  if (ask_really2(install_question, no_yes_cancel, 1, driver_title) == 1) {
    const printer_name_row& row = printer_names[static_cast<std::size_t>(index)];
    if (install_printer_driver(row.path) == 0) convert_chars = row.conversion;
  }
  return 0;
}

int show_printer_definition() {
  FILE* f = open_installed_definition();
  if (f == nullptr) return -1;
  std::string entry;
  if (read_config_file_entry(f, entry) != 1) {
    file_close(f, 0);
    critical_error(empty_definition_error, -1);
    return -1;
  }
  if (!mentions(entry, "Name:")) {
    file_close(f, 0);
    critical_error(no_name_error, -1);
    return -1;
  }
  const int m = read_printer_definition(f, entry, 1);
  file_close(f, 0);

  const int x = 12, y = 4;
  const window_colours c = dialog_colours();
  const bool saved = save_window(x, y, x + 39, y + m + 9) == 0;
  headline_window(x, y, x + 37, y + m + 8, c.frame, driver_title, 11);
  // The values stand behind the title and behind the longest label, and
  // always leave room for a name of 19 characters inside the frame.
  std::size_t longest = 0;
  for (int label : {990, 991, 992, 993}) longest = std::max(longest, get_message(label).size());
  const int title_end = x + static_cast<int>(get_headline(driver_title).size()) + 3;
  const int column = std::min(x + 18, std::max(title_end, x + 1 + static_cast<int>(longest) + 2));
  const int room = x + 37 - column;

  put_message(x + 1, y + 1, 990, c.label);
  put_message(x + 1, y + 2, 991, c.label);
  put_message(x + 1, y + 3, 992, c.label);
  put_message(x + 1, y + 5, 993, c.label);
  // The blank a driver writes after "Name:" or "Version:" belongs to the
  // entry, not to the column: every value starts at the same one.
  auto value = [&](int line, const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::string shown = first == std::string::npos ? std::string() : text.substr(first);
    put_string_to_video_buffer(fitted(shown, room), c.value, column, line, color_card, room + 1);
  };
  value(y + 1, printer_definition.name);
  value(y + 2, printer_definition.version);
  value(y + 3, conversion_name(printer_definition.conversion));
  for (int i = 0; i < m; ++i) value(y + 5 + i, printer_definition.models[static_cast<std::size_t>(i)]);
  printer_definition.models.clear();

  put_message(x + 7, y + m + 7, press_a_key, c.frame + 0x80);
  wait_for_keypress_or_mouse_butto();
  if (saved) rsto_window(x, y, x + 39, y + m + 9);
  return 0;
}

int show_printer_font_info() {
  std::vector<std::string> fonts;
  if (read_printer_font_list(fonts) != 0) return -1;
  const int n = static_cast<int>(fonts.size());
  const int h = std::min(n, fonts_per_page);
  const int x = 7, y = 1;
  const int frame = color_on ? 0x1F : 0x1E, text = color_on ? 0x1E : 0x07;
  const bool saved = save_window(x, y, x + 69, y + h + 4) == 0;
  headline_window(x, y, x + 67, y + h + 3, frame, font_title, 12);
  // A description is cut where the window ends.
  const int room = 66;
  auto show = [&](int from) {
    for (int i = from, line = y + 1; i < n && line < y + 1 + h; ++i, ++line)
      put_string_to_video_buffer(fitted(fonts[static_cast<std::size_t>(i)], room), text, x + 1, line, color_card,
                                 room + 1);
  };
  show(0);
  if (n > fonts_per_page) {
    put_message(x + 20, y + 20, more_fonts, frame + 0x80);
    wait_for_keypress_or_mouse_butto();
    for (int line = y + 1; line <= y + h + 2; ++line)
      put_string_to_video_buffer(std::string(room, ' '), frame, x + 1, line, color_card, room + 1);
    // The second page starts with the last description of the first.
    show(fonts_per_page - 1);
  }
  put_message(x + 21, y + h + 2, press_a_key, frame + 0x80);
  wait_for_keypress_or_mouse_butto();
  if (saved) rsto_window(x, y, x + 69, y + h + 4);
  return 0;
}

int select_printer_option() {
  const bool saved = save_window(34, 5, 77, 16) == 0;
  for (;;) {
    const int option = popup(printer_menu, 36, 7, popup_keep_screen);
    if (option < 0) break;
    switch (option) {
      case 1: show_printer_definition(); break;
      case 2: show_printer_font_info(); break;
      case 3: select_printer_driver(); break;
      default: critical_error(not_available_error, -1); break;
    }
  }
  if (saved) rsto_window(34, 5, 77, 16);
  return -1;
}
