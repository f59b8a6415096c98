// State shared by the parts of the graphics library (not for its users).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/hershey_font.h"

namespace graph_internal {

extern std::array<uint8_t, graph_width * graph_height> framebuffer;
extern bool active;
extern int last_error;
extern int color;
extern viewporttype viewport;

// The default EGA palette as EGA colour numbers (bits: blue, green, red at
// two thirds, then at one third of full intensity).
constexpr std::array<signed char, graph_colors> ega_palette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                               56, 57, 58, 59, 60, 61, 62, 63};

extern int text_font, text_direction, text_size, text_horiz, text_vert;
extern bool triplex_registered;
extern std::vector<hershey_glyph> triplex_glyphs;

// Records an error for graphresult.
void record_graph_error(int error);
// True when graphics is on; else records grNoInitGraph.
bool ready();
// A pixel at view port coordinates, clipped to the view port when its clip
// flag is set and always to the screen.
void plot(int x, int y, int c);
// A solid one-pixel line in view port coordinates (text strokes).
void plain_line(int x1, int y1, int x2, int y2, int c);

// The window behind GRAPH_WINDOW.
int window_open();
void window_close();

}  // namespace graph_internal
