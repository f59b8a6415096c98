/*
 * Loads a chart's text file into globals shared with the drawing code and main, then scales the
 * values to a value axis of ten steps. read_chart_file takes the file in one pass and in fixed
 * order: two headlines, the bar count, one label per bar, then values to the end of the file. It
 * clears earlier results first, and a refusal is its -2 together with the text in chart_refusal.
 * scale_values has to follow a successful read, once, since it changes values in place;
 * text_values keep the unscaled figures.
 */
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "kavro/chart.h"

std::string headline1;
std::string headline2;
int max_bars = 0;
// May be smaller or larger than max_bars: bars without a value line stay 0, and values past the
// last bar are kept but not drawn.
int values_readed = 0;
int mode = 0;
std::array<float, chart_max_values> values{};
std::array<std::string, chart_max_values> text_values;
std::array<std::string, chart_max_bars> bottom_line;
int MaxColors = 0, MaxX = 0, MaxY = 0;
int GraphDriver = 0, GraphMode = 0, ErrorCode = 0;
std::string chart_refusal;

namespace {

// Reads lines as DOS text mode does: CR LF ends a line, Ctrl-Z ends the file.
struct text_reader {
  FILE* file;
  bool at_end = false;
  int line_number = 0;

  // The next line without its line end; false at the end of the file. Only
  // the first 1000 characters are kept: longer lines are refused anyway.
  bool read_line(std::string& line) {
    line.clear();
    if (at_end) return false;
    bool any = false;
    for (;;) {
      int c = std::fgetc(file);
      if (c == EOF || c == 0x1A) {
        at_end = true;
        break;
      }
      any = true;
      if (c == '\n') break;
      if (c == '\r') {
        // A CR without LF stays in the line as a character, and the character read after it goes
        // back for the next round.
        const int d = std::fgetc(file);
        if (d == '\n') break;
        if (d != EOF) std::ungetc(d, file);
      }
      if (line.size() <= 1000) line += static_cast<char>(c);
    }
    // Text that ends with the file instead of a line end still counts as a line, and so does an
    // empty line; after a final line end nothing more is returned.
    if (!any) return false;
    ++line_number;
    return true;
  }
};

void remove_control_chars(std::string& text) {
  std::string kept;
  for (unsigned char c : text)
    if (c >= 0x20) kept += static_cast<char>(c);
  text = kept;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A decimal number with "." as the decimal point, blanks around it allowed;
// a line of blanks is 0.
bool parse_value(const std::string& line, double& value) {
  std::string s = trimmed(line);
  value = 0;
  if (s.empty()) return true;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    // from_chars takes no plus sign, so the sign is cut off here and a minus is put back at the
    // end; a second sign then fails as a non-digit.
    s.erase(0, 1);
  }
  int digits = 0, points = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  if (digits == 0 || points > 1) return false;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return false;
  if (negative) value = -value;
  return true;
}

bool parse_count(const std::string& line, int& count) {
  const std::string s = trimmed(line);
  const auto result = std::from_chars(s.data(), s.data() + s.size(), count);
  return !s.empty() && result.ec == std::errc() && result.ptr == s.data() + s.size();
}

int refuse_chart_file(const std::string& reason) {
  chart_refusal = reason;
  return -2;
}

int too_long(int line_number) {
  return refuse_chart_file("Datendatei: Zeile " + std::to_string(line_number) + " ist zu lang !");
}

}  // namespace

int read_chart_file(const std::string& name) {
  headline1.clear();
  headline2.clear();
  max_bars = 0;
  values_readed = 0;
  values.fill(0.0f);
  for (auto& t : text_values) t.clear();
  for (auto& l : bottom_line) l.clear();
  chart_refusal.clear();

  FILE* file = file_open(name, "rb", 0);
  if (file == nullptr) return -1;
  text_reader in{file};
  std::string line;
  int result = 0;

  // The lambda gives the many early returns a single way out, past the file_close below.
  auto run = [&]() -> int {
    // A file that ends early leaves the rest empty, but a chart needs its bar count.
    for (std::string* headline : {&headline1, &headline2}) {
      if (!in.read_line(line)) break;
      if (line.size() > chart_headline_length) return too_long(in.line_number);
      remove_control_chars(line);
      *headline = line;
    }
    int count = 0;
    if (in.read_line(line)) {
      if (line.size() > chart_count_length) return too_long(in.line_number);
      if (!parse_count(line, count)) count = 0;
    }
    if (count < 1 || count > chart_max_bars)
      return refuse_chart_file("Datendatei: Anzahl der Balken mu\xE1 1 bis 40 sein !");
    max_bars = count;

    // The count is tested first: the other way round, one more line would be read and the first
    // value lost.
    for (int i = 0; i < max_bars && in.read_line(line); ++i) {
      if (line.size() > chart_label_length) return too_long(in.line_number);
      remove_control_chars(line);
      bottom_line[static_cast<std::size_t>(i)] = line;
    }

    while (in.read_line(line)) {
      if (values_readed == chart_max_values) return refuse_chart_file("Datendatei: mehr als 40 Werte !");
      if (line.size() > chart_value_length) return too_long(in.line_number);
      double value = 0;
      if (!parse_value(line, value))
        return refuse_chart_file("Datendatei: Wert in Zeile " + std::to_string(in.line_number) +
                                 " ist keine Zahl !");
      // Only the drawn values need to fit the value axis.
      if (values_readed < max_bars && (value > chart_value_limit || value < -chart_value_limit))
        return refuse_chart_file("Datendatei: Wert in Zeile " + std::to_string(in.line_number) +
                                 " au\xE1"
                                 "erhalb von \xF1"
                                 "10.000.000 !");
      const auto k = static_cast<std::size_t>(values_readed);
      values[k] = static_cast<float>(value);
      text_values[k] = line;
      exchange_dec_point(text_values[k], 0);
      text_values[k] += '%';
      ++values_readed;
    }
    return 0;
  };
  result = run();
  file_close(file, 0);
  return result;
}

// Picks the power of ten that brings the largest drawn value to 10 or less, and returns it as the
// worth of one axis step. A maximum of 2500 gives step 1000, and three divisions leave 2.5.
// Negative values do not affect the step, and the start of 0.1 gives step 1 when no value is above
// it.
long scale_values() {
  float max = 0.1f;
  for (int i = 0; i < max_bars; ++i) max = std::max(max, values[static_cast<std::size_t>(i)]);
  long step = 1000000;
  if (max <= 10)
    step = 1;
  else if (max <= 100)
    step = 10;
  else if (max <= 1000)
    step = 100;
  else if (max <= 10000)
    step = 1000;
  else if (max <= 100000)
    step = 10000;
  else if (max <= 1000000)
    step = 100000;
  // The number of divisions has to match the zeros of step; that holds up to 10000000, which six
  // divisions bring to 10.
  while (max > 10) {
    max /= 10;
    for (int i = 0; i < max_bars; ++i) values[static_cast<std::size_t>(i)] /= 10;
  }
  return step;
}
