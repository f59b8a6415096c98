// The drawing library on its framebuffer (no window): view ports, lines,
// patterns, bars, text, palette, PNG output and the window's display check.
#include "graphics/graphics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the drawing library on its image output, opened before each test of this class and closed
// after it. Drawing goes through view port coordinates, while the checks read the framebuffer in
// screen coordinates, so that a wrong view port cannot hide a wrong pixel. Errors are fetched with
// graphresult, which clears them on reading; a test that expects an error therefore reads it right
// after the call.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before initgraph, which opens the output chosen here.
    set_graph_output(GRAPH_IMAGE);
    // DETECT leaves the choice to initgraph, which writes the driver and mode it took back into
    // these variables.
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
  }
  void TearDown() override { closegraph(); }

  // Screen pixel, whatever the view port.
  static int screen(int x, int y) {
    // The rows lie one behind the other, graph_width bytes each. There is no range check, so x and
    // y must be on the screen.
    return graph_framebuffer()[static_cast<std::size_t>(y) * graph_width + x];
  }
  // Both corners belong to the area: 50 to 60 by 39 to 41 is 11 * 3 = 33 pixels.
  static int count_color(int c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += screen(x, y) == c;
    return n;
  }
};

TEST_F(Graphics, ScreenOfTheDetectedMode) {
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getmaxcolor(), 15);
  int xasp = 0, yasp = 0;
  getaspectratio(&xasp, &yasp);
  // Equal factors mean square pixels.
  EXPECT_EQ(xasp, yasp);
  EXPECT_EQ(getcolor(), WHITE);
}

TEST_F(Graphics, ViewPortMovesTheOriginAndClipsWhenAsked) {
  setviewport(100, 50, 199, 149, 1);
  setcolor(YELLOW);
  // Overruns both sides: the view port is 100 pixels wide, so only x 0 to 99 may show, at screen
  // columns 100 to 199.
  line(-20, 10, 150, 10);
  EXPECT_EQ(screen(100, 60), YELLOW);
  EXPECT_EQ(screen(199, 60), YELLOW);
  EXPECT_EQ(screen(99, 60), BLACK);
  EXPECT_EQ(screen(200, 60), BLACK);
  EXPECT_EQ(getpixel(0, 10), YELLOW);

  setviewport(100, 50, 199, 149, 0);
  // Without clipping the line runs on past the view port, from screen column 100 - 20 = 80 to 100
  // + 150 = 250.
  line(-20, 20, 150, 20);
  EXPECT_EQ(screen(80, 70), YELLOW);
  EXPECT_EQ(screen(250, 70), YELLOW);
  // Off the screen nothing is written, and nothing wraps round.
  line(-200, 30, 0, 30);
  // That line begins at screen column -100 of row 80. Written by plain offset, its first part
  // would land at the end of row 79, which is the pixel looked at here.
  EXPECT_EQ(screen(639, 79), BLACK);
}

TEST_F(Graphics, BadViewPortIsAnErrorAndKeepsTheOldOne) {
  setviewport(10, 10, 20, 20, 1);
  // One broken rule each: left or top below 0, right or bottom just off the screen, left beyond
  // right, top beyond bottom.
  const std::vector<std::array<int, 4>> bad = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10},
                                               {0, 0, 10, 480}, {20, 0, 10, 10}, {0, 20, 10, 10}};
  for (const auto& v : bad) {
    setviewport(v[0], v[1], v[2], v[3], 1);
    // Reading the result also clears it, so each pass sees its own error.
    EXPECT_EQ(graphresult(), grError) << v[0] << "," << v[1] << "," << v[2] << "," << v[3];
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 10);
    EXPECT_EQ(vp.bottom, 20);
  }
}

TEST_F(Graphics, LineStylesAndThickness) {
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  line(0, 10, 31, 10);
  // 0xCCCC: two on, two off, from the first point.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(screen(x, 10), (x % 4 < 2) ? WHITE : BLACK) << x;

  // One bit of sixteen is set, the highest, which belongs to the first pixel. The pattern repeats
  // after 16 pixels, so 32 pixels show two points, at 0 and 16.
  setlinestyle(USERBIT_LINE, 0x8000, NORM_WIDTH);
  line(0, 20, 31, 20);
  EXPECT_EQ(count_color(WHITE, 0, 20, 31, 20), 2);
  EXPECT_EQ(screen(16, 20), WHITE);

  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  line(50, 40, 60, 40);  // flat: three rows
  line(80, 30, 80, 50);  // steep: three columns
  // 11 points by three rows here, 21 points by three columns in the next check.
  EXPECT_EQ(count_color(WHITE, 50, 39, 60, 41), 33);
  EXPECT_EQ(count_color(WHITE, 79, 30, 81, 50), 63);

  // Neither of the two widths there are.
  setlinestyle(SOLID_LINE, 0, 2);
  EXPECT_EQ(graphresult(), grError);
}

TEST_F(Graphics, BarsUseTheStandardPatternsOnTheScreenGrid) {
  struct pattern_case {
    int pattern;
    // One byte for each screen row modulo 8, with the highest bit on the left.
    std::array<uint8_t, 8> rows;
  };
  const std::vector<pattern_case> cases = {
      {EMPTY_FILL, {0, 0, 0, 0, 0, 0, 0, 0}},
      {SOLID_FILL, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {LINE_FILL, {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}},
      {LTSLASH_FILL, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
      {SLASH_FILL, {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},
      {BKSLASH_FILL, {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}},
      {LTBKSLASH_FILL, {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B}},
      {HATCH_FILL, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
      {XHATCH_FILL, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
      {INTERLEAVE_FILL, {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},
      {WIDE_DOT_FILL, {0x80, 0, 0x08, 0, 0x80, 0, 0x08, 0}},
      {CLOSE_DOT_FILL, {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0}},
  };
  // An odd view port origin: the pattern still follows screen coordinates.
  setviewport(3, 5, 639, 479, 1);
  for (const auto& c : cases) {
    cleardevice();
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, WHITE);
    bar(0, 0, 40, 40);  // zero bits must paint the background over it
    setfillstyle(c.pattern, LIGHTRED);
    // With the origin at (3, 5) this covers screen columns 5 to 40 and rows 7 to 40, the range of
    // the loops below.
    bar(37, 35, 2, 2);  // corners in any order
    for (int y = 7; y <= 40; ++y)
      for (int x = 5; x <= 40; ++x) {
        // Screen column 5 takes bit 7 - 5 = 2, column 8 begins again with bit 7.
        const bool bit = (c.rows[static_cast<std::size_t>(y % 8)] >> (7 - x % 8)) & 1;
        ASSERT_EQ(screen(x, y), bit ? LIGHTRED : BLACK) << "pattern " << c.pattern << " at " << x << "," << y;
      }
    // Just outside the patterned bar but inside the white one, which reaches to column 43 and row
    // 45.
    EXPECT_EQ(screen(41, 41), WHITE) << "pattern " << c.pattern;
  }
  setfillstyle(USER_FILL, RED);
  EXPECT_EQ(graphresult(), grError);
}

TEST_F(Graphics, ThreeDimensionalBarHasDepthAtFortyFiveDegreesAndTop) {
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, GREEN);
  bar3d(100, 200, 160, 300, 15, 1);
  // Front face filled and outlined.
  EXPECT_EQ(screen(130, 250), GREEN);
  for (auto [x, y] :
       std::vector<std::pair<int, int>>{{100, 200}, {160, 200}, {100, 300}, {160, 300}, {130, 200}})
    EXPECT_EQ(screen(x, y), WHITE) << x << "," << y;
  // Depth: the back edges 15 to the right and 15 up, joined at 45 degrees.
  for (int k = 0; k <= 15; ++k) {
    EXPECT_EQ(screen(100 + k, 200 - k), WHITE) << k;  // top left
    EXPECT_EQ(screen(160 + k, 200 - k), WHITE) << k;  // top right
    EXPECT_EQ(screen(160 + k, 300 - k), WHITE) << k;  // bottom right
  }
  // The edge runs from 115 to 175. Its ends belong to the slanted edges checked above, which
  // leaves 59 points.
  EXPECT_EQ(count_color(WHITE, 116, 185, 174, 185), 59);   // back top edge
  EXPECT_EQ(count_color(WHITE, 175, 186, 175, 285), 100);  // back right edge
  EXPECT_EQ(screen(168, 250), BLACK);                      // the side is not filled

  cleardevice();
  bar3d(100, 200, 160, 300, 15, 0);
  // With a top, the slanted edge from the top left corner would pass here, 7 right and 7 up.
  EXPECT_EQ(screen(107, 193), BLACK);  // no top
  EXPECT_EQ(screen(175, 250), WHITE);
}

TEST_F(Graphics, ColoursAreTakenModuloTheSixteen) {
  // 17 modulo 16 is 1, which is BLUE.
  putpixel(5, 5, 17);
  EXPECT_EQ(getpixel(5, 5), BLUE);
}

TEST_F(Graphics, DefaultFontDrawsCodePage437InItsSizes) {
  settextjustify(LEFT_TEXT, TOP_TEXT);
  EXPECT_EQ(textheight("H"), 8);
  EXPECT_EQ(textwidth("Hallo"), 40);
  outtextxy(10, 20, "H");
  // 'H': two uprights in columns 0-1 and 5-6 over seven rows, crossbar in row 3.
  EXPECT_EQ(count_color(WHITE, 10, 20, 17, 27), 7 * 4 + 3);
  EXPECT_EQ(screen(10, 20), WHITE);
  EXPECT_EQ(screen(12, 20), BLACK);
  EXPECT_EQ(screen(12, 23), WHITE);
  EXPECT_EQ(screen(10, 27), BLACK);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
  EXPECT_EQ(textheight("H"), 24);
  EXPECT_EQ(textwidth("ab"), 48);
  outtextxy(100, 100, "\xDB");  // full block: a 24 x 24 square
  // Counted over a wider area than the square, so pixels drawn beside it would be noticed.
  EXPECT_EQ(count_color(WHITE, 90, 90, 140, 140), 24 * 24);
  EXPECT_EQ(screen(100, 100), WHITE);
  EXPECT_EQ(screen(123, 123), WHITE);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 11);
  EXPECT_EQ(graphresult(), grError);
  // The refused size leaves size 3 in force: 3 * 8 = 24.
  EXPECT_EQ(textheight("H"), 24);
}

TEST_F(Graphics, JustificationPlacesTheTextBox) {
  struct just_case {
    int horiz, vert;
    int left, top;  // of the 16 x 8 box of a two-character text at (100, 100)
  };
  // Centred text starts half a box before the point: 100 - 16 / 2 = 92 and 100 - 8 / 2 = 96. Right
  // and bottom text has its last pixel on the point itself, hence 100 - 15 = 85 and 100 - 7 = 93.
  const std::vector<just_case> cases = {
      {LEFT_TEXT, TOP_TEXT, 100, 100},    {CENTER_TEXT, TOP_TEXT, 92, 100},  {RIGHT_TEXT, TOP_TEXT, 85, 100},
      {CENTER_TEXT, CENTER_TEXT, 92, 96}, {LEFT_TEXT, BOTTOM_TEXT, 100, 93},
  };
  for (const auto& c : cases) {
    cleardevice();
    settextjustify(c.horiz, c.vert);
    outtextxy(100, 100, "\xDB\xDB");
    EXPECT_EQ(count_color(WHITE, c.left, c.top, c.left + 15, c.top + 7), 128) << c.horiz << "/" << c.vert;
    // The same count over the whole screen shows that nothing lies outside the box.
    EXPECT_EQ(count_color(WHITE, 0, 0, 639, 479), 128) << c.horiz << "/" << c.vert;
  }
}

TEST_F(Graphics, VerticalTextReadsUpwards) {
  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  settextjustify(LEFT_TEXT, BOTTOM_TEXT);
  outtextxy(50, 100, "\xDC\xDB");  // lower half block, then a full block above it
  // Turned a quarter left, the lower half of the first character faces right.
  EXPECT_EQ(count_color(WHITE, 54, 93, 57, 100), 32);
  EXPECT_EQ(count_color(WHITE, 50, 93, 53, 100), 0);
  EXPECT_EQ(count_color(WHITE, 50, 85, 57, 92), 64);
}

TEST_F(Graphics, TriplexFontNeedsRegisteringAndComposesUmlauts) {
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
  EXPECT_EQ(graphresult(), grFontNotFound);
  EXPECT_EQ(registerbgifont(TRIPLEX_FONT), TRIPLEX_FONT);
  // Asked for again, as the refused call did not select the font.
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
  ASSERT_EQ(graphresult(), grOk);
  settextjustify(LEFT_TEXT, TOP_TEXT);

  const int h = textheight("H");
  EXPECT_GT(h, 20);
  EXPECT_LT(h, 40);
  // Sizes scale the strokes.
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 8);
  // Sizes of the stroke font are not plain multiples: from 4 to 8 the factor is 5 / 2, not 2. The
  // allowance is for rounding.
  EXPECT_NEAR(textheight("H"), h * 5 / 2, 1);
  // Each letter's width may be rounded by itself, so the sum can differ a little from the width of
  // the word.
  EXPECT_NEAR(textwidth("Monat"),
              textwidth("M") + textwidth("o") + textwidth("n") + textwidth("a") + textwidth("t"), 3);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);

  // The capital sits at the top of the box.
  outtextxy(100, 100, "H");
  EXPECT_GT(count_color(WHITE, 90, 100, 140, 101), 0);
  EXPECT_EQ(count_color(WHITE, 0, 0, 639, 99), 0);

  // An umlaut is its letter plus two dots above it; sharp s is written "ss".
  cleardevice();
  outtextxy(100, 100, "a");
  // Counts over the whole screen, which is why it is cleared before each letter.
  const int plain = count_color(WHITE, 0, 0, 639, 479);
  cleardevice();
  outtextxy(100, 100, "\x84");
  const int dotted = count_color(WHITE, 0, 0, 639, 479);
  EXPECT_GT(dotted, plain);
  // The dots must not widen the letter.
  EXPECT_EQ(textwidth("\x84"), textwidth("a"));
  EXPECT_EQ(textwidth("\xE1"), textwidth("ss"));
  // Character 1 is measured as a question mark.
  EXPECT_EQ(textwidth("\x01"), textwidth("?"));
}

TEST_F(Graphics, DefaultPaletteIsTheEgaOne) {
  palettetype p;
  getpalette(&p);
  EXPECT_EQ(p.size, 16);
  // An EGA colour has two bits for each of red, green and blue. 20 is 16 + 4, weak green and
  // strong red, which gives the AA, 55, 00 below; 63 has all six bits set.
  EXPECT_EQ(p.colors[BROWN], 20);
  EXPECT_EQ(p.colors[WHITE], 63);
  struct rgb_case {
    int color;
    std::array<uint8_t, 3> rgb;
  };
  const std::vector<rgb_case> cases = {{BLACK, {0, 0, 0}},
                                       {BLUE, {0, 0, 0xAA}},
                                       {BROWN, {0xAA, 0x55, 0}},
                                       {LIGHTGRAY, {0xAA, 0xAA, 0xAA}},
                                       {DARKGRAY, {0x55, 0x55, 0x55}},
                                       {LIGHTRED, {0xFF, 0x55, 0x55}},
                                       {YELLOW, {0xFF, 0xFF, 0x55}},
                                       {WHITE, {0xFF, 0xFF, 0xFF}}};
  for (const auto& c : cases) EXPECT_EQ(graph_rgb(c.color), c.rgb) << c.color;
}

TEST_F(Graphics, DriversAndErrorTexts) {
  EXPECT_EQ(registerbgidriver(EGA), EGA);
  EXPECT_EQ(registerbgidriver(42), grInvalidDriver);
  EXPECT_EQ(graphresult(), grInvalidDriver);
  EXPECT_EQ(graphresult(), grOk);  // read once, then cleared
  EXPECT_EQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
  EXPECT_EQ(registerbgifont(7), grInvalidFontNum);
}

// Adds a directory of its own to the fixture, so the tests can count what was left in it.
class GraphicsPng : public Graphics {
 protected:
  void SetUp() override {
    Graphics::SetUp();
  }
  void TearDown() override {
    Graphics::TearDown();
  }
  // Has to stand before dir_: members are initialised in this order, and dir_ takes its path from
  // here.
  temp_dir tmp_{"graph_png"};
  fs::path dir_ = tmp_.path();
};

TEST_F(GraphicsPng, WritesThePictureWithItsColours) {
  // Sixteen bars of 40 columns fill the 640 columns, so each colour appears in the picture.
  for (int c = 0; c < 16; ++c) {
    setfillstyle(SOLID_FILL, c);
    bar(c * 40, 0, c * 40 + 39, 479);
  }
  // The very last pixel differs from the white bar around it, so a picture cut short or shifted
  // would be noticed.
  putpixel(639, 479, BROWN);
  const std::string file = (dir_ / "bild.png").string();
  { std::ofstream(file) << "old"; }
  // The file already exists with other contents, which writing has to replace.
  ASSERT_EQ(write_graph_png(file), 0);
  rgb_image image;
  ASSERT_TRUE(read_png(file, image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  // A sample is enough: steps of 3 still meet each bar several times. The last row, 479, is no
  // multiple of 7, so its corner pixel is checked separately.
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 3) {
      const auto rgb = graph_rgb(screen(x, y));
      ASSERT_EQ(image.at(x, y), (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2]) << x << "," << y;
    }
  EXPECT_EQ(image.at(639, 479), 0xAA5500u);
  // Nothing but the picture is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(GraphicsPng, UnwritablePlaceFailsAndLeavesNothing) {
  // The parent directory does not exist and must not be created.
  EXPECT_EQ(write_graph_png((dir_ / "fehlt" / "bild.png").string()), -1);
  fs::create_directory(dir_ / "ordner");
  EXPECT_EQ(write_graph_png((dir_ / "ordner").string()), -1);  // a directory is in the way
  // The one entry is the directory made above.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "ordner"));
}

// The window needs a display; SDL's dummy driver counts only when asked for.
TEST(GraphicsWindow, NoDisplayIsHardwareNotDetected) {
  const char* display = std::getenv("DISPLAY");
  // Copied before the environment is changed, as the pointer from getenv may not hold its text
  // afterwards. Later the pointer only tells whether the variable was set.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Names a driver that cannot start without DISPLAY, so that opening the window has to fail.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  set_graph_output(GRAPH_WINDOW);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_EQ(driver, grNotDetected);
  // Without a window there is no key to wait for, so the call must return instead of blocking.
  EXPECT_EQ(graph_wait_key(), -1);

  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The failed call left its error code in this variable, so the request has to be set again.
  driver = DETECT;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grOk);
  closegraph();
  unsetenv("SDL_VIDEODRIVER");
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
