/*
 * Turns keys, menu positions and index choices into a help number and hands it to give_help2,
 * which runs the external viewer and takes its exit code. The index reads titles and numbers into
 * two parallel vectors, lets the user pick a row in a window, and uses that row as the subscript
 * for both. The command-line help stands apart: it prints straight to stdout and uses neither the
 * viewer nor the windows.
 */
#include "alerts/help.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "alerts/alerts.h"
#include "common/config_entries.h"
#include "common/cp437.h"
#include "common/file_helpers.h"
#include "common/program_info.h"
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

// The viewer as a host program: the DOS name stands for our own viewer next
// to this program, else one on the PATH.
std::string viewer_program() {
  // The default QUENTIR.COM becomes quentir: cut at the last dot, then lowered.
  std::string name = help_viewer;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  char self[4096];
  // readlink writes no terminating NUL, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string dir(self, static_cast<size_t>(n));
    dir.resize(dir.rfind('/') + 1);
    if (access((dir + name).c_str(), X_OK) == 0) return dir + name;
  }
  return name;
}

}  // namespace

// Help -1 with both settings at 1 gives the single argument "50 1 1 0". The result is 0 even when
// the viewer fails, so callers cannot learn of a failure from it.
int give_help2(int help) {
  cursoff();
  if (help == -1) help = 50;
  const std::string argument =
      std::to_string(help) + " " + std::to_string(color_on) + " " + std::to_string(mouse_exist) + " 0";
  const int rc = run_child_program({viewer_program(), argument});
  // The child may have drawn on the terminal, so the remembered screen contents no longer hold.
  screen_invalidate();
  if (rc != 0) critical_error(357, -1);
  return 0;
}

// Returns 0 when a help key was handled, -3 for Ctrl-F1 with help -3 (no viewer runs and the
// cursor is left alone), and -1 for other keys after hot_key has had them. Help 0 and negative
// numbers without a case of their own go to 11, so -1 never reaches the default 50 of give_help2
// from here.
int get_help_key(int key, int help) {
  if (key == key_f1) {
    if (help == 21 || help == 66 || help == 99 || help == 104) give_help2(11);
    else if (help > 0) give_help2(help);
    else if (help == -4 || help == -5) give_help2(15);
    else give_help2(11);
    curson();
    return 0;
  }
  if (key == key_ctrl_f1) {
    if (help == -3) return -3;
    // Unlike F1, this key passes -4, -5 and the four special numbers on unchanged.
    if (help > 0) give_help2(help);
    else if (help == -4 || help == -5) give_help2(help);
    else give_help2(11);
    delay_ms(300);
    curson();
    return 0;
  }
  hot_key(key, 1);
  return -1;
}

// Menu 1, option 3 gives (1 + 2) * 100 + 3 = 303.
int special_help(int menu, int option) {
  give_help2((menu + 2) * 100 + option);
  return 0;
}

// Returns an index into titles, or -1 for an empty list, a failed window save, Esc or a cancel.
// The selection is top (first title shown) plus row (the bar's offset within 15 lines). After the
// save, leave the loop only by break, so that rsto_window still runs.
int select_help_entry(const std::vector<std::string>& titles) {
  const int count = static_cast<int>(titles.size());
  if (count == 0) return -1;
  if (save_window(35, 3, 79, 20) != 0) return -1;
  const int frame_attr = color_on ? 0x1E : 0x70;
  headline_window(35, 3, 76, 19, frame_attr, 74, 11);
  put_message(36, 17, 514, frame_attr);
  put_message(36, 18, 515, frame_attr);
  int top = 0, row = 0, result = -1;
  for (;;) {
    for (int i = 0; i < 15; ++i) {
      const int k = top + i;
      std::string text = k < count ? titles[k] : std::string();
      // Padding to 40 wipes what a longer title left on this line before scrolling.
      text.resize(40, ' ');
      put_string_to_video_buffer(text, i == row ? 0x07 : frame_attr, 37, 4 + i, color_card, 41);
    }
    const ModalEvent e = modal_input_step({});
    if (e.kind == ModalEventKind::cancel) break;
    if (e.kind == ModalEventKind::click) {
      if (e.line >= 4 && e.line < 19 && e.column >= 35 && e.column <= 75 && top + e.line - 4 < count) {
        result = top + e.line - 4;
        beep_if_allowed();
        break;
      }
      continue;
    }
    const int key = e.key;
    const int current = top + row;
    if (key == key_down) {
      if (current + 1 < count) {
        if (row < 14) ++row;
        else ++top;
      }
    } else if (key == key_up) {
      if (row > 0) --row;
      else if (top > 0) --top;
    } else if (key == key_pgdn) {
      if (top + 15 < count - 1) {
        top += 15;
        row = 0;
      }
    } else if (key == key_pgup) {
      if (top > 0) {
        top = std::max(0, top - 15);
        row = 0;
      }
    } else if (key == key_home) {
      top = 0;
      row = 0;
    } else if (key == key_end) {
      while (top + 15 < count - 1) top += 15;
      row = count - 1 - top;
      if (row > 14) row = 14;
    } else if (key == key_enter) {
      result = current;
      break;
    } else if (key == key_esc) {
      break;
    } else if (key == key_f1 || key == key_ctrl_f1) {
      give_help2(14);
    } else if (key == key_alt_x) {
      hot_key(key, 1);
    } else if ((key >= 'a' && key <= 'z') || (key >= 0x7A && key <= 0xFF)) {
      // Letter search: the next title that starts with the letter.
      const unsigned char wanted = upcase(static_cast<unsigned char>(key));
      // Starts after the current entry and wraps, so repeating a letter steps through its titles:
      // with 20 titles and 18 current, 19 is tried, then 0.
      for (int step = 1; step <= count; ++step) {
        const int k = (current + step) % count;
        if (!titles[k].empty() && upcase(static_cast<unsigned char>(titles[k][0])) == wanted) {
          if (k >= top && k < top + 15) row = k - top;
          else {
            // The match goes to the top row unless that would leave blank rows at the end: with 40
            // titles, k = 30 gives top 25 and row 5.
            top = std::min(k, std::max(0, count - 15));
            row = k - top;
          }
          break;
        }
      }
    }
  }
  rsto_window(35, 3, 79, 20);
  return result;
}

int show_help_index() {
  FILE* f = file_open(message_file("HELPIND.DTS"), "r", 0);
  if (!f) {
    critical_error(91, 4750);
    return -1;
  }
  std::vector<std::string> titles;
  std::vector<int> numbers;
  char buf[256];
  int count = 0;
  if (std::fgets(buf, sizeof buf, f)) count = std::atoi(buf);
  // The count line is only an upper limit, as the end of the file also stops the loop.
  for (int i = 0; i < count && std::fgets(buf, sizeof buf, f); ++i) {
    std::string line = buf;
    kill_control_chars(line);
    // Fixed columns: the title in 0 to 39, the number in 40 to 48. A line without a number stores
    // 0, which keeps both vectors the same length.
    if (line.size() > 49) line.resize(49);
    std::string title = line.substr(0, 40);
    kill_spaces(title);
    titles.push_back(title);
    numbers.push_back(line.size() > 40 ? std::atoi(line.c_str() + 40) : 0);
  }
  file_close(f, 0);
  const int chosen = select_help_entry(titles);
  if (chosen < 0) return -1;
  give_help2(numbers[chosen]);
  return 0;
}

int show_help() {
  const bool terminal = isatty(STDOUT_FILENO) && isatty(STDIN_FILENO);
  // Clearing and bold only where TERM is known to take them.
  const bool ansi = terminal && term_takes_ansi(std::getenv("TERM"));
  auto print = [](const std::string& cp437) { std::fputs(cp437_text_to_utf8(cp437).c_str(), stdout); };
  auto heading = [&] {
    if (ansi) std::fputs("\033[2J\033[H\033[1;97m", stdout);
    print("OLBRIX - Formulargenerator f\x81r VOQ\n");
    if (ansi) std::fputs("\033[0m", stdout);
    print("\nxxx.FGN       -    Formulardatei sofort laden\n");
  };
  heading();
  FILE* f = file_open("COMMAND.HLP", "r", 0);
  if (f) {
    std::string entry;
    while (read_config_file_entry(f, entry) == 1) {
      // The word anywhere in an entry makes it a page break, and that entry is not printed.
      // Redirected output gets just the gap, with no wait and no new heading.
      if (entry.find("page") != std::string::npos) {
        print("\n\n");
        if (terminal) {
          std::fflush(stdout);
          wait_any_key_on_plain_terminal();
          heading();
        }
        continue;
      }
      print(entry + "\n");
    }
    file_close(f, 0);
  } else {
    // The screen is not ours yet: the error goes to the terminal as a line.
    std::fputs("Hilfedatei COMMAND.HLP nicht gefunden !\n", stderr);
  }
  print("\n\n");
  std::fflush(stdout);
  return 0;
}
