// The menu bar with its pull-down menus, read from the menu option file.
#pragma once

#include <array>
#include <string>

struct PulldownMenu {
  std::string title;
  std::array<uint8_t, 18> not_available{};
  std::array<uint8_t, 18> password{};
  int bar_column = 0;
  int title_hot = 0;
  std::array<int, 18> option_hot{};
  int current_option = 0;
  std::array<std::string, 18> option_text;
};

constexpr int max_menus = 81;
extern std::array<PulldownMenu, max_menus> pulldown;
extern int max_pd_menues;
extern int pd_count;
extern int last_pd_count;
extern int first;

// The form named on the command line.
extern std::string use_which_formgen_file;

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
