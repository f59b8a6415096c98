// QUENTIR, the help viewer: shows the help text of one help number full
// screen. OLBRIX starts it with one argument string "number colour mouse 0".
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/program_info.h"
#include "platform/terminal_backend.h"
#include "quentir/help_file.h"
#include "screen/text_screen.h"

namespace {

struct Look {
  int title, text, frame, keys;
};

// Redraws the whole screen from `top`, the 0-based index of the first help line shown, so the
// caller keeps just that number between turns. The title and key rows leave ymax - 2 rows for
// text, 23 on a screen of 25.
void draw_help_page(const HelpText& help, int number, int top, const Look& look) {
  clear_screen_cells(' ', static_cast<uint8_t>(look.text));
  display_n_chr_attr(1, 1, xmax, ' ', look.title);
  std::string heading = " Hilfe " + std::to_string(number);
  if (!help.title.empty()) heading += ": " + help.title;
  display_str_attr(1, 1, heading.substr(0, 80), look.title);
  const int rows = ymax - 2;
  for (int i = 0; i < rows; ++i) {
    const int k = top + i;
    if (k >= static_cast<int>(help.lines.size())) break;
    // Rows count from 0 here and from 1 in the display_ calls, so i = 0 lands directly under the
    // title row.
    put_string_to_video_buffer(help.lines[k], look.text, 2, i + 1, 1, 79);
  }
  display_n_chr_attr(ymax, 1, xmax, ' ', look.keys);
  // The literal is split after \x81 because a hex escape swallows all hex digits that follow, and
  // the c of "ck" is one.
  std::string keys = " Esc Zur\x81" "ck   \x18\x19 Zeile   Bild\x18 Bild\x19 Seite   Pos1 Ende";
  if (static_cast<int>(help.lines.size()) > rows) {
    // With 60 lines, 23 rows and top 10 this reads "Zeilen 11-33 von 60"; the minimum keeps the
    // last number within the text.
    const int last = std::min(static_cast<int>(help.lines.size()), top + rows);
    keys += "   Zeilen " + std::to_string(top + 1) + "-" + std::to_string(last) + " von " +
            std::to_string(help.lines.size());
  }
  display_str_attr(ymax, 1, keys.substr(0, 80), look.keys);
}

const char* const help_text =
    "QUENTIR zeigt einen Hilfetext aus MELDUNG/QUENTIR.HLP bildschirmf\x81llend an.\n"
    "OLBRIX ruft es mit F1 auf.\n\n"
    "Aufruf: QUENTIR <Hilfenummer> [Farbe] [Maus]\n\n"
    "  Hilfenummer  Nummer des Hilfetextes; -1 oder keine Angabe zeigt Nummer 50\n"
    "  Farbe        1 farbig (Voreinstellung), 0 einfarbig\n"
    "  Maus         1 mit Maus (Voreinstellung), 0 ohne\n\n"
    "Tasten: Esc oder Enter beenden, \x18 \x19 Bild\x18 Bild\x19 Pos1 Ende bl\x84ttern.\n\n"
    "Optionen:\n"
    "  --help      diese \x9A" "bersicht\n"
    "  --version   die Versionsnummer\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the help file is read and the terminal opened, so these options need neither.
  if (const info_request request = find_info_request(std::vector<std::string>(argv + 1, argv + argc));
      request != info_request::none)
    return answer_info_request(request, "QUENTIR Vers. 1.0", help_text);
  // Joining the arguments with blanks makes one string "12 1 0" and three separate arguments read
  // alike.
  std::string all;
  for (int i = 1; i < argc; ++i) all += std::string(argv[i]) + " ";
  std::istringstream in(all);
  // A missing value keeps its default, as the stream ends before a conversion begins: "12" gives
  // 12, 1, 1. A word that is no number stores 0 and stops the reading of the values after it.
  int number = 50, colour = 1, mouse = 1;
  in >> number >> colour >> mouse;
  if (number == -1) number = 50;

  HelpText help;
  if (!read_help_text("MELDUNG\\QUENTIR.HLP", number, help)) {
    std::fputs("QUENTIR: Hilfedatei MELDUNG/QUENTIR.HLP nicht gefunden !\n", stderr);
    return 1;
  }
  // An unknown number is no error: the user gets a substitute page, drawn like any other.
  if (!help.found) {
    help.title = "keine Hilfe vorhanden";
    help.lines = {"", "Zu diesem Thema gibt es leider noch keinen Hilfetext.",
                  "Bitte wenden Sie sich an Ihren VOQ-Betreuer."};
  }

  platform_use(&terminal_backend);
  if (!platform_open()) {
    std::fputs("QUENTIR: Das Terminal kann nicht benutzt werden.\n", stderr);
    return 1;
  }
  screen_attach();
  color_on = colour != 0;
  mouse_set_present(mouse != 0);
  const Look look = colour ? Look{0x1F, 0x1E, 0x1F, 0x70} : Look{0x70, 0x07, 0x07, 0x70};
  cursor_status = 0;
  const int rows = ymax - 2;
  // The last `top` that still fills the page: 60 lines on 23 rows give 37. A text that fits gives
  // 0, which pins the page.
  const int max_top = std::max(0, static_cast<int>(help.lines.size()) - rows);
  int top = 0;
  for (;;) {
    draw_help_page(help, number, top, look);
    if (!wait_input(-1)) continue;
    const int wheel = mouse_wheel_steps();
    if (wheel) top = std::clamp(top + 3 * wheel, 0, max_top);
    int column, line;
    if (mouse_press_info(mouse_right, column, line)) break;
    // After a wheel turn or another mouse event there may be no key, and read_key would then hold
    // up the redraw.
    if (!key_waiting()) continue;
    const int key = pc_key_value(read_key(), false);
    if (key == 0x1B || key == 0x0D) break;
    if (key == 0x4800) top = std::max(0, top - 1);
    else if (key == 0x5000) top = std::min(max_top, top + 1);
    else if (key == 0x4900) top = std::max(0, top - rows);
    else if (key == 0x5100) top = std::min(max_top, top + rows);
    else if (key == 0x4700 || key == 0x7700) top = 0;
    else if (key == 0x4F00 || key == 0x7500) top = max_top;
  }
  curson();
  platform_close();
  return 0;
}
