// Charts rendered by the program into PNG files and checked pixel by pixel
// at the places the chart's formulas give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "png_read.h"
#include "run_kavro.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The chart's measures on the 640 x 480 screen, from the default font's height.
constexpr int h = 8;
constexpr int MaxX = 639, MaxY = 479;
constexpr int ox = 1 + 50, oy = h + 5 + 40;  // chart view port on the screen
constexpr int W = (MaxX - 1 - 50) - ox, H = (MaxY - h - 5 - 10) - oy;
constexpr int f = 3 * h;
constexpr int t = (H - 2 * f) / 10;
constexpr int axis_y = H - f;

// y of a value given in hundredths of axis steps, truncated as the program does.
constexpr int y_of(int hundredths) { return (100 * (H - f) - t * hundredths) / 100; }

constexpr uint32_t white = 0xFFFFFF, black = 0;

uint32_t rgb(int color) {
  const auto c = graph_rgb(color);
  return (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

constexpr std::array<uint8_t, 8> slash = {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70};
constexpr std::array<uint8_t, 8> backslash = {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1};
constexpr std::array<uint8_t, 8> interleave = {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33};

class ChartRender : public ::testing::Test {
 protected:

  // Renders a chart with these labels and value lines; the image's pixels in `image`.
  void render(int mode, const std::vector<std::string>& labels, const std::vector<std::string>& values,
              rgb_image& image) {
    std::vector<std::string> lines = {"Kopfzeile", "Titel", std::to_string(labels.size())};
    lines.insert(lines.end(), labels.begin(), labels.end());
    lines.insert(lines.end(), values.begin(), values.end());
    write_chart_file((dir_ / "chart.dat").string(), lines);
    const std::string png = "m" + std::to_string(mode) + ".png";
    const auto r = run_kavro({"chart.dat", std::to_string(mode), "/PNG:" + png}, dir_.string());
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(read_png((dir_ / png).string(), image));
    ASSERT_EQ(image.width, 640);
  }

  // Pixel in chart view port coordinates.
  static uint32_t at(const rgb_image& image, int x, int y) { return image.at(ox + x, oy + y); }

  // The text as the library draws it (justified at chart coordinates x, y)
  // must be exactly what the image shows in the text's box.
  // Where other drawing may touch the box (strict false), only the text's own
  // pixels are checked.
  static void expect_text(const rgb_image& image, const std::string& text, int x, int y, int vert,
                          bool strict = true) {
    set_graph_output(GRAPH_IMAGE);
    int driver = DETECT, gmode = 0;
    initgraph(&driver, &gmode, "");
    setviewport(ox, oy, MaxX, MaxY, 0);
    settextjustify(CENTER_TEXT, vert);
    outtextxy(x, y, text);
    const int w = textwidth(text);
    const int left = ox + x - w / 2;
    const int top = oy + (vert == TOP_TEXT ? y : y - 4);
    int lit = 0;
    for (int sy = top; sy < top + 8; ++sy)
      for (int sx = left; sx < left + w; ++sx) {
        const bool drawn = graph_framebuffer()[static_cast<std::size_t>(sy) * graph_width + sx] != 0;
        lit += drawn;
        if (strict || drawn) {
          EXPECT_EQ(image.at(sx, sy), drawn ? white : black) << "\"" << text << "\" at " << sx << "," << sy;
        }
      }
    EXPECT_GT(lit, 0) << text;
    closegraph();
  }

  // The bar's inside shows the pattern in the colour, on screen coordinates.
  static void expect_fill(const rgb_image& image, int x0, int y0, int x1, int y1,
                          const std::array<uint8_t, 8>& pattern, int color) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int sx = ox + x, sy = oy + y;
        const bool bit = (pattern[static_cast<std::size_t>(sy % 8)] >> (7 - sx % 8)) & 1;
        ASSERT_EQ(image.at(sx, sy), bit ? rgb(color) : black) << "at " << x << "," << y;
      }
  }

  // Flat bars carry no outline: the first one paints over the value axis
  // from its top (first_top) down.
  static void expect_axes_and_ticks(const rgb_image& image, int first_top = 1 << 20) {
    for (int y = f - 5; y <= axis_y; ++y)
      if (y < first_top || y == axis_y) {
        ASSERT_EQ(at(image, f, y), white) << y;
      }
    EXPECT_EQ(at(image, f, f - 6), black);
    for (int x = f; x <= W - f; ++x) ASSERT_EQ(at(image, x, axis_y), white) << x;
    EXPECT_EQ(at(image, W - f + 1, axis_y), black);
    for (int i = 0; i <= 10; ++i) {
      const int y = axis_y - i * t;
      for (int x = f / 2; x < f; ++x) EXPECT_EQ(at(image, x, y), white) << "tick " << i;
      EXPECT_EQ(at(image, f / 2 - 1, y), black) << "tick " << i;
    }
  }

  // A 3-D bar from x to x + b with its top at `top`: outline and depth. Where
  // the next bar (top at next_top) stands in front of the depth, it hides it.
  static void expect_3d_bar(const rgb_image& image, int x, int b, int top, int next_top = 1 << 20) {
    auto visible = [&](int px, int py) { return px <= x + b || py < next_top; };
    for (int xx = x; xx <= x + b; ++xx) ASSERT_EQ(at(image, xx, top), white) << xx;
    for (int yy = top; yy <= axis_y - 1; ++yy) {
      ASSERT_EQ(at(image, x, yy), white) << yy;
      ASSERT_EQ(at(image, x + b, yy), white) << yy;
    }
    for (int k = 0; k <= 15; ++k) {
      EXPECT_EQ(at(image, x + k, top - k), white) << "top left edge " << k;
      if (visible(x + b + k, top - k)) {
        EXPECT_EQ(at(image, x + b + k, top - k), white) << "top right edge " << k;
      }
    }
    for (int xx = x + 15; xx <= x + b + 15; ++xx)
      if (visible(xx, top - 15)) {
        EXPECT_EQ(at(image, xx, top - 15), white) << xx;
      }
  }

  temp_dir tmp_{"chart_render"};

  fs::path dir_ = tmp_.path();
};

TEST_F(ChartRender, ValuesUpToTenGiveAxisInOnesAndBarsOfTheirHeight) {
  rgb_image image;
  render(1, {"A", "B", "C"}, {"3", "7.5", "9"}, image);
  expect_axes_and_ticks(image);
  for (int i = 0; i <= 10; ++i) expect_text(image, std::to_string(i), -15, axis_y - i * t, CENTER_TEXT);

  const int b = (W - 2 * f) / 3;
  const std::array<int, 3> tops = {y_of(300), y_of(750), y_of(900)};
  EXPECT_EQ(tops[1], 116);  // 7.5 steps of 35 pixels from 379, truncated
  for (int i = 0; i < 3; ++i) {
    const int x = f + i * b;
    expect_3d_bar(image, x, b, tops[static_cast<std::size_t>(i)],
                  i < 2 ? tops[static_cast<std::size_t>(i) + 1] : 1 << 20);
    expect_fill(image, x + 1, tops[static_cast<std::size_t>(i)] + 1, x + b - 1, axis_y - 2,
                i % 2 == 0 ? slash : backslash, i + 1);
    // The bar's tick below the axis, and its label.
    for (int y = axis_y; y <= H - f / 2 - 2; ++y) EXPECT_EQ(at(image, x, y), white) << "bar tick " << i;
    expect_text(image, std::string(1, static_cast<char>('A' + i)), x + 22, H - f / 2 - 3, TOP_TEXT);
  }
  // The last bar's back edge stands free.
  const int x_last = f + 2 * b;
  for (int y = tops[2] - 15; y <= axis_y - 16; ++y) EXPECT_EQ(at(image, x_last + b + 15, y), white) << y;
  EXPECT_EQ(at(image, x_last + b + 16, tops[2]), black);
}

TEST_F(ChartRender, HundredsGiveAxisToAThousand) {
  rgb_image image;
  render(1,
         {"Nord",
          "S\x81"
          "d"},
         {"120", "80"}, image);
  for (int i = 0; i <= 10; ++i) expect_text(image, std::to_string(100 * i), -15, axis_y - i * t, CENTER_TEXT);
  const int b = (W - 2 * f) / 2;
  EXPECT_EQ(y_of(120), 337);
  expect_3d_bar(image, f, b, y_of(120), y_of(80));
  expect_3d_bar(image, f + b, b, y_of(80));
  // Nothing of a bar above its top.
  EXPECT_EQ(at(image, f + b + b / 2, y_of(80) - 1), black);
  expect_text(image,
              "S\x81"
              "d",
              f + b + 22, H - f / 2 - 3, TOP_TEXT);
}

TEST_F(ChartRender, ModeFiveSetsEverySecondLabelLowerAndWritesTheValues) {
  rgb_image image;
  render(5, {"A", "B", "C", "D"}, {"2", "12.5", "4", "8"}, image);
  const int b = (W - 2 * f) / 4;
  const std::array<int, 4> tops = {y_of(20), y_of(125), y_of(40), y_of(80)};  // 12.5 / 10 = 1.25 steps
  EXPECT_EQ(tops[1], 335);
  const std::array<const char*, 4> texts = {"2%", "12,5%", "4%", "8%"};
  for (int i = 0; i < 4; ++i) {
    const int x = f + i * b;
    const auto k = static_cast<std::size_t>(i);
    expect_3d_bar(image, x, b, tops[k], i < 3 ? tops[k + 1] : 1 << 20);
    const int label_y = i % 2 == 1 ? H - f / 2 + 5 : H - f / 2 - 3;
    expect_text(image, std::string(1, static_cast<char>('A' + i)), x + 22, label_y, TOP_TEXT);
    // The value's last row meets the back edge of the bar's top.
    expect_text(image, texts[k], x + b / 2, tops[k] - 22, TOP_TEXT, false);
  }
  // The lower labels are not also drawn at the upper place.
  EXPECT_EQ(at(image, f + b + 22, H - f / 2 - 3 + 3), black);
}

TEST_F(ChartRender, ModeFiveValuesStayWholeOverNarrowBarsAndTallerNeighbours) {
  // Twenty bars are narrower than a value text: each low bar's value reaches
  // over its taller neighbours, whose faces and edges must not cover it.
  constexpr int n = 20;
  std::vector<std::string> labels, values;
  for (int i = 0; i < n; ++i) {
    labels.push_back(std::string(1, static_cast<char>('A' + i)));
    values.push_back(i % 2 == 0 ? "2.5" : "9");
  }
  rgb_image image;
  render(5, labels, values, image);
  const int b = (W - 2 * f) / n;
  ASSERT_LT(b, 5 * 8);  // "2,5%" is wider than a bar
  for (int i = 0; i < n; i += 2) {
    const int x = f + i * b;
    expect_text(image, "2,5%", x + b / 2, y_of(250) - 22, TOP_TEXT, false);
  }
  // The tall bars' values, over the low bars' back edges.
  for (int i = 1; i < n; i += 2) expect_text(image, "9%", f + i * b + b / 2, y_of(900) - 22, TOP_TEXT, false);
}

TEST_F(ChartRender, FlatBarsForModesBelowTwo) {
  rgb_image zero, minus3;
  render(0, {"A", "B"}, {"3", "7.5"}, zero);
  render(-3, {"A", "B"}, {"3", "7.5"}, minus3);
  EXPECT_EQ(zero.rgb, minus3.rgb);
  expect_axes_and_ticks(zero, y_of(300));
  const int b = (W - 2 * f) / 2;
  for (int i = 0; i < 2; ++i) {
    const int x = f + i * b;
    const int top = i == 0 ? y_of(300) : y_of(750);
    // The pattern reaches the top edge: no outline, and no depth beside it.
    expect_fill(zero, x + 1, top, x + b - 1, axis_y - 1, interleave, i + 1);
    EXPECT_EQ(at(zero, x + 1, top - 1), black);
    EXPECT_EQ(at(zero, x + b + 7, top - 7), black);
  }
}

TEST_F(ChartRender, LineChartForModesTwoToFourAndAboveFive) {
  rgb_image image;
  render(7, {"A", "B", "C"}, {"3", "7.5", "9"}, image);
  expect_axes_and_ticks(image);
  const int b = (W - 2 * f) / 3;
  const std::array<int, 3> ys = {y_of(300), y_of(750), y_of(900)};
  for (int k = 0; k < 3; ++k) {
    const int x = f + (k + 1) * b;
    const int y = ys[static_cast<std::size_t>(k)];
    // The marker: the 4 x 4 square of character 0xFE, its cell's top 3 above the point.
    for (int yy = y - 1; yy <= y + 2; ++yy)
      for (int xx = x - 2; xx <= x + 1; ++xx) EXPECT_EQ(at(image, xx, yy), white) << "marker " << k;
    EXPECT_EQ(at(image, x - 3, y - 2), black) << "marker " << k;
    for (int yy = axis_y; yy <= H - f / 2 - 3; ++yy) EXPECT_EQ(at(image, x, yy), white) << "tick " << k;
    expect_text(image, std::string(1, static_cast<char>('A' + k)), x, H - f / 2, TOP_TEXT);
  }
  // The line between the first two points passes their middle.
  const int mx = f + b + b / 2;
  const int my = (ys[0] + ys[1]) / 2;
  bool on_line = false;
  for (int yy = my - 1; yy <= my + 1; ++yy) on_line = on_line || at(image, mx, yy) == white;
  EXPECT_TRUE(on_line);
  // No bars.
  EXPECT_EQ(at(image, f + b / 2, axis_y - 5), black);

  for (int mode : {2, 3, 4, 6, 100}) {
    rgb_image other;
    render(mode, {"A", "B", "C"}, {"3", "7.5", "9"}, other);
    EXPECT_EQ(other.rgb, image.rgb) << "mode " << mode;
  }
}

TEST_F(ChartRender, LineChartWithOneValueHasOneMarkerAndNoLine) {
  rgb_image image;
  render(7, {"Nur"}, {"5"}, image);
  const int x = f + (W - 2 * f);
  const int y = y_of(500);
  int lit = 0;
  for (int yy = 0; yy < axis_y; ++yy)
    for (int xx = f + 1; xx <= W; ++xx) lit += at(image, xx, yy) == white;
  EXPECT_EQ(lit, 16);
  EXPECT_EQ(at(image, x, y), white);
  EXPECT_EQ(at(image, x - 2, y - 1), white);
}

}  // namespace
