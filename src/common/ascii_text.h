// ASCII-only letter and digit tests for names and numbers that must not
// depend on a locale or on code page 437 (file names, dBASE field names,
// number texts).
#pragma once

#include <string>

// '0' to '9' only.
inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// 'a' to 'z' become 'A' to 'Z'; every other byte stays.
inline char ascii_upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with ascii_upper_char applied to each byte. Bytes beyond ASCII
// (UTF-8 in host file names) stay as they are.
std::string ascii_upper_text(const std::string& text);
