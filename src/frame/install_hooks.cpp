/*
 * Connects the lower subsystems to routines of the layers above them, which they call through
 * tables of function pointers, and resets the whole program state. Where a hook's parameters
 * differ from those of the routine behind it, a small lambda supplies the missing arguments. The
 * tables have to be filled before a subsystem calls through them, so install_hooks runs early in
 * the start-up and again at the end of reset_all_state.
 */
#include "frame/install_hooks.h"

#include <string>

#include "alerts/alerts.h"
#include "alerts/alerts_hooks.h"
#include "alerts/help.h"
#include "common/common_hooks.h"
#include "dialogs/clipboard.h"
#include "dialogs/dialogs_hooks.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/field_input.h"
#include "dialogs/password.h"
#include "dialogs/popup_prompts.h"
#include "dialogs/pulldown.h"
#include "dialogs/question_box.h"
#include "dialogs/unsaved_work.h"
#include "editor/edit_file.h"
#include "editor/text_store.h"
#include "external/run_program.h"
#include "formgen/form_files_menu.h"
#include "formgen/form_window.h"
#include "formgen/formgen_editor.h"
#include "formgen/formgen_state.h"
#include "macros/keyboard_macros.h"
#include "frame/defaults.h"
#include "frame/startup.h"
#include "game/falling_blocks.h"
#include "printing/print_output.h"
#include "printing/printing_state.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "settings/settings_hooks.h"
#include "texts/messages.h"
#include "texts/texts_hooks.h"

// Works by plain assignment only, so a repeated call leaves the same tables.
void install_hooks() {
  // Disk errors have no handler of their own yet: file operations are not repeated.
  common_hooks.repeat_after_disk_error = nullptr;
  common_hooks.report_error = critical_error;

  settings_hooks.blank_screen = [] {
    clear_screen_cells(' ', 7);
    curson();
  };

  texts_hooks.report_error = critical_error;
  // make_bell and message_wait are read when the alert appears, not when the hook is installed, so
  // settings loaded later still count.
  texts_hooks.report_alert = [](int number) { alertbox(number, make_bell, 18, message_wait, 1, 0); };
  texts_hooks.language_changed = [] {
    background_picture = 0;
    bottom_first_time = 1;
  };

  screen_hooks.report_error = critical_error;
  screen_hooks.redraw_menu_titles = redraw_menu_bar;
  screen_hooks.show_menu_bar = [] { show_headlines(0, 0); };
  screen_hooks.ask_leave = ask_leave_keeping_work;
  screen_hooks.show_system_info = show_info;
  // The key reader's macro keys and the key names of recorded files. OLBRIX
  // keeps no data file open that Alt+X would have to close.
  screen_hooks.play_macro_key = [](int key) { play_keyboard_macro(key); };
  screen_hooks.open_macro_menu = [] { macro_hotkey(); };
  screen_hooks.record_message_box = [] { get_macro_message_box_data(); };
  screen_hooks.play_message_box = [](const std::string& line) { makro_message_box(line); };
  screen_hooks.describe_key = put_key_description;
  screen_hooks.start_game = tetris_game;
  screen_hooks.close_open_data_file = nullptr;

  alerts_hooks.open_help = give_help2;

  dialogs_hooks.ask_protect_password = get_protect_password;
  dialogs_hooks.open_form_editor = formgen_editor;
  dialogs_hooks.redraw_form_window = [](int attr1, int attr2, int x1, int y1, int x2, int y2) {
    restore_formgen_window(attr1, attr2, x1, y1, x2, y2);
  };
  // `line` comes in by reference, so input works on the caller's own string and not on a copy.
  dialogs_hooks.edit_list_entry = [](int row, int column, int attr, std::string& line) {
    return input(row, column, attr, 38, line, 11, 5, 80, -1, 0, 0);
  };
  dialogs_hooks.calculator_operand = [](int column, int line, int message) {
    // The colour is looked up at each call. That matters because /MONO changes file_function_color
    // only after the hooks were installed.
    return get_real_in_a_window(column, line, file_function_color, 0.0, 8, -1, message);
  };

  // Starting from an empty table leaves null in each member not assigned below, and
  // function_handler reports null as not available.
  menu_functions = MenuFunctions{};
  menu_functions.dos = dos;
  menu_functions.show_clipboard = show_clipboard;
  menu_functions.formgen_editor = formgen_editor;
  menu_functions.create_formgen_file = create_formgen_file;
  menu_functions.delete_formgen_file = delete_formgen_file;
  menu_functions.edit_test_data = edit_test_data;
}

// The order matters at the end: reset_frame_state empties menu_functions along with the rest of
// frame_state, so install_hooks has to come after it. Otherwise each menu function would be
// reported as not available.
void reset_all_state() {
  reset_common_state();
  reset_settings_state();
  reset_texts_state();
  reset_screen_state();
  reset_alerts_state();
  reset_dialogs_state();
  reset_external_state();
  reset_game_state();
  reset_printing_state();
  reset_editor_state();
  reset_formgen_state();
  reset_frame_state();
  install_hooks();
}
