// Typed value entries: integer, real number, date, time, yes/no, money.
// Each edits a text with the field editor, checks it and leaves it in the
// kind's normal form; -2 means the text broke the rules (an alert was shown).
#pragma once

#include <string>

constexpr int wildcard_integer = -32000;  // get_int2 for the text "*"

int get_int2(int row, int column, std::string& text, int width, int flag, int attr, int help, int mode,
             int capacity, int field_number);
int get_real(int row, int column, std::string& text, int width, int comma_flag, int attr, int help, int mode,
             int capacity, int field_number);
int get_date(int row, int column, std::string& text, int width, int flag, int attr, int help, int mode,
             int capacity, int field_number);
int get_time(int row, int column, std::string& text, int width, int flag, int attr, int help, int mode,
             int capacity, int field_number);
int get_bool(int row, int column, std::string& text, int width, int attr, int help, int mode, int capacity,
             int field_number);
int get_money(int row, int column, std::string& text, int width, int flag, int attr, int help, int mode,
              int capacity, int field_number);

int show_date_error(int unused = 0);
int show_time_error(int unused = 0);
int show_bool_error(int unused = 0);
int show_real_error(int unused = 0);
int show_money_error(int unused = 0);
// The edit form of a stored money amount ("12.00" -> "12,-", "12.50" -> "12,50").
void convert_money_string(std::string& text);
