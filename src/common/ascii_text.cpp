/*
 * Applies the header's single-character conversion to a copy, leaving the argument unchanged.
 */
#include "common/ascii_text.h"

std::string ascii_upper_text(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = ascii_upper_char(c);
  return out;
}
