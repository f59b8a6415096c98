/*
 * Turns comma-separated lines of the defaults file into numbers in the shared settings state, and
 * writes the local clock there as date and time texts. Both line readers split through numbers_of
 * and always return 0, so a short line is not reported.
 */
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"

const char* const program_version = "2.10";
const char* const release_date = "09.11.93";

namespace {

// Splits a comma list; consecutive commas count as one separator.
std::vector<long> numbers_of(const std::string& line) {
  // "5,,7" yields 5 and 7: an empty field moves later values forward.
  std::vector<long> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ',') ++i;
    if (i >= line.size() || line[i] == '\r' || line[i] == '\n') break;
    size_t j = i;
    while (j < line.size() && line[j] != ',') ++j;
    out.push_back(std::strtol(line.substr(i, j - i).c_str(), nullptr, 10));
    i = j;
  }
  return out;
}

std::string two_digit_text(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}
}  // namespace

int get_system_defaults(const std::string& line) {
  // Entries the line does not reach stay 0; 300 is stored as 44.
  system_defaults.fill(0);
  const auto values = numbers_of(line);
  for (size_t i = 0; i < values.size() && i < system_defaults.size(); ++i)
    system_defaults[i] = static_cast<uint8_t>(values[i] & 0xFF);
  return 0;
}

int get_listgen_defaults(const std::string& line) {
  const auto v = numbers_of(line);
  list_margin = v.size() > 0 ? static_cast<int>(v[0] & 0xFF) : 0;
  list_lines = v.size() > 1 ? static_cast<int>(v[1] & 0xFF) : 0;
  list_line_char = v.size() > 2 ? static_cast<int>(v[2] & 0xFF) : 0;
  // Up to three values leave insert_point and format_int as they were; exactly four leave only
  // format_int.
  if (v.size() <= 3) {
    case_sensitive_in_listgen = 1;
    return 0;
  }
  case_sensitive_in_listgen = static_cast<int>(v[3] & 0xFF);
  if (v.size() <= 4) {
    insert_point = 0;
    return 0;
  }
  insert_point = static_cast<int>(v[4]);
  format_int = v.size() > 5 ? static_cast<int>(v[5]) : 1;
  return 0;
}

void set_actual_date() {
  const std::tm t = local_time();
  // tm_mon counts from 0, tm_year from 1900: November 1993 is 10 and 93.
  actual_date = two_digit_text(t.tm_mday) + "." + two_digit_text(t.tm_mon + 1) + "." + two_digit_text(t.tm_year % 100);
}

void set_actual_time() {
  const std::tm t = local_time();
  actual_time = two_digit_text(t.tm_hour) + ":" + two_digit_text(t.tm_min) + ":" + two_digit_text(t.tm_sec);
}
