// Pop-up menus from the menu option file and the framed value prompts.
#pragma once

#include <string>

constexpr int popup_keep_screen = '_';  // draw and choose; the caller handles the screen
constexpr int popup_draw_only = 'd';
constexpr int popup_with_key_area = 'c';

int popup(int menu, int column, int line, int mode);
int get_string(std::string& text, int length, int title, int message, int help, int attr);
int get_int_in_a_window(int column, int line, int attr, int value, int length, int title, int message);
long get_long_in_a_window(int column, int line, int attr, long value, int length, int title, int message);
double get_real_in_a_window(int column, int line, int attr, double value, int length, int title, int message);
