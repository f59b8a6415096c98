/*
 * Starts and stops the recording and playback of key files, names them, and shows timed message
 * boxes during playback. A recording goes to RECORD.KEY, save_macro renames it to a .MAC name, and
 * play_macro or a Shift+F key listed in MAKROS.DAT has start_playing check and open a file. The
 * code shares key_record, key_play, keyfile and key_filename with the key reader, so recording,
 * saving and playing begin with stop_keys. macro_breaked is 1 while a menu, dialog or box must
 * read the keyboard instead of the playing file.
 */
#include "macros/keyboard_macros.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "alerts/alerts.h"
#include "common/ascii_text.h"
#include "common/atomic_file.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "common/string_helpers.h"
#include "dialogs/file_select.h"
#include "dialogs/mask_dialog.h"
#include "dialogs/popup_prompts.h"
#include "external/run_program.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "texts/messages.h"

namespace {

constexpr const char* record_file = "RECORD.KEY";
constexpr const char* names_file = "MAKROS.DAT";
constexpr const char* no_macro = "nicht belegt";
constexpr int menu_number = 65;
constexpr int not_available_error = 13, write_error = 397, missing_error = 223;
constexpr int not_recording_error = 289, box_data_error = 290, macro_name_error = 292, bad_macro_error = 293,
              nothing_recorded_error = 294;
constexpr std::size_t longest_key_line = 254;

// Recording and playback stopped, the key file closed.
void stop_keys() {
  const bool open = key_record || key_play;
  key_record = 0;
  if (key_play) end_key_playback();
  if (open) close_key_file();
}

// A macro name from the file box: upper case, with ".MAC". Empty when the box was cancelled.
bool choose_macro_name(std::string& name) {
  for (;;) {
    // The box lists the macros there are; a name is typed over the pattern.
    name = "*.MAC";
    int r;
    do {
      r = select_file(name, 262, 320, file_function_color, -1);
    } while (r == -2);
    if (r == -1) return false;
    // Macros lie in the working directory, as the box lists them.
    name = typed_file_name(ascii_upper_text(name), "");
    // The pattern itself (OK on "*.MAC") names no macro.
    if (name.find(".MAC") != std::string::npos && name.find_first_of("*?") == std::string::npos) return true;
    critical_error(macro_name_error, -1);
  }
}

// Opens key_filename for playback when it is a key file that can be played.
void start_playing() {
  // A missing file passes this test, so that it gets the error box of the opening below rather
  // than the one for a bad macro.
  if (existfile(key_filename) && !key_file_is_playable(key_filename)) {
    critical_error(bad_macro_error, -1);
    key_play = 0;
    return;
  }
  // The error box of a missing file reads the keyboard, not the file.
  const int breaked = macro_breaked;
  macro_breaked = 1;
  key_play = 1;
  const bool opened = open_key_file(1) == 0;
  macro_breaked = breaked;
  key_play = 0;
  if (opened) begin_key_playback();
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

// Reads the whole file at once and checks it line by line up to the first empty line; what follows
// that is not checked. "13;Enter" and "-5" pass, "12x" and a lone "-" fail. An empty file is
// playable, one that cannot be opened is not.
bool key_file_is_playable(const std::string& name) {
  std::ifstream in(host_path(name), std::ios::binary);
  if (!in) return false;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    start = end + 1;
    // The CR goes first, so that it does not count towards the length and a line of nothing but CR
    // LF is seen as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > longest_key_line || line.find('\0') != std::string::npos) return false;
    // The end of the keys: playback stops at the first empty line.
    if (line.empty()) return true;
    if (line[0] == 'F' || line[0] == 'f') continue;
    std::size_t digits = line[0] == '-' ? 1 : 0;
    while (digits < line.size() && is_decimal_digit(line[digits])) ++digits;
    if (digits == 0 || (digits == 1 && line[0] == '-')) return false;
    if (digits < line.size() && line[digits] != ';') return false;
  }
  return true;
}

std::string put_key_description(int key) {
  switch (key) {
    case key_enter: return "Enter";
    case key_esc: return "ESC";
    case key_f1: return "F1 (Help)";
    case key_home: return "Home";
    case key_end: return "End";
    case key_up: return std::string(1, '\x1E');
    case key_down: return std::string(1, '\x1F');
    case key_left: return std::string(1, '\x11');
    case key_right: return std::string(1, '\x10');
    default: break;
  }
  // The scan code is in the high byte, so two steps of 0x100 above F1 give "F3". F1 has its own
  // text above.
  if (key >= key_f1 + 0x100 && key <= key_f10 && (key & 0xFF) == 0) return "F" + std::to_string((key - key_f1) / 0x100 + 1);
  // Alt with a letter: the letter of the key's scan code.
  struct alt_letter {
    int scan;
    char letter;
  };
  static const alt_letter alt_letters[] = {
      {0x1E, 'A'}, {0x30, 'B'}, {0x2E, 'C'}, {0x20, 'D'}, {0x12, 'E'}, {0x21, 'F'}, {0x23, 'H'},
      {0x17, 'I'}, {0x25, 'K'}, {0x26, 'L'}, {0x32, 'M'}, {0x31, 'N'}, {0x18, 'O'}, {0x19, 'P'},
      {0x13, 'R'}, {0x1F, 'S'}, {0x14, 'T'}, {0x11, 'W'}, {0x2D, 'X'}, {0x15, 'Y'}, {0x2C, 'Z'},
  };
  // A low byte other than 0 rules out Alt with a letter. 0x1E00 gives "ALT-A"; letters not in the
  // table, such as G and Q, end as "not defined".
  if ((key & 0xFF) == 0)
    for (const alt_letter& a : alt_letters)
      if (key >> 8 == a.scan) return std::string("ALT-") + a.letter;
  return "not defined";
}

// Returns -1 just for a cancelled menu: a cancelled or failed action still gives 0. A choice
// outside 0 to 3 brings an error box and then the menu again.
int macro_hotkey() {
  const int saved_x = wherex(), saved_y = wherey();
  macro_breaked = 1;
  int result = 0;
  for (;;) {
    const int choice = popup(menu_number, 30, 8, 0);
    if (choice == -1) {
      gotoxy(saved_x, saved_y);
      result = -1;
      break;
    }
    if (choice >= 0 && choice <= 3) {
      switch (choice) {
        case 0: start_recording_macro(); break;
        case 1: save_macro(); break;
        case 2: play_macro(); break;
        default: get_makro_filenames(); break;
      }
      break;
    }
    critical_error(not_available_error, -1);
  }
  macro_breaked = 0;
  return result;
}

int start_recording_macro() {
  stop_keys();
  key_filename = record_file;
  key_record = 1;
  // key_record must not stay on without an open file, as stop_keys takes it as the sign that there
  // is one to close.
  if (open_key_file(0) != 0 || keyfile == nullptr) key_record = 0;
  return 0;
}

namespace {

// The cursor where it was, recording and playback stopped, and the name of
// a macro from the file box; false when the box was cancelled.
class MacroName {
 public:
  // Stopping here closes the recording before save_macro looks for it and renames it.
  MacroName() : x_(wherex()), y_(wherey()) { stop_keys(); }
  ~MacroName() { gotoxy(x_, y_); }
  bool ask(std::string& name) { return choose_macro_name(name); }

 private:
  int x_, y_;
};

}  // namespace

// The rename takes RECORD.KEY away, so a second save without a new recording reports that nothing
// was recorded. Returns -1 for that and for a cancelled box, but 0 even when the rename fails.
int save_macro() {
  MacroName asked;
  // Without a recording there is nothing to name.
  if (!existfile(record_file)) {
    critical_error(nothing_recorded_error, -1);
    return -1;
  }
  std::string name;
  if (!asked.ask(name)) return -1;
  if (!name.empty()) {
    if (!existfile(record_file)) {
      critical_error(missing_error, -1);
    } else if (std::rename(host_path(record_file).c_str(), host_path(name).c_str()) != 0) {
      // The old macro of that name stays whole: a rename replaces it in one step or not at all.
      critical_error(write_error, -1);
    }
  }
  return 0;
}

int play_macro() {
  MacroName asked;
  std::string name;
  if (!asked.ask(name)) return -1;
  key_filename = name;
  start_playing();
  return 0;
}

int read_makro_filenames(std::array<std::string, 10>& names) {
  for (std::string& n : names) n.clear();
  if (!existfile(names_file)) return -1;
  std::ifstream in(host_path(names_file), std::ios::binary);
  std::string line;
  for (std::string& n : names) {
    if (!std::getline(in, line)) break;
    // getline leaves the CR of a CR LF line end in place, so control characters go before the cut
    // to 39.
    kill_control_chars(line);
    n = line.substr(0, 39);
  }
  return 0;
}

int play_keyboard_macro(int key) {
  stop_keys();
  std::array<std::string, 10> names;
  if (read_makro_filenames(names) != 0) return -1;
  // Shift+F3 lies 0x200 above Shift+F1 and gives index 2, the third line. The tenth line of the
  // file belongs to no key.
  const int index = (key - key_shift_f1) / 0x100;
  if (index < 0 || index > 8) return -1;
  key_filename = trimmed(names[static_cast<std::size_t>(index)]);
  start_playing();
  // The opened file goes on playing; the next recording goes to the usual file.
  key_filename = record_file;
  return 0;
}

int get_makro_filenames() {
  stop_keys();
  std::array<std::string, 10> names;
  read_makro_filenames(names);
  std::vector<MaskField> fields(9);
  for (int i = 0; i < 9; ++i) {
    const std::string& n = names[static_cast<std::size_t>(i)];
    fields[static_cast<std::size_t>(i)] = MaskField{n.empty() ? no_macro : n, 1011 + i, 1};
  }
  const int r = get_mask_data(20, 5, 66, 15, 264, color_on ? 32 : 112, 10, 9, 0, 0, 1, -1, 39, "", fields);
  if (r == -1) return -1;
  if (r != dialog_done) return 0;
  std::string content;
  for (int i = 0; i < 9; ++i) content += fields[static_cast<std::size_t>(i)].text + "\r\n";
  // The tenth name is not in the dialog and is written back so that saving does not drop it.
  content += names[9] + "\r\n";
  if (!write_file_atomically(names_file, content)) critical_error(write_error, -1);
  return 0;
}

int get_macro_message_box_data() {
  if (!key_record) {
    critical_error(not_recording_error, -1);
    return -1;
  }
  std::vector<MaskField> fields = {MaskField{"", 83, 1}, MaskField{"1800", 731, 2}};
  std::string name;
  int time = 0;
  for (;;) {
    macro_breaked = 1;
    const int r = get_mask_data(20, 5, 60, 8, 265, color_on ? 0x70 : 112, 10, 2, 0, 0, 1, -1, 35, "", fields);
    macro_breaked = 0;
    if (r == -1) return -1;
    name = trimmed(fields[0].text);
    time = std::atoi(fields[1].text.c_str());
    // Accepts 1000 to 10000 milliseconds. After a refusal the dialog opens again with the same
    // fields, not with the defaults.
    if (name.size() >= 2 && time > 999 && time < 10001) break;
    critical_error(box_data_error, -1);
  }
  if (keyfile) {
    const std::string line = "F" + name + "@" + std::to_string(time) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), keyfile);
    // Flushed so that the line is in the file before the editor starts.
    std::fflush(keyfile);
  }
  // The box's text is written with the external editor.
  const int saved_x = wherex(), saved_y = wherey();
  // The editor may write over the screen, so its cells are kept, put back and marked for redrawing
  // afterwards.
  const auto screen = screen_cells;
  macro_breaked = 1;
  start_program({external_editor_program(), name});
  macro_breaked = 0;
  screen_cells = screen;
  screen_invalidate();
  gotoxy(saved_x, saved_y);
  return 0;
}

// "FINFO.TXT@1800" gives INFO.TXT and 1800. Without "@" the whole rest is the name, and a missing,
// zero or negative time becomes 1000.
int makro_message_box(const std::string& line) {
  const std::string rest = line.empty() ? std::string() : line.substr(1);
  const std::size_t at = rest.find('@');
  const std::string file = trimmed(rest.substr(0, at));
  int time = at == std::string::npos ? 0 : std::atoi(rest.c_str() + at + 1);
  if (time <= 0) time = 1000;
  macro_breaked = 1;
  show_makro_message_box(file, time);
  macro_breaked = 0;
  return 0;
}

// The time counts per entry, not for the whole box: 5 entries at 1800 give 5 rounds of four steps
// of 450 ms, 9 seconds in total. A file without entries makes the box vanish at once. Returns -1
// when the file is missing or the screen under the box cannot be saved.
int show_makro_message_box(const std::string& file, int time) {
  if (!existfile(file)) return -1;
  std::vector<std::string> entries;
  if (FILE* f = file_open(file, "r", 0)) {
    std::string entry;
    while (entries.size() < 20 && read_config_file_entry(f, entry) == 1) entries.push_back(entry.substr(0, 79));
    file_close(f, 0);
  }
  const std::string prompt = get_message(589), stopped = get_message(588);
  // At least as wide as the prompts on its bottom line, which would
  // otherwise run over the frame and the screen kept under the box.
  int w = static_cast<int>(std::max(prompt.size(), stopped.size())) + 1;
  for (const std::string& e : entries) w = std::max(w, static_cast<int>(e.size()));
  w = std::min(w, 70);
  const int n = static_cast<int>(entries.size());
  const int frame = color_on ? 31 : 112, text = color_on ? 30 : 112, dark = color_on ? 28 : 112;
  const int saved_x = wherex(), saved_y = wherey();
  if (save_window(5, 4, std::min(79, w + 9), std::min(24, n + 8)) != 0) return -1;
  headline_window(5, 4, w + 7, n + 7, frame, 11, 11);
  for (int i = 0; i < n; ++i) {
    std::string shown = entries[static_cast<std::size_t>(i)];
    shown.resize(static_cast<std::size_t>(w + 1), ' ');
    put_string_to_video_buffer(shown, text, 7, 6 + i, color_card, 200);
  }
  const int column = std::max(6, (w + 2) / 2 + 6 - static_cast<int>(prompt.size()) / 2);
  bool done = false;
  for (int cycle = 0; cycle < n && !done; ++cycle) {
    for (int step = 0; step < 4 && !done; ++step) {
      put_string_to_video_buffer(prompt, step % 2 ? dark : text, column, n + 7, color_card, 200);
      delay_ms(time / 4);
      // Keys are looked for once per step, so one takes up to a quarter of the time to act; keys
      // other than Enter and Esc are read and dropped.
      if (!key_waiting()) continue;
      const int key = getkey();
      if (key == key_enter) {
        done = true;
      } else if (key == key_esc) {
        // The frame line is drawn over the prompt first, because the stop text may be shorter and
        // would leave parts of it.
        put_string_to_video_buffer(std::string(prompt.size(), static_cast<char>(0xCD)), frame, column, n + 7, color_card,
                                   200);
        put_string_to_video_buffer(stopped, (dark | 0x80) & 0xFF, std::max(6, (w + 2) / 2 + 6 - static_cast<int>(stopped.size()) / 2),
                                   n + 7, color_card, 200);
        getkey();
        done = true;
      }
    }
  }
  rsto_window(5, 4, std::min(79, w + 9), std::min(24, n + 8));
  gotoxy(saved_x, saved_y);
  return 0;
}
