// Text in the 8 x 8 bitmap font (code page 437) and in the stroked triplex font.
#include <SDL2/SDL2_gfxPrimitives_font.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/graph_state.h"
#include "graphics/graphics.h"

using namespace graph_internal;

namespace {

constexpr int cell = 8;

// Stroked sizes as multiplier / divisor; size 4 draws the font 1:1.
constexpr std::array<std::array<int, 2>, 10> stroke_scales = {
    {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}}};

double stroke_scale() {
  const auto& s = stroke_scales[static_cast<std::size_t>(text_size - 1)];
  return static_cast<double>(s[0]) / s[1];
}

const hershey_glyph* glyph_of(char c) {
  const int i = static_cast<unsigned char>(c) - ' ';
  if (i < 0 || static_cast<std::size_t>(i) >= triplex_glyphs.size()) return nullptr;
  return &triplex_glyphs[static_cast<std::size_t>(i)];
}

struct font_metrics {
  int cap_top = -12, baseline = 9, descent = 16, x_top = -5;
};

int min_y(char c) {
  int m = 0;
  if (const hershey_glyph* g = glyph_of(c))
    for (const auto& s : g->strokes)
      for (const auto& p : s) m = std::min(m, p.y);
  return m;
}

int max_y(char c) {
  int m = 0;
  if (const hershey_glyph* g = glyph_of(c))
    for (const auto& s : g->strokes)
      for (const auto& p : s) m = std::max(m, p.y);
  return m;
}

// Taken from the glyphs themselves: capitals' top and foot, descenders, x height.
font_metrics metrics() {
  font_metrics m;
  m.cap_top = min_y('H');
  m.baseline = max_y('H');
  m.descent = std::max({max_y('g'), max_y('p'), max_y('y'), m.baseline + 1});
  m.x_top = min_y('x');
  return m;
}

// One character of stroked text: a glyph, maybe with two dots above it.
struct stroked_char {
  char base;
  int dots;  // 0 none, 1 above a small letter, 2 above a capital
};

// The font has printable ASCII only: German umlauts get their dots drawn,
// sharp s is written "ss", anything else missing shows as '?'.
std::vector<stroked_char> stroked_chars(const std::string& text) {
  std::vector<stroked_char> out;
  for (unsigned char c : text) {
    switch (c) {
      case 0x84: out.push_back({'a', 1}); break;
      case 0x94: out.push_back({'o', 1}); break;
      case 0x81: out.push_back({'u', 1}); break;
      case 0x8E: out.push_back({'A', 2}); break;
      case 0x99: out.push_back({'O', 2}); break;
      case 0x9A: out.push_back({'U', 2}); break;
      case 0xE1:
        out.push_back({'s', 0});
        out.push_back({'s', 0});
        break;
      default: out.push_back({(c >= ' ' && c <= '~') ? static_cast<char>(c) : '?', 0}); break;
    }
  }
  return out;
}

int stroked_units(const std::vector<stroked_char>& chars) {
  int units = 0;
  for (const auto& sc : chars)
    if (const hershey_glyph* g = glyph_of(sc.base)) units += g->right - g->left;
  return units;
}

int text_extent_along(const std::string& text) {
  if (text_font == DEFAULT_FONT) return static_cast<int>(text.size()) * cell * text_size;
  return static_cast<int>(std::lround(stroked_units(stroked_chars(text)) * stroke_scale()));
}

int text_extent_across() {
  if (text_font == DEFAULT_FONT) return cell * text_size;
  const font_metrics m = metrics();
  return static_cast<int>(std::lround((m.descent - m.cap_top) * stroke_scale()));
}

// Start of a justified extent: 0 at the low end, 1 centred, 2 at the high end.
int justified(int at, int extent, int how) {
  if (how == 1) return at - extent / 2;
  if (how == 2) return at - extent + 1;
  return at;
}

// Maps a point of horizontally laid-out text (u along the text, v down from
// its top) onto the view port: as it is, or turned a quarter to the left.
struct text_frame {
  int left, top, bottom;  // of the text's box in the view port
  bool vertical;
  void map(double u, double v, int& x, int& y) const {
    if (vertical) {
      x = left + static_cast<int>(std::lround(v));
      y = bottom - static_cast<int>(std::lround(u));
    } else {
      x = left + static_cast<int>(std::lround(u));
      y = top + static_cast<int>(std::lround(v));
    }
  }
};

text_frame frame_for(int x, int y, int along, int across) {
  text_frame f{};
  f.vertical = text_direction == VERT_DIR;
  if (!f.vertical) {
    f.left = justified(x, along, text_horiz == CENTER_TEXT ? 1 : text_horiz == RIGHT_TEXT ? 2 : 0);
    f.top = justified(y, across, text_vert == CENTER_TEXT ? 1 : text_vert == BOTTOM_TEXT ? 2 : 0);
  } else {
    f.left = justified(x, across, text_horiz == CENTER_TEXT ? 1 : text_horiz == RIGHT_TEXT ? 2 : 0);
    f.top = justified(y, along, text_vert == CENTER_TEXT ? 1 : text_vert == BOTTOM_TEXT ? 2 : 0);
  }
  f.bottom = f.top + (f.vertical ? along : across) - 1;
  return f;
}

void bitmap_text(const text_frame& f, const std::string& text) {
  const int s = text_size;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    for (int row = 0; row < cell; ++row) {
      const unsigned char bits = gfxPrimitivesFontdata[c * cell + row];
      for (int col = 0; col < cell; ++col) {
        if (((bits >> (7 - col)) & 1) == 0) continue;
        for (int dy = 0; dy < s; ++dy)
          for (int dx = 0; dx < s; ++dx) {
            int x, y;
            f.map(static_cast<double>((static_cast<int>(i) * cell + col) * s + dx), row * s + dy, x, y);
            plot(x, y, color);
          }
      }
    }
  }
}

void stroked_text(const text_frame& f, const std::string& text) {
  const double scale = stroke_scale();
  const font_metrics m = metrics();
  const hershey_glyph* dot = glyph_of('.');
  int dot_x = 0, dot_y = 0;  // centre of the full stop in its glyph
  if (dot && !dot->strokes.empty()) {
    int x0 = 1000, x1 = -1000, y0 = 1000, y1 = -1000;
    for (const auto& s : dot->strokes)
      for (const auto& p : s) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
    dot_x = (x0 + x1) / 2;
    dot_y = (y0 + y1) / 2;
  }

  auto strokes = [&](const hershey_glyph& g, double ox, double oy) {
    for (const auto& s : g.strokes) {
      if (s.size() == 1) {
        int x, y;
        f.map((ox + s[0].x) * scale, (oy + s[0].y - m.cap_top) * scale, x, y);
        plot(x, y, color);
      }
      for (std::size_t k = 1; k < s.size(); ++k) {
        int x1, y1, x2, y2;
        f.map((ox + s[k - 1].x) * scale, (oy + s[k - 1].y - m.cap_top) * scale, x1, y1);
        f.map((ox + s[k].x) * scale, (oy + s[k].y - m.cap_top) * scale, x2, y2);
        plain_line(x1, y1, x2, y2, color);
      }
    }
  };

  double pen = 0;  // in font units
  for (const auto& sc : stroked_chars(text)) {
    const hershey_glyph* g = glyph_of(sc.base);
    if (!g) continue;
    const double origin = pen - g->left;
    strokes(*g, origin, 0);
    if (sc.dots && dot) {
      // Two full stops, a little above the letter.
      const int above = sc.dots == 1 ? m.x_top - 4 : m.cap_top - 4;
      const int spread = sc.dots == 1 ? 3 : 4;
      const int centre = (g->left + g->right) / 2;
      for (int side : {-1, 1}) strokes(*dot, origin + centre + side * spread - dot_x, above - dot_y);
    }
    pen += g->right - g->left;
  }
}

}  // namespace

void settextstyle(int font, int direction, int charsize) {
  if (font != DEFAULT_FONT && font != TRIPLEX_FONT) {
    record_graph_error(grInvalidFontNum);
    return;
  }
  if (font == TRIPLEX_FONT && !triplex_registered) {
    record_graph_error(grFontNotFound);
    return;
  }
  if ((direction != HORIZ_DIR && direction != VERT_DIR) || charsize < 1 || charsize > 10) {
    record_graph_error(grError);
    return;
  }
  text_font = font;
  text_direction = direction;
  text_size = charsize;
}

void settextjustify(int horiz, int vert) {
  if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
    record_graph_error(grError);
    return;
  }
  text_horiz = horiz;
  text_vert = vert;
}

int textheight(const std::string& /*text*/) { return text_extent_across(); }
int textwidth(const std::string& text) { return text_extent_along(text); }

void outtextxy(int x, int y, const std::string& text) {
  if (!ready() || text.empty()) return;
  const text_frame f = frame_for(x, y, text_extent_along(text), text_extent_across());
  if (text_font == DEFAULT_FONT)
    bitmap_text(f, text);
  else
    stroked_text(f, text);
}
