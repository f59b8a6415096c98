/*
 * Small edits of CP437 strings, nearly all in place: case, padding, cutting, inserting and
 * deleting. Positions out of range leave the text as it is, while offset_copy empties it once n
 * reaches the length.
 */
#include "common/string_helpers.h"

#include <cstring>

unsigned char upcase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  // CP437 keeps the umlauts outside the ASCII letters, so each needs its own pair; other codes
  // come back unchanged, é (0x82) among them.
  switch (c) {
    case 0x81: return 0x9A;  // ü
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    default: return c;
  }
}

void strupr_german(std::string& text) {
  for (char& ch : text) ch = static_cast<char>(upcase(static_cast<unsigned char>(ch)));
}

void kill_control_chars(std::string& text) {
  std::size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.erase(end);
}

void add_spaces(std::string& text, int length) {
  // A negative length must stop here, as the cast would make it huge.
  if (length > 0 && text.size() < static_cast<std::size_t>(length))
    text.append(static_cast<std::size_t>(length) - text.size(), ' ');
}

int insert_string(std::string& text, const std::string& ins, int position) {
  // position counts from 0 and may equal the size, which appends.
  if (position < 0 || static_cast<std::size_t>(position) > text.size()) return -1;
  text.insert(static_cast<std::size_t>(position), ins);
  return 0;
}

void delete_char(std::string& text, int position1) {
  // Counts from 1, unlike insert_string.
  if (position1 < 1 || static_cast<std::size_t>(position1) > text.size()) return;
  text.erase(static_cast<std::size_t>(position1) - 1, 1);
}

void init_string(std::string& text) { text.clear(); }

void init_string(char* buffer, std::size_t count) {
  if (buffer != nullptr) std::memset(buffer, 0, count);
}

void exchange_dec_point(std::string& text, int direction) {
  char from, to;
  if (direction == 1) {
    from = ',';
    to = '.';
  } else if (direction == 0) {
    from = '.';
    to = ',';
  } else {
    return;
  }
  for (char& ch : text)
    if (ch == from) ch = to;
}

void offset_copy(std::string& text, int n) {
  if (n <= 0) return;
  if (static_cast<std::size_t>(n) >= text.size())
    text.clear();
  else
    text.erase(0, static_cast<std::size_t>(n));
}

int kill_spaces(std::string& text) {
  // Compare as unsigned: umlauts and frame characters are not blanks.
  std::size_t len = text.size();
  while (len > 1 && static_cast<unsigned char>(text[len - 1]) <= 0x20) --len;
  // The loop keeps the first character, so a text of three blanks becomes one blank; an empty text
  // stays empty.
  text.resize(len);
  return 0;
}

std::string cut_to_length(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}
