// Our small graphics library: view ports, lines, rectangles, patterned flat
// and three-dimensional bars and text in two fonts, on one 640 x 480
// framebuffer of 16 colours, shown in an SDL2 window or written to a PNG
// file. Coordinates are relative to the current view port; colours are
// indices into the default EGA palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Drivers and modes. Autodetection always finds the 640 x 480 VGA mode.
enum graphics_drivers { DETECT = 0, CGA = 1, EGA = 3, HERCMONO = 7, VGA = 9 };
enum graphics_modes { VGALO = 0, VGAMED = 1, VGAHI = 2 };

// Results of graphresult; grapherrormsg gives their text.
enum graphics_errors {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
};

enum graphics_colors {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE,
};

enum line_styles { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };

enum fill_patterns {
  EMPTY_FILL,
  SOLID_FILL,
  LINE_FILL,
  LTSLASH_FILL,
  SLASH_FILL,
  BKSLASH_FILL,
  LTBKSLASH_FILL,
  HATCH_FILL,
  XHATCH_FILL,
  INTERLEAVE_FILL,
  WIDE_DOT_FILL,
  CLOSE_DOT_FILL,
  USER_FILL,
};

enum font_names { DEFAULT_FONT = 0, TRIPLEX_FONT = 1 };
enum text_directions { HORIZ_DIR = 0, VERT_DIR = 1 };
enum text_justification { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

// Where initgraph puts the picture: a window on the desktop, or only the
// framebuffer (for an image file and for tests).
enum graph_outputs { GRAPH_WINDOW = 0, GRAPH_IMAGE = 1 };

constexpr int graph_width = 640;
constexpr int graph_height = 480;
constexpr int graph_colors = 16;

struct viewporttype {
  int left, top, right, bottom;
  int clip;
};

struct palettetype {
  unsigned char size;
  std::array<signed char, graph_colors> colors;  // EGA colour numbers (0..63)
};

// Selects the output of the next initgraph (GRAPH_WINDOW at start).
void set_graph_output(int output);
// The window's title (UTF-8), for the next initgraph.
void set_graph_window_title(const std::string& utf8_title);

// Linked-in drivers and fonts. A driver number (CGA, EGA, VGA, HERCMONO) or
// font number is returned, or a negative error code.
int registerbgidriver(int driver);
int registerbgifont(int font);

// Starts graphics: *graphdriver DETECT picks VGA / VGAHI. The path is not
// used (nothing is loaded from disk). The result is left for graphresult.
void initgraph(int* graphdriver, int* graphmode, const std::string& path);
void closegraph();
// The last error, which is then reset to grOk.
int graphresult();
std::string grapherrormsg(int errorcode);

void getpalette(palettetype* palette);
int getmaxcolor();
int getmaxx();
int getmaxy();
void getaspectratio(int* xasp, int* yasp);

void cleardevice();
void setcolor(int color);
int getcolor();
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* viewport);

void putpixel(int x, int y, int color);
int getpixel(int x, int y);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);

// Text, CP437 bytes.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, const std::string& text);
int textheight(const std::string& text);
int textwidth(const std::string& text);

// The picture: one palette index per pixel, row after row.
const std::array<uint8_t, graph_width * graph_height>& graph_framebuffer();
// The 8-bit RGB colour of a palette index under the default palette.
std::array<uint8_t, 3> graph_rgb(int color);

// Writes the picture as a PNG file (host path). 0, or -1 when the file
// cannot be written; an existing file is replaced only by a complete one.
int write_graph_png(const std::string& path);

// Shows the picture in the window and waits for a key. Returns the key
// (SDL key code), 0 when the window was closed, -1 without a window.
int graph_wait_key();
