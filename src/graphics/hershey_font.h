// Reader of stroked fonts in the Hershey ".jhf" text form: per glyph a
// number, a vertex count, then coordinate pairs as letters (value = letter
// - 'R'); the first pair is the glyph's left and right edge, " R" lifts the
// pen. The glyphs of a font file are the printable ASCII characters in order.
#pragma once

#include <string>
#include <vector>

struct hershey_point {
  int x, y;
};

struct hershey_glyph {
  int left = 0, right = 0;
  std::vector<std::vector<hershey_point>> strokes;
};

// Fills `glyphs` with the glyphs of the font text, in file order. Returns the
// number of glyphs, or -1 when the text is not a well-formed font.
int parse_hershey_font(const std::string& text, std::vector<hershey_glyph>& glyphs);

// The triplex font that the program carries (from the Hershey "rowmant" file).
const std::string& triplex_font_text();
