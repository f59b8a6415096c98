/*
 * Turns the text of a stroked font into glyphs, reading one record after another with a single
 * position that moves forward. The first malformed record ends the parse with -1, and glyphs read
 * before it stay in the output vector.
 */
#include "graphics/hershey_font.h"

#include <cctype>

namespace {

// At least one digit is required, so std::stoi finds a number in a field that passes.
bool is_digits_or_blanks(const std::string& s) {
  bool digit = false;
  for (char c : s) {
    if (std::isdigit(static_cast<unsigned char>(c)))
      digit = true;
    else if (c != ' ')
      return false;
  }
  return digit;
}

}  // namespace

int parse_hershey_font(const std::string& text, std::vector<hershey_glyph>& glyphs) {
  glyphs.clear();
  std::size_t pos = 0;
  const std::size_t size = text.size();
  // Long glyphs may be wrapped over several lines; line ends inside a glyph's
  // data carry no meaning.
  auto next_data_char = [&](char& c) {
    while (pos < size && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
    if (pos >= size) return false;
    c = text[pos++];
    return true;
  };

  while (true) {
    while (pos < size && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
    if (pos >= size) break;
    if (size - pos < 8) return -1;
    const std::string number = text.substr(pos, 5);
    const std::string count_text = text.substr(pos + 5, 3);
    if (!is_digits_or_blanks(number) || !is_digits_or_blanks(count_text)) return -1;
    pos += 8;
    const int count = std::stoi(count_text);
    // The count includes the pair with the edges, so 1 is a glyph without strokes, such as a
    // blank.
    if (count < 1) return -1;

    hershey_glyph glyph;
    std::vector<hershey_point> stroke;
    for (int i = 0; i < count; ++i) {
      char a, b;
      if (!next_data_char(a) || !next_data_char(b)) return -1;
      if (a < ' ' || a > '~' || b < ' ' || b > '~') return -1;
      if (i == 0) {
        // Coordinates are offsets from 'R': the pair "JZ" gives left -8 and right 8, an advance of
        // 16 units.
        glyph.left = a - 'R';
        glyph.right = b - 'R';
        continue;
      }
      if (a == ' ' && b == 'R') {
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
        // After the move the vector's content is unspecified, so it is cleared before the next
        // stroke is collected.
        stroke.clear();
        continue;
      }
      stroke.push_back(hershey_point{a - 'R', b - 'R'});
    }
    if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
    if (glyph.right < glyph.left) return -1;
    glyphs.push_back(std::move(glyph));
    // Only blanks may follow a glyph's data on its line.
    while (pos < size && text[pos] != '\n') {
      if (text[pos] != ' ' && text[pos] != '\r') return -1;
      ++pos;
    }
  }
  return static_cast<int>(glyphs.size());
}
