// Text editing primitives used all over the programs. Text is CP437 bytes.
#pragma once

#include <cstddef>
#include <string>

// German upper case: a-z and the CP437 umlauts ü ä ö (0x81 0x84 0x94) become
// Ü Ä Ö (0x9A 0x8E 0x99); everything else, ß included, is unchanged.
unsigned char upcase(unsigned char c);
void strupr_german(std::string& text);

// Cuts the text at its first CR or LF.
void kill_control_chars(std::string& text);

// Appends blanks until the text is `length` characters long.
void add_spaces(std::string& text, int length);

// Inserts `ins` before the 0-based `position` (appends when position equals
// the length). Returns -1 and changes nothing when position is outside.
int insert_string(std::string& text, const std::string& ins, int position);

// Removes the character at the 1-based position; out of range does nothing.
void delete_char(std::string& text, int position1);

void init_string(std::string& text);
// Zeroes `count` bytes of a raw buffer (for fixed records shared with files).
void init_string(char* buffer, std::size_t count);

// direction 1: every ',' becomes '.'; direction 0: every '.' becomes ','.
void exchange_dec_point(std::string& text, int direction);

// Removes the first n characters; n beyond the length leaves an empty text.
void offset_copy(std::string& text, int n);

// Cuts trailing characters of code 0x20 or less (bytes >= 0x80 are kept).
// The first character always stays, so a text of blanks keeps one. Returns 0.
int kill_spaces(std::string& text);

// The text cut to at most `length` characters, as a fixed field keeps it.
std::string cut_to_length(std::string text, std::size_t length);
