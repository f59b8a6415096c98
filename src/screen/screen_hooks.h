// What the screen floor asks of the floors above it: the error box, the menu
// bar, and what the keys that work everywhere do. The key reader names the
// key; start-up decides what it does (install_hooks in frame/). An unset
// entry does nothing.
#pragma once

#include <string>

struct ScreenHooks {
  // The error box, for a window that cannot be opened or a bad frame line.
  int (*report_error)(int number, int help) = nullptr;
  // Draws the menu bar titles again after the background was put back from line 0.
  void (*redraw_menu_titles)() = nullptr;
  // hot_key: the menu bar shown again, Alt+X's question (1: leave), Alt+M's window.
  void (*show_menu_bar)() = nullptr;
  int (*ask_leave)() = nullptr;
  void (*show_system_info)() = nullptr;
  // The key reader's macro keys (Shift+F1..F9, Shift+F10, Ctrl+F5), the
  // message boxes of a played key file, the key names of a recorded one.
  void (*play_macro_key)(int key) = nullptr;
  void (*open_macro_menu)() = nullptr;
  void (*record_message_box)() = nullptr;
  void (*play_message_box)(const std::string& line) = nullptr;
  std::string (*describe_key)(int key) = nullptr;
  // The character 222 starts the game.
  void (*start_game)() = nullptr;
  // Closes the open data file before the program ends through Alt+X.
  void (*close_open_data_file)() = nullptr;
};
extern ScreenHooks screen_hooks;
