#include "frame/install_hooks.h"

#include <string>

#include "alerts/alerts.h"
#include "alerts/alerts_hooks.h"
#include "alerts/help.h"
#include "common/common_hooks.h"
#include "dialogs/clipboard.h"
#include "dialogs/dialogs_hooks.h"
#include "dialogs/field_input.h"
#include "dialogs/password.h"
#include "dialogs/popup_prompts.h"
#include "dialogs/pulldown.h"
#include "dialogs/question_box.h"
#include "frame/defaults.h"
#include "frame/startup.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "settings/settings_hooks.h"
#include "texts/texts_hooks.h"

void install_hooks() {
  // Disk errors have no handler of their own yet: file operations are not repeated.
  common_hooks.check_int24_error = nullptr;
  common_hooks.critical_error = critical_error;

  settings_hooks.blank_screen = [] {
    clear_screen_cells(' ', 7);
    curson();
  };

  texts_hooks.critical_error = critical_error;
  texts_hooks.alert = [](int number) { alertbox(number, make_bell, 18, message_wait, 1, 0); };
  texts_hooks.language_changed = [] {
    background_picture = 0;
    bottom_first_time = 1;
  };

  screen_hooks.critical_error = critical_error;
  screen_hooks.redraw_headlines = redraw_menu_bar;
  screen_hooks.show_headlines = [] { show_headlines(0, 0); };
  screen_hooks.ask_exit = ask_exit;
  screen_hooks.alt_m = show_info;
  // Keyboard macros, their key names, the game and data files come with
  // their own subsystems; until then these keys do nothing.
  screen_hooks.play_keyboard_macro = nullptr;
  screen_hooks.macro_hotkey = nullptr;
  screen_hooks.get_macro_message_box_data = nullptr;
  screen_hooks.makro_message_box = nullptr;
  screen_hooks.put_key_description = nullptr;
  screen_hooks.tetris_game = nullptr;
  screen_hooks.close_data_file = nullptr;

  alerts_hooks.give_help = give_help2;

  dialogs_hooks.get_protect_password = get_protect_password;
  // The form editor is not there yet: the form named on the command line
  // only opens its menu.
  dialogs_hooks.formgen_editor = nullptr;
  dialogs_hooks.restore_formgen_window = nullptr;
  dialogs_hooks.edit_list_entry = [](int row, int column, int attr, std::string& line) {
    return input(row, column, attr, 38, line, 11, 5, 80, -1, 0, 0);
  };
  dialogs_hooks.calculator_operand = [](int column, int line, int message) {
    return get_real_in_a_window(column, line, file_function_color, 0.0, 8, -1, message);
  };

  menu_functions = MenuFunctions{};
  menu_functions.show_clipboard = show_clipboard;
}
