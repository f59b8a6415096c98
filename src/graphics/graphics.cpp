/*
 * Draws lines, rectangles and filled bars into one framebuffer of palette indices, and handles the
 * starting, closing and error reporting of graphics. Shapes are broken down into single points
 * that all go through plot, which adds the view port's origin and drops what falls outside; the
 * text code draws through plot and plain_line as well. initgraph must succeed first, because the
 * drawing calls only record an error until it has set active. A failing call leaves its code in
 * last_error, where graphresult picks it up, and the settings stay as they were.
 */
#include "graphics/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "graphics/graph_state.h"

namespace graph_internal {

// Not a pure test: when graphics are off it also records grNoInitGraph, so a caller can simply
// return and leave the reason for graphresult.
bool ready() {
  if (!active) record_graph_error(grNoInitGraph);
  return active;
}

void plot(int x, int y, int c) {
  const int ax = viewport.left + x, ay = viewport.top + y;
  // With clip zero a point may lie outside the view port, so the test against the framebuffer
  // below is still needed to keep the index in range.
  if (viewport.clip &&
      (ax < viewport.left || ax > viewport.right || ay < viewport.top || ay > viewport.bottom))
    return;
  if (ax < 0 || ax >= graph_width || ay < 0 || ay >= graph_height) return;
  // The mask works because graph_colors is a power of two: colour 17 becomes 17 & 15 = 1.
  framebuffer[static_cast<std::size_t>(ay) * graph_width + ax] = static_cast<uint8_t>(c & (graph_colors - 1));
}

namespace {

// Bresenham over both end points; `pixel` gets each point and its index.
template <typename Pixel>
void trace_line(int x1, int y1, int x2, int y2, Pixel pixel) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (int k = 0;; ++k) {
    pixel(x1, y1, k);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    // Both tests use the same e2, so one pass can step in x and y together. From (0,0) to (2,1),
    // err starts at 1 and e2 = 2 passes both tests, giving (1,1); then e2 = 4 passes only the
    // first, giving (2,1).
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

}  // namespace

void plain_line(int x1, int y1, int x2, int y2, int c) {
  trace_line(x1, y1, x2, y2, [c](int x, int y, int) { plot(x, y, c); });
}

}  // namespace graph_internal

using namespace graph_internal;

namespace {

// These references stay valid across initgraph because reset_state assigns new values into the
// same settings object instead of replacing it.
int& output = graph_state.output;
int& line_style = graph_state.settings.line_style;
unsigned& line_pattern = graph_state.settings.line_pattern;
int& line_thickness = graph_state.settings.line_thickness;
int& fill_pattern = graph_state.settings.fill_pattern;
int& fill_color = graph_state.settings.fill_color;

constexpr std::array<unsigned, 4> line_patterns = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// The standard 8 x 8 fill patterns, one byte per row, leftmost pixel in the
// high bit; 1 bits take the fill colour, 0 bits the background.
constexpr std::array<std::array<uint8_t, 8>, 12> fill_bitmaps = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
}};

// The settings initgraph starts with (see GraphSettings).
void reset_state() { graph_state.settings = {}; }

}  // namespace

void set_graph_output(int out) { output = out == GRAPH_IMAGE ? GRAPH_IMAGE : GRAPH_WINDOW; }

int registerbgidriver(int driver) {
  switch (driver) {
    case CGA:
    case EGA:
    case VGA:
    case HERCMONO: return driver;
    default: record_graph_error(grInvalidDriver); return grInvalidDriver;
  }
}

int registerbgifont(int font) {
  if (font == DEFAULT_FONT) return font;
  if (font != TRIPLEX_FONT) {
    record_graph_error(grInvalidFontNum);
    return grInvalidFontNum;
  }
  // Parsing happens once; the flag is set only after success, so a failed registration can be
  // tried again. The test for fewer than 95 glyphs also catches the parser's -1, and clearing
  // drops glyphs read before the failure.
  if (!triplex_registered) {
    // The font file holds the printable ASCII characters from the blank on.
    if (parse_hershey_font(triplex_font_text(), triplex_glyphs) < 95) {
      triplex_glyphs.clear();
      record_graph_error(grInvalidFont);
      return grInvalidFont;
    }
    triplex_registered = true;
  }
  return font;
}

void initgraph(int* graphdriver, int* graphmode, const std::string& /*path*/) {
  if (graphdriver == nullptr || graphmode == nullptr) {
    record_graph_error(grError);
    return;
  }
  // DETECT is replaced by real numbers first, so the checks below treat it like an explicit
  // request. A refusal there returns before closegraph and leaves running graphics untouched.
  if (*graphdriver == DETECT) {
    *graphdriver = VGA;
    *graphmode = VGAHI;
  }
  if (*graphdriver != VGA) {
    record_graph_error(grInvalidDriver);
    *graphdriver = grInvalidDriver;
    return;
  }
  if (*graphmode != VGAHI) {
    record_graph_error(grInvalidMode);
    *graphdriver = grInvalidMode;
    return;
  }
  // An earlier session is closed before the new window is opened, since window_open keeps a window
  // that already exists. If opening then fails, active remains false and graphics are off.
  if (active) closegraph();
  reset_state();
  framebuffer.fill(BLACK);
  if (output == GRAPH_WINDOW) {
    const int result = window_open();
    if (result != grOk) {
      record_graph_error(result);
      *graphdriver = result;
      return;
    }
  }
  active = true;
  last_error = grOk;
}

void closegraph() {
  if (active && output == GRAPH_WINDOW) window_close();
  active = false;
}

// Reading clears the error, so a caller that needs the code twice, say to test it and then to
// print it, must keep the result.
int graphresult() {
  const int result = last_error;
  last_error = grOk;
  return result;
}

std::string grapherrormsg(int errorcode) {
  switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized (use initgraph)";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font not found";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font";
    case grInvalidFontNum: return "Invalid font number";
    default: return "Graphics error (" + std::to_string(errorcode) + ")";
  }
}

void getpalette(palettetype* palette) {
  if (palette == nullptr) return;
  palette->size = graph_colors;
  palette->colors = ega_palette;
}

int getmaxcolor() { return graph_colors - 1; }
int getmaxx() { return graph_width - 1; }
int getmaxy() { return graph_height - 1; }

void getaspectratio(int* xasp, int* yasp) {
  // Square pixels at 640 x 480.
  if (xasp) *xasp = 10000;
  if (yasp) *yasp = 10000;
}

void cleardevice() {
  if (!ready()) return;
  framebuffer.fill(BLACK);
}

void setcolor(int c) { color = c & (graph_colors - 1); }
int getcolor() { return color; }

void setviewport(int left, int top, int right, int bottom, int clip) {
  if (!ready()) return;
  // The corners are absolute screen positions, not relative to the current view port. A refused
  // rectangle leaves the old view port in force.
  if (left < 0 || top < 0 || right > getmaxx() || bottom > getmaxy() || left > right || top > bottom) {
    record_graph_error(grError);
    return;
  }
  viewport = viewporttype{left, top, right, bottom, clip};
}

void getviewsettings(viewporttype* vp) {
  if (vp) *vp = viewport;
}

void putpixel(int x, int y, int c) {
  if (!ready()) return;
  plot(x, y, c);
}

// Ignores the clip setting and needs no ready(), so the picture can still be read after
// closegraph. Points off the screen give 0, the same value as BLACK.
int getpixel(int x, int y) {
  const int ax = viewport.left + x, ay = viewport.top + y;
  if (ax < 0 || ax >= graph_width || ay < 0 || ay >= graph_height) return 0;
  return framebuffer[static_cast<std::size_t>(ay) * graph_width + ax];
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE ||
      (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    record_graph_error(grError);
    return;
  }
  line_style = linestyle;
  // The table has entries for the first four styles only; USERBIT_LINE takes the caller's low 16
  // bits instead, and upattern is ignored otherwise.
  line_pattern = linestyle == USERBIT_LINE ? (upattern & 0xFFFF) : line_patterns[linestyle];
  line_thickness = thickness;
}

void line(int x1, int y1, int x2, int y2) {
  if (!ready()) return;
  const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
  const int c = color;
  trace_line(x1, y1, x2, y2, [&](int x, int y, int k) {
    // The pattern is read from its high bit and repeats every 16 points, counted from the line's
    // start: 0xCCCC draws points 0 and 1, skips 2 and 3, and so on.
    if (((line_pattern >> (15 - k % 16)) & 1) == 0) return;
    plot(x, y, c);
    if (line_thickness == THICK_WIDTH) {
      // Thick lines are three pixels across their main direction.
      if (flat) {
        plot(x, y - 1, c);
        plot(x, y + 1, c);
      } else {
        plot(x - 1, y, c);
        plot(x + 1, y, c);
      }
    }
  });
}

// Each side is a line of its own, so a dashed pattern starts afresh at every corner.
void rectangle(int left, int top, int right, int bottom) {
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}

void setfillstyle(int pattern, int c) {
  // USER_FILL is refused because fill_bitmaps ends at CLOSE_DOT_FILL, and bar indexes it without a
  // check.
  if (pattern < EMPTY_FILL || pattern > CLOSE_DOT_FILL) {
    record_graph_error(grError);
    return;
  }
  fill_pattern = pattern;
  fill_color = c & (graph_colors - 1);
}

void bar(int left, int top, int right, int bottom) {
  if (!ready()) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const auto& rows = fill_bitmaps[static_cast<std::size_t>(fill_pattern)];
  for (int y = top; y <= bottom; ++y) {
    // The pattern lies on the screen grid, so neighbouring bars match up.
    const int ay = viewport.top + y;
    const uint8_t bits = rows[static_cast<std::size_t>(ay & 7)];
    for (int x = left; x <= right; ++x) {
      const int ax = viewport.left + x;
      // Clear bits are painted BLACK, so a bar covers what was beneath it. For the row 0x01 only
      // columns with ax & 7 equal to 7 take the fill colour.
      plot(x, y, ((bits >> (7 - (ax & 7))) & 1) ? fill_color : BLACK);
    }
  }
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
  if (!ready()) return;
  // The corners are sorted here too, since the depth lines start from the true right and top
  // edges. With corners (10,50) and (30,90) and depth 5, the rear top edge runs from (15,45) to
  // (35,45).
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  bar(left, top, right, bottom);
  rectangle(left, top, right, bottom);
  // The depth goes up and to the right at 45 degrees.
  if (topflag) {
    line(left, top, left + depth, top - depth);
    line(left + depth, top - depth, right + depth, top - depth);
  }
  line(right + depth, top - depth, right + depth, bottom - depth);
  line(right + depth, bottom - depth, right, bottom);
  if (topflag) line(right, top, right + depth, top - depth);
}
