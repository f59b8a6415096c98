// State shared by the parts of the graphics library (not for its users).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/hershey_font.h"

namespace graph_internal {

// What initgraph sets back to its start (its colour is getmaxcolor()).
static_assert(WHITE == graph_colors - 1);
struct GraphSettings {
  int color = WHITE;
  viewporttype viewport{0, 0, graph_width - 1, graph_height - 1, 1};
  int line_style = SOLID_LINE;
  unsigned line_pattern = 0xFFFF;
  int line_thickness = NORM_WIDTH;
  int fill_pattern = SOLID_FILL;
  int fill_color = WHITE;
  int text_font = DEFAULT_FONT, text_direction = HORIZ_DIR, text_size = 1;
  int text_horiz = LEFT_TEXT, text_vert = TOP_TEXT;
};

// Everything the graphics library keeps, with its start values (the window
// itself is kept by graph_window.cpp). The names below refer to its members.
struct GraphState {
  std::array<uint8_t, graph_width * graph_height> framebuffer{};
  bool active = false;
  int last_error = grOk;
  int output = GRAPH_WINDOW;
  GraphSettings settings;
  bool triplex_registered = false;
  std::vector<hershey_glyph> triplex_glyphs;
};
extern GraphState graph_state;

inline std::array<uint8_t, graph_width * graph_height>& framebuffer = graph_state.framebuffer;
inline bool& active = graph_state.active;
inline int& last_error = graph_state.last_error;
inline int& color = graph_state.settings.color;
inline viewporttype& viewport = graph_state.settings.viewport;

// The default EGA palette as EGA colour numbers (bits: blue, green, red at
// two thirds, then at one third of full intensity).
constexpr std::array<signed char, graph_colors> ega_palette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                               56, 57, 58, 59, 60, 61, 62, 63};

inline int &text_font = graph_state.settings.text_font, &text_direction = graph_state.settings.text_direction,
           &text_size = graph_state.settings.text_size, &text_horiz = graph_state.settings.text_horiz,
           &text_vert = graph_state.settings.text_vert;
inline bool& triplex_registered = graph_state.triplex_registered;
inline std::vector<hershey_glyph>& triplex_glyphs = graph_state.triplex_glyphs;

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
