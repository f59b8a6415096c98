// Copies and blanks in the short fields of a dBASE record, as the exporters
// compose their records.
#pragma once

#include <cstddef>
#include <cstring>

// Fields are short, and a call to memcpy costs more than the copy: up to 16
// bytes go as two overlapping copies of fixed size. Where `n` is a field's
// length it is the same in every record, so its branches are predictable.
inline void copy_short(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Blanks over `n` bytes; where `n` is a field's length its branches are predictable.
inline void fill_blanks(char* to, std::size_t n) {
  static constexpr char blanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (n > 32) {
    std::memset(to, ' ', n);
  } else if (n > 16) {
    std::memcpy(to, blanks, 16);
    std::memcpy(to + n - 16, blanks, 16);
  } else {
    copy_short(to, blanks, n);
  }
}

// ---------------------------------------------------------------- writes that run over

// Where a record is composed from front to back, a field may be written in
// pieces of 16 bytes that run past its end: what lands behind it is written
// over by the fields after it. These write up to 15 bytes past to + n (and
// read as far past from + n); the caller keeps that much room behind both.
inline void copy_wide(char* to, const char* from, std::size_t n) {
  for (std::size_t at = 0; at < n; at += 16) std::memcpy(to + at, from + at, 16);
}

inline void blanks_wide(char* to, std::size_t n) {
  static constexpr char blanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  for (std::size_t at = 0; at < n; at += 16) std::memcpy(to + at, blanks, 16);
}
