// Start-up, the command line, the main loop and the dispatch of menu choices.
#pragma once

#include <string>
#include <vector>

#include "frame/frame_state.h"

inline int& min_memory = frame_state.min_memory;  // kilobytes

// The functions of later menu options (see MenuFunctions).
inline MenuFunctions& menu_functions = frame_state.menu_functions;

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
// The minimum memory, the menu functions and the special modes back to their
// start values.
void reset_frame_state();
// The main loop alone, after the start-up (tests run it on the headless screen).
int main_loop();
