// The ends of the program (fatal stop of the start-up, orderly stop, giving
// the terminal back) and the diagnostics files.
#pragma once

#include <string>

#include "settings/settings_state.h"

inline std::string& last_menue_headline = settings_state.last_menue_headline;
inline std::string& last_menue_option = settings_state.last_menue_option;
inline int& last_menue_option_number = settings_state.last_menue_option_number;
inline int& last_function_number = settings_state.last_function_number;
inline int& user_id = settings_state.user_id;

// Clears the screen, sounds the error tune, prints the text of the code and
// "Programmabbruch !", ends the program with exit code 5.
[[noreturn]] void error_stop(int code);
// Gives the terminal back: blanks the screen, shows the cursor, closes the
// display. Nothing happens when no screen is open.
void give_screen_back();
// The same, then ends the program with the exit code.
[[noreturn]] void give_screen_back_and_exit(int code);
// The orderly stop after an unrecoverable failure: exit code 155 (1 in batch mode).
[[noreturn]] void stop();
// Appends a line about the last menu function to the last-function file and
// resets the record. kind 1: memory, 2: window counter.
void store_last_function(int kind);
// Appends one line (a line feed is added) to "DEBUG.TXT".
void append_debug_line(const std::string& line);
// The name of the last-function file ("LASTFCT.US" and the user number).
std::string last_function_file();
// The error tune: 1000 Hz, a short pause, 300 Hz.
void error_ton_error3();
