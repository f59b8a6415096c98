// Start-up, the command line, the main loop and the dispatch of menu choices.
#pragma once

#include <string>
#include <vector>

extern int min_memory;  // kilobytes

// The functions of later menu options; a function not installed yet is
// reported as not available (error 13).
struct MenuFunctions {
  int (*dos)() = nullptr;
  int (*show_clipboard)() = nullptr;
  int (*formgen_editor)(int mode) = nullptr;
  int (*create_formgen_file)() = nullptr;
  int (*delete_formgen_file)() = nullptr;
  int (*edit_test_data)() = nullptr;
};
extern MenuFunctions menu_functions;

// The two passes over the command line (the arguments are upper-cased in
// place). The first returns 1 when the command-line help was asked for.
int first_command_line_pass(std::vector<std::string>& args);
void second_command_line_pass(std::vector<std::string>& args);

int function_handler(int choice);
void program_info(int mode);
[[noreturn]] void print_alert_message();
// The whole program on the display backend chosen before (platform_use);
// returns the exit code.
int olbrix_main(int argc, char** argv);
// The minimum memory and the menu functions back to their start values.
void reset_frame_state();
// The main loop alone, after the start-up (tests run it on the headless screen).
int main_loop();
