/*
 * Starts the program, runs its menu and ends it. olbrix_main reads the command line in two passes,
 * one before the defaults file and one after it, opens the terminal and hands over to main_loop.
 * There each choice from the pulldown menu goes to function_handler, until that returns -5. With
 * /PRINT: the work goes to batch_print and olbrix_main returns before the terminal is opened. The
 * steps share their results through global settings, so their order must be kept.
 */
#include "frame/startup.h"

#include "frame/install_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/memory_account.h"
#include "common/program_info.h"
#include "common/string_helpers.h"
#include "dialogs/clipboard.h"
#include "dialogs/password.h"
#include "dialogs/pulldown.h"
#include "formgen/batch_print.h"
#include "frame/defaults.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/diagnostics.h"
#include "settings/settings.h"
#include "texts/messages.h"


namespace {

// References into frame_state, so that reset_frame_state also resets what is used here under the
// short names.
std::array<int, 3>& special_mode = frame_state.special_mode;
std::array<int, 3>& special_field = frame_state.special_field;
constexpr long field_records = 60L * 408L;

// Finds the text anywhere in the argument, not just at its start. The callers turn the argument
// into capitals first, so `what` has to be in capitals.
bool has_text(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

void print_wait_message() {
  gotoxy(1, 1);
  put_string_with_attr(language == 0 ? "Initializing... Please wait !  "
                                     : "Programm wird initialisiert... Bitte warten !",
                       7, 80);
  // Sends the message out now; otherwise it could stay buffered while the initialisation runs.
  platform_flush();
}

void check_memory() {
  // memory_free counts bytes, min_memory kilobytes.
  if (memory_free() / 1024 < min_memory) print_alert_message();
}

void reserve_memory_for_fields() {
  if (!memory_reserve(field_records)) error_stop(6);
}

void init_special_mode_and_fields() {
  for (int& m : special_mode) m = 0;
  for (int& f : special_field) f = 0;
}

// Needs the messages, the defaults and both command line passes done, since language and colours
// are taken from them.
void init_all() {
  init_language();
  check_memory();
  c_init(color_card == 0);
  // The background was built before the defaults and the command line were
  // known; it takes the colours now in force.
  bg.fill(Cell{0xB0, static_cast<uint8_t>(background_color)});
  init_headlines();
  read_options();
  init_pulldown_first_time();
}

void not_available() { critical_error(13, -1); }

// The result of `f` is dropped and 0 returned, so a menu function cannot end main_loop by
// returning -5 itself.
int call_menu_function(int (*f)()) {
  if (!f) {
    not_available();
    return 0;
  }
  f();
  return 0;
}

std::string copy39(const std::string& s) { return s.substr(0, 39); }

}  // namespace

// The texts are built in because the first memory check runs before init_messages. Ends the
// program with code 1.
void print_alert_message() {
  clear_screen_cells(' ', 7);
  alertbox2(language == 0 ? "Not enough memory to run VOQ !" : "Nicht genug Speicher, um VOQ zu starten !", 1, 15,
            2, 1);
  give_screen_back_and_exit(1);
}

// Runs before the defaults file is read, because an argument may name that file. It turns the
// arguments into capitals in place, so the second pass and the stored file names get them that
// way. Returns 1 when help is wanted, else 0.
int first_command_line_pass(std::vector<std::string>& args) {
  for (auto& a : args) {
    strupr_german(a);
    if (has_text(a, ".DFT")) defaults = copy39(a);
    // With several form names the last one counts.
    if (has_text(a, ".FGN")) use_which_formgen_file = copy39(a);
    if (a == "/EMS+") system_defaults[30] = 1;
    if (a == "/EMS-") system_defaults[30] = 0;
    if (a == "/EXT+") system_defaults[31] = 1;
    if (a == "/EXT-") system_defaults[31] = 0;
    if (has_text(a, "/?") || has_text(a, "/HILFE")) return 1;
  }
  return 0;
}

// Runs after read_formgen_defaults so that the command line wins over the file. The /EMS and /EXT
// switches are therefore handled in both passes: reading the file can overwrite what the first
// pass stored in system_defaults.
void second_command_line_pass(std::vector<std::string>& args) {
  for (auto& a : args) {
    strupr_german(a);
    if (a == "/EMS+") system_defaults[30] = 1;
    if (a == "/EMS-") system_defaults[30] = 0;
    if (a == "/EXT+") system_defaults[31] = 1;
    if (a == "/EXT-") system_defaults[31] = 0;
    if (a == "/MONO") {
      color_on = 0;
      // Kept in step with color_on, which read_formgen_defaults copies from this entry.
      system_defaults[13] = 0;
      special_color = special_color_2 = file_function_color = 0x70;
    }
    // Recording and playing exclude each other; of /RECORD and /PLAY the one given last holds.
    if (a == "/RECORD") {
      key_record = 1;
      key_play = 0;
    }
    if (a == "/PLAY") {
      key_play = 1;
      key_record = 0;
    }
    // The number starts at index 6, behind the colon: "/SLOW:50" gives 50, "/SLOW:" alone gives 0.
    if (has_text(a, "/SLOW:")) slow_factor = a.size() > 6 ? std::atoi(a.c_str() + 6) : 0;
    if (has_text(a, "/PLAYFILE:")) key_filename = a.size() > 10 ? copy39(a.substr(10)) : std::string();
    if (has_text(a, "/CALC-")) no_ziff_keys = 1;
    if (has_text(a, "/CURSOR:")) {
      cursor_type = a.size() > 8 ? std::atoi(a.c_str() + 8) : 0;
      // Values outside 0 to 13 fall back to 0, the normal cursor.
      if (cursor_type > 13 || cursor_type < 0) cursor_type = 0;
    }
  }
}

// Mode 0 keeps the banner up until there is input; other modes close it after the one-second
// pause.
void program_info(int mode) {
  const int attr = color_on ? 0x30 : 0x70;
  const int x1 = 17, y1 = 6, x2 = 61, y2 = 12;
  store_implode_window(x1, y1, x2, y2);
  headline_window(x1, y1, x2, y2, attr, std::string(), 13);
  const std::string banner = std::string("--- OLBRIX V.") + program_version + " ---";
  // Centres the banner in the 45 columns from 17 to 61: with 21 characters it starts at 17 + 12 =
  // 29.
  const int column = x1 + (x2 - x1 + 1 - static_cast<int>(banner.size())) / 2;
  put_string_to_video_buffer(banner, attr, column, y1 + 2, color_card, 80);
  put_string_to_video_buffer("Formulargenerator f\x81r VOQ", attr, x1 + 10, y1 + 4, color_card, 80);
  delay_ms(1000);
  if (mode == 0) {
    // The banner's colours run until a key comes.
    int base = 1;
    while (!key_waiting()) {
      for (int i = 0; i < static_cast<int>(banner.size()); ++i) {
        // The colours run from 1 to 255 and leave out 0: with base 255 the first character gets
        // 255 and the second 1.
        int a = (base + i - 1) % 255 + 1;
        screen_cells[(y1 + 2) * xmax + column + i].attr = static_cast<uint8_t>(a);
      }
      base = base % 255 + 1;
      if (wait_input(6)) break;
    }
    // Takes the key away so that it does not act in the menu as well. The test comes first because
    // the loop can also end through wait_input.
    if (key_waiting()) getkey();
  }
  implode_window(x1, y1, x2, y2, attr);
}

// A choice is the menu number times 100 plus the option: 103 is menu 1, option 3, the test data.
// Returns -5 to leave the program, otherwise -1 or 0, and main_loop goes on with both.
int function_handler(int choice) {
  if (choice == -1) return -1;
  const int menu = choice / 100, option = choice % 100;
  if (menu == 0) {
    switch (option) {
      case 0: program_info(0); return 0;
      case 1: return call_menu_function(menu_functions.dos);
      case 2: return -5;
      case 3: show_info(); return 0;
      case 4: return call_menu_function(menu_functions.show_clipboard);
      default: alertbox(97, make_bell, 18, message_wait, 1, 0); return 0;
    }
  }
  if (menu == 1) {
    switch (option) {
      case 0:
        if (menu_functions.formgen_editor) menu_functions.formgen_editor(1);
        else not_available();
        return 0;
      case 1:
        if (!menu_functions.create_formgen_file) {
          not_available();
          return 0;
        }
        // The editor opens only when creating the form returned 0.
        if (menu_functions.create_formgen_file() == 0 && menu_functions.formgen_editor)
          menu_functions.formgen_editor(0);
        return 0;
      case 2: return call_menu_function(menu_functions.delete_formgen_file);
      case 3: return call_menu_function(menu_functions.edit_test_data);
      default: break;
    }
  }
  not_available();
  return 0;
}

int main_loop() {
  long reference = memory_free();
  bool first_pass = true;
  int result = 0;
  while (result != -5) {
    if (first_pass) {
      clear_screen(1);
      put_string_to_video_buffer(std::string(80, ' '), 0x70, 0, 0, color_card, 81);
      show_headlines(0, 0);
      invert_headline(0, 0);
      // Code swapping is not needed here: the switches are kept and shown only.
      program_info(1);
      if (memory_free() < 180000) critical_error(18, 4563);
    }
    clear_screen(1);
    const int choice = pd_manager(0, 0, 0);
    // Cleared on each pass, so closing the menu without a choice leads back to it.
    result = 0;
    if (choice != -1) {
      last_pd_count = 157;
      if (choice >= 0) result = function_handler(choice);
    }
    if (!first_pass) {
      const long now = memory_free();
      // `reference` stays as it was after the first pass. With 500000 then and 499000 now, 1000
      // bytes are logged as missing, and again on each later pass while the difference lasts.
      if (now != reference) {
        set_actual_date();
        set_actual_time();
        append_debug_line(actual_date + "   " + actual_time + "   " + "   Speicherfehler ! Es fehlen Bytes : " +
                          std::to_string(reference - now) + "  #######   Speicher frei : " +
                          std::to_string(now / 1024) + " kB");
        store_last_function(1);
      }
      // Between two functions the counter is expected to be 0; another value is logged and the
      // loop goes on.
      if (win_counter != 0) {
        set_actual_date();
        set_actual_time();
        append_debug_line(actual_date + "   " + actual_time + "   " + "   Win_counter ist nicht auf 0 !!!  ==>  " +
                          std::to_string(win_counter));
        store_last_function(2);
      }
    } else {
      // The first function's own lasting allocations do not count as a leak.
      reference = memory_free();
      first_pass = false;
    }
  }
  if (key_record || key_play) close_key_file();
  hide_mouse_cursor();
  curson();
  clear_screen_cells(' ', 7);
  return 0;
}

namespace {

// "/PRINT:<file>": the test print of the named form into a file, without a
// screen. The file name keeps its spelling.
std::string print_switch(int argc, char** argv) {
  // Reads argv and not the argument vector, and capitalises just a copy of the first seven
  // characters, so the file name stays as typed. The first such switch counts; the result is empty
  // when there is none or no name follows.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() >= 7) {
      std::string head = a.substr(0, 7);
      strupr_german(head);
      if (head == "/PRINT:") return a.substr(7);
    }
  }
  return {};
}

// The umlauts are single bytes of the DOS code page. "\x9A" and "bersicht" are separate literals
// because 'b' and 'e' are hexadecimal digits and would be read as part of the escape.
const char* const help_text =
    "OLBRIX - Formulargenerator f\x81r VOQ\n\n"
    "Aufruf: OLBRIX [xxx.FGN] [xxx.DFT] [Optionen]\n\n"
    "xxx.FGN        -  Formulardatei sofort laden\n"
    "xxx.DFT        -  andere Voreinstellungsdatei statt VOQ.DFT lesen\n"
    "/MONO          -  Darstellung ohne Farben (Monochrom-Bildschirm)\n"
    "/RECORD        -  Tastatureingaben in die Datei RECORD.KEY aufzeichnen\n"
    "/PLAY          -  aufgezeichnete Tastatureingaben wieder abspielen\n"
    "/SLOW:n        -  n Millisekunden Pause zwischen abgespielten Tasten\n"
    "/PLAYFILE:xxx  -  Tasten aus der Datei xxx abspielen (zusammen mit /PLAY)\n"
    "/CALC-         -  Rechentasten + - * / des Ziffernblocks abschalten\n"
    "/CURSOR:n      -  Form des Cursors: 1 bis 13, 0 = normaler Cursor\n"
    "/EMS+  /EMS-   -  Programmteile im Expansionsspeicher (EMS) halten - ja/nein\n"
    "/EXT+  /EXT-   -  Programmteile im Erweiterungsspeicher (XMS) halten - ja/nein\n"
    "/PRINT:<Datei> -  Probedruck des Formulars xxx.FGN in die Datei schreiben,\n"
    "                  ohne Bildschirm (der Dateiname bleibt, wie er angegeben ist);\n"
    "                  ein Name auf .PDF erh\x84lt ihn als PDF, wie der Drucker ihn druckt\n"
    "/?  /HILFE     -  Hilfe zur Befehlszeile aus COMMAND.HLP anzeigen\n"
    "--help         -  diese \x9A" "bersicht\n"
    "--version      -  die Versionsnummer\n\n"
    "Gro\xE1- und Kleinschreibung der Optionen mit / ist beliebig.\n\n"
    "Beispiel: OLBRIX FORMULAR\\RECHNUNG.FGN /PRINT:rechnung.txt\n";

// Returns the exit code: 0 when the print was made, 1 when a name is missing or the print failed.
// The usage message is built in, as no message file has been loaded at that point.
int batch_print(std::vector<std::string>& args, const std::string& output) {
  batch_mode = 1;
  if (output.empty() || use_which_formgen_file.empty()) {
    std::fputs("OLBRIX: /PRINT:<Datei> braucht ein Formular (xxx.FGN) und einen Dateinamen.\n", stderr);
    return 1;
  }
  init_messages();
  init_language();
  // Same order as in the start with a screen: defaults first, then the options that override them.
  read_formgen_defaults();
  second_command_line_pass(args);
  init_formgen_messages();
  return batch_test_print(use_which_formgen_file, output) == 0 ? 0 : 1;
}

}  // namespace

// Exit codes set here: 0 after the command line help, 5 when the terminal cannot be used; the
// others come from the functions called.
int olbrix_main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Answered before anything else: no terminal, no files needed.
  if (const info_request request = find_info_request(args); request != info_request::none)
    return answer_info_request(request, std::string("OLBRIX V.") + program_version, help_text);
  install_hooks();
  // The file of /PRINT: is a name of the user's, not an option: ".FGN",
  // ".DFT" or "/?" in it must not be read as a form, defaults or help.
  const std::string print_file = print_switch(argc, argv);
  // Takes the argument by value, so the capitals do not reach `args`.
  const auto is_print_switch = [](std::string a) {
    strupr_german(a);
    return a.rfind("/PRINT:", 0) == 0;
  };
  // Kept apart from print_file, which is empty both without the switch and for "/PRINT:" with no
  // name. The second case must still reach batch_print to get its message.
  const bool print_requested = std::any_of(args.begin(), args.end(), is_print_switch);
  args.erase(std::remove_if(args.begin(), args.end(), is_print_switch), args.end());
  if (first_command_line_pass(args)) {
    show_help();
    return 0;
  }
  if (print_requested) return batch_print(args, print_file);
  if (!platform_open()) {
    // Written as UTF-8, unlike help_text. The literal is split before "fen" because 'f' is a
    // hexadecimal digit.
    std::fputs("OLBRIX: Das Terminal kann nicht benutzt werden: Ein- und Ausgabe m\xc3\xbc" "ssen ein Terminal "
               "sein, das den Cursor setzen kann (TERM pr\xc3\xbc" "fen).\n",
               stderr);
    return 5;
  }
  screen_attach();
  cursoff();
  change_graphic(2);
  clear_screen_cells(' ', 7);
  print_wait_message();
  check_memory();
  reserve_memory_for_fields();
  init_messages();
  init_background();
  set_max_pd_menues();
  read_formgen_defaults();
  second_command_line_pass(args);
  init_special_mode_and_fields();
  if (mouse_exist) {
    mouse_detect();
    // Asked again because mouse_detect may have cleared mouse_exist.
    if (mouse_exist) hide_mouse_cursor();
  }
  init_all();
  init_formgen_messages();
  get_system_speed();
  if (mouse_exist) show_mouse_cursor();
  change_graphic(2);
  c_init(color_card == 0);
  if (key_record) open_key_file(0);
  if (key_play) {
    // If the key file cannot be opened, the program goes on with the normal keyboard. During
    // playback the mouse is switched off, so that the recorded keys alone steer the program.
    if (open_key_file(1) != 0) key_play = 0;
    else {
      hide_mouse_cursor();
      mouse_exist = 0;
    }
  }
  const int code = main_loop();
  platform_close();
  return code;
}
