// The page model of the virtual printer: A4 portrait pages, each a list of
// text runs. A run is monospaced text in one font on one baseline, so a
// renderer draws it in one call with a fixed-pitch font at the run's pitch.
//
// Positions are whole units of 1/720 inch, measured from the top left
// corner of the sheet; y is the baseline of the run's line. 1/720 inch
// holds every ESC/P pitch and spacing exactly (10, 12, 15, 17.14 and 20 cpi
// are 72, 60, 48, 42 and 36 units a character; 1/6, 1/8 and n/180 inch
// are 120, 90 and 4n units).
#pragma once

#include <string>
#include <vector>

namespace paper {

constexpr int units_per_inch = 720;
// A4: 210 x 297 mm.
constexpr int page_width = 5953;
constexpr int page_height = 8419;
// The printable area starts 1/6 inch from the top and left edges and ends
// 1/6 inch above the bottom; a line may run to the right edge of the sheet.
// A job starts at the left of the printable area with the baseline one line
// below its top (at 10 cpi and 6 lines per inch: x 120, y 240), so 68 lines
// of 1/6 inch fit on a page and 81 characters of 10 cpi on a line.
constexpr int origin_left = 120;
constexpr int origin_top = 120;
constexpr int bottom_limit = page_height - 120;

enum class script { normal, superscript, subscript };

struct font {
  double pitch = 10;  // characters per inch of the face; wide doubles the cell
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool wide = false;
  // Super- and subscript glyphs are drawn smaller (size) and raised or
  // lowered from the line's baseline by the renderer.
  script position = script::normal;
  double size = 12;  // points

  bool operator==(const font&) const = default;
};

struct text_run {
  int x = 0;  // left edge of the first character cell
  int y = 0;  // baseline of the line
  std::u32string text;
  paper::font font;

  // Width of one character cell in units.
  double advance() const;
  bool operator==(const text_run&) const = default;
};

struct page {
  std::vector<text_run> runs;
};

// Width of one character cell of `f` in units.
double cell_width(const font& f);

}  // namespace paper
