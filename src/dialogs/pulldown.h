// The menu bar with its pull-down menus, read from the menu option file.
#pragma once

#include <array>
#include <string>

#include "dialogs/dialogs_state.h"

inline std::array<PulldownMenu, max_menus>& pulldown = dialogs_state.pulldown;
inline int& max_pd_menues = dialogs_state.max_pd_menues;
inline int& pd_count = dialogs_state.pd_count;
inline int& last_pd_count = dialogs_state.last_pd_count;
inline int& first = dialogs_state.first;

// The form named on the command line.
inline std::string& use_which_formgen_file = dialogs_state.use_which_formgen_file;

int read_options();
void init_pulldown_first_time();
void set_max_pd_menues();
void show_headlines(int line, int keep_cursor);
// Draws the menu bar titles again where pd_manager last showed the bar;
// nothing before the bar was first shown.
void redraw_menu_bar();
void invert_headline(int menu, int line);
int pd_manager(int line, int keep_cursor, int mode);
int pulldwn(int menu, int bar_column, int first_line, int keep_cursor, int mode);
int key_select(int key, int menu, int last_option, int kind, int keep);
// The number of options shown in a menu (they end at the first empty text).
int menu_option_count(int menu);
// A title or option as shown: all characters but the last (the option file
// puts a blank before "&").
std::string menu_text(const std::string& text);
// Up, Down (wrapping), Home and End on the options 0..last; false for other keys.
bool move_menu_option(PulldownMenu& m, int key, int last);
// An option the user chose: noted for the diagnostics log and made current;
// true when it may run (not switched off, password given where asked).
bool accept_menu_option(int menu, int option);
