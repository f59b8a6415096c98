/*
 * Reads typed values from form fields. Each reader passes the text to input, checks and completes
 * what came back, shows the completed form where it differs from the typing, and may then turn it
 * into the form the caller keeps, such as a decimal point for a comma or 1 and 0 for ja and nein.
 * A refused value raises an alert and returns -2; negative codes from input are mostly handed on.
 */
#include "dialogs/value_input.h"

#include <cctype>
#include <cstdlib>

#include "alerts/alerts.h"
#include "common/ascii_text.h"
#include "dialogs/field_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "settings/settings.h"

namespace {

void alert(int message) { alertbox(message, 1, wherey() - 1, message_wait, 1, 0); }

// Shows the completed text again from the field's first cell.
void show_again(int row, int column, const std::string& text, int attr, int limit) {
  // Row and column count from 0, gotoxy from 1.
  gotoxy(column + 1, row + 1);
  put_string_with_attr(text, attr, limit);
}

// Returns -1 when fewer than two characters are left, which fails the range checks of the callers.
int two_digit(const std::string& t, size_t at) {
  if (at + 2 > t.size()) return -1;
  if (!is_decimal_digit(t[at]) || !is_decimal_digit(t[at + 1])) return std::atoi(t.substr(at, 2).c_str());
  return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

}  // namespace

int show_date_error(int) { alert(8); return 0; }
int show_time_error(int) { alert(1070); return 0; }
int show_bool_error(int) { alert(45); return 0; }
int show_real_error(int) { alert(43); return 0; }
int show_money_error(int) { alert(29); return 0; }

int get_int2(int row, int column, std::string& text, int width, int, int attr, int help, int mode, int capacity,
             int field_number) {
  const int r = input(row, column, attr, width, text, help, mode, capacity, field_number, type_integer, 0);
  if (r == -1) return -1;
  if (text == "*") return wildcard_integer;
  // strtol gives 0 both for zero and for text that is no number, so a plain "0" has to be let
  // through before it.
  if (text.empty() || text == "0") return r;
  if (std::strtol(text.c_str(), nullptr, 10) != 0) return r;
  // In mode 6 a pattern with * or ? is accepted though it has no numeric value.
  if ((text.find('*') != std::string::npos || text.find('?') != std::string::npos) && mode == 6) return 0;
  alert(44);
  return -2;
}

int get_real(int row, int column, std::string& text, int width, int comma_flag, int attr, int help, int mode,
             int capacity, int field_number) {
  const char s = comma_flag ? ',' : '.';
  if (comma_flag) {
    const size_t p = text.find('.');
    // The caller's text holds a point; a comma stands in it only while the field is edited and
    // shown.
    if (p != std::string::npos) text[p] = ',';
  }
  const int r = input(row, column, attr, width, text, help, mode, capacity, field_number, type_real, 0);
  if (text.empty()) return r < 0 ? r : 0;
  if (text[0] == s) {
    // ",5" becomes "0,5", and a lone "," becomes "0,0".
    text.insert(0, "0");
    if (text.size() == 2) text += "0";
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  const bool signed_text = !text.empty() && (text.front() == '-' || text.back() == '-');
  int separators = 0;
  for (char c : text) {
    bool accepted;
    if (c == s) {
      ++separators;
      accepted = true;
    } else if (is_decimal_digit(c)) {
      // In text without a minus at either end, a digit after a second separator is refused, as in
      // "1,2,3".
      accepted = separators <= 1 || signed_text;
    } else {
      accepted = signed_text;
    }
    if (!accepted) {
      alert(43);
      return -2;
    }
  }
  if (text.find(s) == std::string::npos) {
    // A whole number gets a decimal place: "12" is shown as "12,0" and handed back as "12.0" when
    // comma_flag is set.
    text += s;
    text += '0';
  }
  show_again(row, column, text, attr, width);
  if (comma_flag) {
    const size_t p = text.find(',');
    if (p != std::string::npos) text[p] = '.';
  }
  if (text.size() >= 2 && text[text.size() - 2] == '-') {
    text[text.size() - 2] = '0';
    text.pop_back();
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return r;
}

int get_date(int row, int column, std::string& text, int width, int, int attr, int help, int mode, int capacity,
             int field_number) {
  const int r = input(row, column, attr, width, text, help, mode, capacity, field_number, type_date, 0);
  if (text.empty()) return r;
  // Kept so that a refused date returns as it was typed, without the zeros inserted below.
  const std::string copy = text.substr(0, 15);
  for (char c : text)
    if (c < '.' || c > '9') {
      alert(8);
      return -2;
    }
  // The day is padded first, because the month's point is looked for at its place after that:
  // "1.2.95" becomes "01.2.95", then "01.02.95".
  if (text.size() > 1 && text[1] == '.') text.insert(0, "0");
  if (text.size() > 4 && text[4] == '.') text.insert(3, "0");
  bool ok = true;
  const int day = two_digit(text, 0);
  const int month = two_digit(text, 3);
  if (day < 1 || day > 31 || month < 1 || month > 12) ok = false;
  if (ok && text.size() < 8 && text.size() >= 6 && text[2] == '.' && text[5] == '.') {
    // Day and month alone take the year from today's date: "1.2." is padded to "01.02." and gets
    // characters 6 and 7 of actual_date. A single year digit is replaced likewise.
    text = text.substr(0, 6) + actual_date.substr(6, 2);
  }
  if (ok && (text.size() != 8 || text[2] != '.' || text[5] != '.')) ok = false;
  if (ok && two_digit(text, 6) < 10) ok = false;
  if (!ok) {
    text = copy;
    alert(8);
    return -2;
  }
  show_again(row, column, text, attr, 9);
  return r < 0 ? r : 0;
}

int get_time(int row, int column, std::string& text, int width, int, int attr, int help, int mode, int capacity,
             int field_number) {
  const int r = input(row, column, attr, width, text, help, mode, capacity, field_number, type_date, 0);
  if (text.empty()) return r;
  const std::string copy = text.substr(0, 15);
  for (char c : text)
    if (c < '.' || c > ':') {
      alert(1070);
      return -2;
    }
  // "9:30" becomes "09:30", so that hours and minutes stand at 0 and 3; a point serves as
  // separator too.
  if (text.size() > 1 && (text[1] == '.' || text[1] == ':')) text.insert(0, "0");
  bool ok = text.size() == 5 && (text[2] == ':' || text[2] == '.');
  if (ok) {
    const int hours = two_digit(text, 0), minutes = two_digit(text, 3);
    ok = hours >= 1 && hours <= 23 && minutes >= 0 && minutes <= 60;
  }
  if (!ok) {
    text = copy;
    alert(1070);
    return -2;
  }
  show_again(row, column, text, attr, 6);
  return r < 0 ? r : 0;
}

namespace {

// Looks for a small 'j' only, so the text must be in lower case before. Empty text stays empty.
void change_value(std::string& text) {
  if (text.empty()) return;
  text = text[0] == 'j' ? "1" : "0";
}

}  // namespace

int get_bool(int row, int column, std::string& text, int width, int attr, int help, int mode, int capacity,
             int field_number) {
  if (!text.empty()) {
    // Takes the kept form as well as the word: "1" and "j" both show as "ja". In a field of
    // capacity 1 just the "j" remains.
    const bool yes = std::atol(text.c_str()) > 0 || text[0] == 'j' || text[0] == 'J';
    text = yes ? "ja" : "nein";
    if (static_cast<int>(text.size()) > capacity) text.resize(capacity);
  }
  const int r = input(row, column, attr, width, text, help, mode, capacity, field_number, type_bool, 0);
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // For these codes whatever stands in the field is converted without a check or an alert.
  if (r > -1000 && r < 0) {
    change_value(text);
    return r;
  }
  if (text.empty()) return r;
  if (width < 2 && (text == "j" || text == "n")) {
    change_value(text);
    return r;
  }
  if (text == "ja" || text == "nein") {
    change_value(text);
    return r;
  }
  if (text[0] == 'n' || text[0] == 'j') {
    text = text[0] == 'n' ? "nein" : "ja";
    // A word that only begins right is completed. "ja" gets two blanks to cover what was typed
    // behind the "j".
    show_again(row, column, text + (text.size() < 4 ? "  " : ""), attr, width + 1);
    change_value(text);
    return r;
  }
  alert(45);
  text = "0";
  return -2;
}

void convert_money_string(std::string& text) {
  const size_t point = text.find('.');
  if (point == std::string::npos) return;
  for (auto& c : text)
    if (c == '.') c = ',';
  const std::string decimals = text.substr(point + 1);
  // "12.50" turns into "12,50", while "12.0" and "12.00" turn into "12,-".
  if (decimals == "0" || text.find(",00") != std::string::npos) text = text.substr(0, point + 1) + "-";
}

int get_money(int row, int column, std::string& text, int width, int, int attr, int help, int mode, int capacity,
              int field_number) {
  convert_money_string(text);
  int r;
  for (;;) {
    r = input(row, column, attr, width, text, help, mode, capacity, field_number, type_money, 0);
    if (r == -1) return -1;
    if (mouse_exist && r < 0) {
      // -11 becomes 0 and counts as a finished entry; -12 ends the input with -1.
      if ((r + 1) % 10 == 0) r = 0;
      else if ((r + 2) % 10 == 0) return -1;
    }
    // A last zero goes here and is settled below: "12,50" becomes "12,5" and gets its zero back,
    // "12,00" becomes "12,0" and ends as "12,-".
    if (text.size() >= 3 && text.back() == '0' && text[text.size() - 3] == ',') text.pop_back();
    const bool complete = text.find(",-") != std::string::npos || text.find('.') != std::string::npos ||
                          text.find(",0") != std::string::npos;
    // A full field leaves no room for the ending: "12345" at capacity 5 could not take ",-", so
    // the input starts again.
    if (!complete && static_cast<int>(text.size()) >= capacity && !text.empty()) {
      critical_error(195, -1);
      continue;
    }
    break;
  }
  if (text.empty() && r < 0) return r;
  for (char c : text)
    if (!is_decimal_digit(c) && c != ',' && c != '-') {
      alert(29);
      return -2;
    }
  if (!text.empty()) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
      text += ",-";
    } else if (comma == text.size() - 2 && text.find('-') == std::string::npos) {
      if (text.back() == '0') text.back() = '-';
      else text += '0';
    }
  }
  show_again(row, column, text, attr, width);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ',') {
      text[i] = '.';
    } else if (text[i] == '-' && i > 0) {
      // Cuts the dash and the point before it: "12,-" shrinks to "12", which gets ".0" further
      // down. A minus in first place is kept.
      text.resize(i - 1);
      break;
    }
  }
  if (text.empty()) return 0;
  if (text.back() == ' ') text.pop_back();
  int points = 0;
  for (char c : text) {
    if (c == '.') ++points;
    else if (points >= 2) {
      alert(43);
      return -2;
    }
  }
  if (points == 0) text += ".0";
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return r;
}
