/*
 * Draws the chart frame and its bars or lines with BGI calls. draw_frame comes first: it measures
 * the text, stores the sizes in chart_layout and leaves a clipped view port set, in whose
 * coordinates the other functions draw. Those take their positions from chart_layout and value_y,
 * which expects values already brought to axis steps by scale_values.
 */
#include <string>

#include "graphics/graphics.h"
#include "kavro/chart.h"

chart_layout_type chart_layout{};

namespace {

constexpr int bar_depth = 15;

bool three_dimensional() { return mode == 1 || mode == 5; }

// Fill colours 1 to 15 in turn: past the palette's end a bar would be black.
int bar_color(int i) { return i % (MaxColors - 1) + 1; }

}  // namespace

// Screen y grows downwards, so a value is subtracted from the axis at H - f. With H 403, f 24 and
// t 35, a value of 2.5 gives 379 - 87.5, cut to 291.
int value_y(float v) {
  const chart_layout_type& c = chart_layout;
  // In float, as the values are kept.
  return static_cast<int>(static_cast<float>(c.H - c.f) - static_cast<float>(c.t) * v);
}

int draw_frame(long step) {
  cleardevice();
  setcolor(MaxColors - 1);
  setviewport(0, 0, MaxX, MaxY, 1);
  const int h = textheight("H");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  if (int e = graphresult(); e != grOk) return e;
  settextjustify(CENTER_TEXT, TOP_TEXT);
  outtextxy(MaxX / 2, 2, headline1);

  setviewport(0, h + 4, MaxX, MaxY - h - 4, 1);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  rectangle(0, 0, MaxX, MaxY - 2 * h - 8);
  setviewport(1, h + 5, MaxX - 1, MaxY - h - 5, 1);

  chart_layout_type& c = chart_layout;
  c.f = 3 * h;
  settextjustify(CENTER_TEXT, TOP_TEXT);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
  if (int e = graphresult(); e != grOk) return e;
  outtextxy(MaxX / 2, 6, headline2);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  if (int e = graphresult(); e != grOk) return e;

  viewporttype inner;
  getviewsettings(&inner);
  // setviewport takes screen coordinates, so the inner view port is read back and the margins are
  // worked out from its screen position.
  setviewport(inner.left + 50, inner.top + 40, inner.right - 50, inner.bottom - 10, 1);
  viewporttype chart;
  getviewsettings(&chart);
  c.W = chart.right - chart.left;
  c.H = chart.bottom - chart.top;

  line(c.f, c.f - 5, c.f, c.H - c.f);
  line(c.f, c.H - c.f, c.W - c.f, c.H - c.f);
  // Whole pixels: 12 bars on an axis of 489 pixels get 40 each, and the last 9 pixels stay free.
  // max_bars is at least 1 after a successful read.
  c.b = (c.W - 2 * c.f) / max_bars;
  c.t = (c.H - 2 * c.f) / 10;

  settextjustify(CENTER_TEXT, CENTER_TEXT);
  for (int i = 0; i <= 10; ++i) {
    const int y = c.H - c.f - i * c.t;
    line(c.f / 2, y, c.f, y);
    // The figures stand left of the chart's view port; clipped to it they
    // would not show at all.
    setviewport(chart.left, chart.top, chart.right, chart.bottom, 0);
    outtextxy(-15, y, std::to_string(step * i));
    setviewport(chart.left, chart.top, chart.right, chart.bottom, 1);
  }
  return grOk;
}

void draw_bar_chart() {
  const chart_layout_type& c = chart_layout;
  settextjustify(CENTER_TEXT, TOP_TEXT);
  int x = c.f;
  for (int i = 0; i < max_bars; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int pattern = three_dimensional() ? (i % 2 == 0 ? SLASH_FILL : BKSLASH_FILL) : INTERLEAVE_FILL;
    setfillstyle(pattern, bar_color(i));
    line(x, c.H - c.f, x, c.H - c.f / 2 - 2);
    const bool lower = mode == 5 && i % 2 == 1;
    outtextxy(x + 22, lower ? c.H - c.f / 2 + 5 : c.H - c.f / 2 - 3, bottom_line[k]);
    const int top = value_y(values[k]);
    // The depth reaches into the place of the next bar, which is drawn later and covers it up to
    // its own height, so the bars must go from left to right.
    if (three_dimensional()) {
      bar3d(x, top, x + c.b, c.H - c.f - 1, bar_depth, 1);
    } else {
      bar(x, top, x + c.b, c.H - c.f - 1);
    }
    x += c.b;
  }
  // The values come after all bars, so that no edge or face of a bar is
  // drawn over them; their places stay those of the bars.
  if (mode != 5) return;
  x = c.f;
  for (int i = 0; i < max_bars; ++i) {
    const auto k = static_cast<std::size_t>(i);
    outtextxy(x + c.b / 2, value_y(values[k]) - 22, text_values[k]);
    x += c.b;
  }
}

// A point sits at the right end of its bar's place, the first at f + b. A marker is drawn along
// with the segment that leaves it, so the last one is left for after the loop; a single value
// gives just that marker.
void draw_line_chart() {
  const chart_layout_type& c = chart_layout;
  const std::string marker = "\xFE";
  settextjustify(CENTER_TEXT, TOP_TEXT);
  int x = c.f;
  for (int i = 0; i < max_bars; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int previous_x = x;
    x += c.b;
    line(x, c.H - c.f, x, c.H - c.f / 2 - 3);
    outtextxy(x, c.H - c.f / 2, bottom_line[k]);
    if (i > 0) {
      outtextxy(previous_x, value_y(values[k - 1]) - 3, marker);
      line(previous_x, value_y(values[k - 1]), x, value_y(values[k]));
    }
  }
  outtextxy(x, value_y(values[static_cast<std::size_t>(max_bars - 1)]) - 3, marker);
}
