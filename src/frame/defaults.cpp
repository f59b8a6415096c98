/*
 * Loads the installation's settings and draws the system information window. The defaults file has
 * no keys: the number of a line decides which setting it fills, so read_formgen_defaults also
 * reads the lines it does not use. Its results go into global settings, some of which show_info
 * later displays or takes its colours from. The window gets its memory and disk figures from the
 * host each time it opens, and puts the screen and the cursor back when it closes.
 */
#include "frame/defaults.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <cstdio>
#include <cstdlib>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/message_text.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

// Reads one line as fgets with the given limit would: at most `limit`
// characters; the rest of a longer line is what the next read gets.
bool read_limited(FILE* f, std::string& line, size_t limit) {
  line.clear();
  int c;
  while (line.size() < limit && (c = std::fgetc(f)) != EOF) {
    // CR LF becomes a single '\n'. After a lone CR the next character is pushed back, so it is not
    // lost.
    if (c == '\r') {
      int next = std::fgetc(f);
      if (next == '\n') c = '\n';
      else if (next != EOF) std::ungetc(next, f);
    }
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  // An empty line still holds its '\n' and counts as read; false means the file ended before any
  // character came.
  return !line.empty();
}

std::string value_of(std::string line) {
  kill_control_chars(line);
  // The limit of 39 characters applies to what kill_control_chars leaves over.
  if (line.size() > 39) line.resize(39);
  return line;
}

}  // namespace

// Returns 0 on every path, also when no file could be read; the settings then keep the values they
// had.
int read_formgen_defaults() {
  if (!existfile(defaults)) {
    critical_error(39, -1);
    // The fallback name stays in `defaults` for later users of that variable.
    defaults = "VOQ.DFT";
    if (!existfile(defaults)) return 0;
  }
  FILE* f = file_open(defaults, "r", 0);
  if (!f) return 0;
  std::string line;
  for (int n = 1; n <= 59; ++n) {
    size_t limit = 130;
    if (n <= 9) limit = 79;
    else if (n <= 12) limit = 19;
    else if (n == 13) limit = 254;
    else if (n == 14) limit = 19;
    else if (n == 57) limit = 14;
    else if (n >= 58) limit = 28;
    // A short file is accepted: settings of the numbers not reached stay unchanged.
    if (!read_limited(f, line, limit)) break;
    switch (n) {
      case 1: editor_name = value_of(line); break;
      case 3: command_interpreter = value_of(line); break;
      case 10:
        if (line.find("frei") == std::string::npos) get_listgen_defaults(line);
        break;
      case 13:
        get_system_defaults(line);
        // These copies can be taken only after get_system_defaults has filled the array. They
        // overwrite earlier values, which is why the command line options are applied again after
        // this function.
        mouse_exist = system_defaults[11];
        color_on = system_defaults[13];
        make_bell = system_defaults[17];
        break;
      case 14: mask_color = std::atoi(line.c_str()); break;
      case 25: pay_condition_file = value_of(line); break;
      case 48: font_file = value_of(line); break;
      case 57: adress_mask_data_name = value_of(line); break;
      default: break;
    }
  }
  file_close(f, 0);
  return 0;
}

namespace {
// The host's available memory (MemAvailable), in kilobytes.
long long available_memory_kb() {
  FILE* f = std::fopen("/proc/meminfo", "r");
  long long kb = 0;
  if (f) {
    char line[256];
    // sscanf gives 1 only on the line that starts with "MemAvailable:" and has a number; the loop
    // stops there.
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
    std::fclose(f);
  }
  // Also reached when /proc/meminfo cannot be opened. freeram counts in units of mem_unit bytes,
  // hence the multiplication before dividing by 1024.
  if (kb == 0) {
    struct sysinfo si{};
    if (sysinfo(&si) == 0) kb = static_cast<long long>(si.freeram) * si.mem_unit / 1024;
  }
  return kb;
}

}  // namespace

void show_info() {
  const int saved_x = wherex(), saved_y = wherey();
  // Without a saved background the window could not be taken away again, so nothing is drawn.
  if (save_window(8, 6, 77, 22) != 0) return;
  const int frame_attr = color_on ? 0x1F : 0x1E;
  const int label_attr = color_on ? 0x1E : 0x07;
  const int value_attr = color_on ? 0x1C : 0x1E;
  change_graphic(1);
  headline_window(8, 6, 75, 21, frame_attr, 142, 11);
  change_graphic(2);
  put_message(10, 7, 651, label_attr);
  put_message(10, 8, 652, label_attr);
  put_message(10, 9, 653, label_attr);
  put_message(10, 10, 654, label_attr);
  put_message(10, 12, 655, label_attr);
  put_message(10, 14, 657, label_attr);
  put_message(10, 15, 658, label_attr);
  put_message(10, 17, 659, label_attr);
  const size_t colon = get_message(651).find(':');
  // The values start a fixed distance behind the colon of label 651: a colon at index 15 gives
  // column 28. A label without a colon, or a result outside 20 to 50, gives column 32.
  int c = colon == std::string::npos ? 32 : static_cast<int>(colon) + 13;
  if (c > 50 || c < 20) c = 32;

  auto right_aligned = [&](int line1, long long kilobytes) {
    // Today's sizes need more digits than the column was made for: larger
    // units, and never over the label.
    std::string text = std::to_string(kilobytes) + " kB";
    // Both tests look at the original kilobytes, so the later one wins: 100000 becomes "97 MB",
    // 102400000 becomes "97 GB".
    if (kilobytes >= 100000) text = std::to_string(kilobytes / 1024) + " MB";
    if (kilobytes / 1024 >= 100000) text = std::to_string(kilobytes / (1024 * 1024)) + " GB";
    const int end = c + 4;  // the text ends before this 1-based column
    gotoxy(std::max(c, end - static_cast<int>(text.size())), line1);
    put_string_with_attr(text, value_attr, 80);
  };
  right_aligned(8, available_memory_kb() + 1);
  gotoxy(c, 9);
  put_string_with_attr(system_defaults[30] ? " 384 kB" : "   0 kB", value_attr, 80);
  gotoxy(c, 10);
  put_string_with_attr(system_defaults[31] ? " 384 kB" : "   0 kB", value_attr, 80);
  struct statvfs fs{};
  long long disk_kb = 0;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize bytes. If the call
  // fails, 0 kB is shown.
  if (statvfs(".", &fs) == 0) disk_kb = static_cast<long long>(fs.f_bavail) * fs.f_frsize / 1024;
  right_aligned(11, disk_kb);
  gotoxy(c, 13);
  put_string_with_attr(program_version, value_attr, 80);
  gotoxy(c, 15);
  put_string_with_attr(release_date, value_attr, 80);
  printer_info = get_message(998);
  gotoxy(c, 16);
  put_string_with_attr(printer_info.substr(0, 17), value_attr, 18);
  gotoxy(c, 18);
  put_string_with_attr(language == 0 ? "no" : "nein", value_attr, 5);
  put_message(c + 12, 8, 846, label_attr);
  // Bit 0x80 of a text attribute is the blink bit.
  put_message(30, 20, 49, frame_attr | 0x80);
  wait_for_keypress_or_mouse_butto();
  rsto_window(8, 6, 77, 22);
  gotoxy(saved_x, saved_y);
}
