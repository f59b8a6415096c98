/*
 * Decodes a mask file line by line. The header number is split into version and field count, and
 * the version then decides how many lines read_mask_field_lines takes for each field; since no
 * line carries a label, one line too many or too few shifts all that follow.
 */
#include "voqdata/mask_format.h"

#include <climits>

int read_mask_line(FILE* f, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::getc(f)) != EOF) {
    if (c == 0x1A) {
      // DOS text mode ends the file here; stay at the end for later reads.
      std::fseek(f, 0, SEEK_END);
      break;
    }
    // Set for the line feed too, so an empty line returns 1 and only a call that meets the end at
    // once returns -1.
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any ? 1 : -1;
}

long mask_number(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  long value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    const int digit = line[i] - '0';
    // Tested before multiplying, since signed overflow is undefined.
    if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

void split_mask_header(long value, int& version, int& count) {
  long n = value;
  version = 0;
  // Highest offset first: 2012 is version 3 with 12 fields, while 100 is still version 0 with 100.
  if (value > 2000) {
    version = 3;
    n = value - 2000;
  } else if (value > 1000) {
    version = 2;
    n = value - 1000;
  } else if (value > 100) {
    version = 1;
    n = value - 100;
  }
  count = n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
}

int version_lines_per_field(int version) {
  switch (version) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 6;
    default: return 0;
  }
}

int read_mask_field_lines(FILE* f, int version, mask_field_lines& field) {
  // Clears what an earlier field left, so lines this version lacks stay empty.
  field = mask_field_lines{};
  std::string line;
  if (read_mask_line(f, field.name) < 0) return -1;
  long* numbers[] = {&field.x, &field.y, &field.type, &field.width, &field.length};
  for (long* n : numbers) {
    if (read_mask_line(f, line) < 0) return -1;
    *n = mask_number(line);
  }
  if (version >= 1 && read_mask_line(f, field.default_value) < 0) return -1;
  if (version >= 2) {
    if (read_mask_line(f, field.pattern) < 0 || read_mask_line(f, field.must_line) < 0) return -1;
  }
  if (version >= 3) {
    if (read_mask_line(f, field.extra_text) < 0 || read_mask_line(f, field.extra_short_text) < 0 ||
        read_mask_line(f, line) < 0)
      return -1;
    field.extra_number = mask_number(line);
  }
  return 0;
}
