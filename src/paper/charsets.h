// The printer's character sets: which character a printable byte stands for.
#pragma once

#include <cstdint>

namespace paper {

enum class charset {
  cp437,      // IBM PC, code page 437 (ESC/P and plain text printers)
  roman8,     // HP Roman-8 (PCL)
  german_7bit, // ISO 646-DE: [ \ ] { | } ~ @ are Ä Ö Ü ä ö ü ß §
  // The 7-bit German set of the printers that have their line graphics at
  // 0x8F-0x9B: [ \ ^ { | ~ are Ä Ö Ü ä ö ü (sharp s is printed "ss"), and
  // one cell each for the lines, corners, tees and the cross.
  german_7bit_lines
};

// The character of byte `b` (0x20 and above; control bytes are the
// interpreter's). ISO 646-DE printers are taken to print the upper half as
// code page 437; Roman-8 bytes without a character give U+FFFD.
char32_t to_unicode(charset set, uint8_t b);

}  // namespace paper
