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
// The option of an open menu whose text a click at `line`, `column` hit, the
// options standing one a line from `first_line` down, their texts from
// `text_column` on; -1 for none.
int menu_option_at(const PulldownMenu& m, int count, int first_line, int text_column, int line, int column);
// What a key means in an open pull-down or pop-up menu: Enter and F2 pick the
// current option, a hot letter its own (made current); the arrows, Home, End,
// F1, Ctrl+F1 and a letter of no option (a beep) are taken here. Returns the
// option picked, or one of the values below.
constexpr int menu_key_taken = -1;  // taken: go round again
constexpr int menu_key_leave = -2;  // Esc
constexpr int menu_key_other = -3;  // neither a menu key nor a letter: given to hot_key
int menu_key(int menu, int key, int last);
// An option the user chose: noted for the diagnostics log and made current;
// true when it may run (not switched off, password given where asked).
bool accept_menu_option(int menu, int option);
