// The text screen primitives, on the headless backend.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_backend.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"

namespace {

// There is no TearDown: SetUp gives each test the same blank screen, frame set, cursor and empty
// error hook, and a test that changes other globals has to put them back itself.
class TextScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    screen_attach();
    clear_screen_cells(' ', 0x07);
    change_graphic(1);
    cursor_status = 1;
    cursor_type = 0;
    gotoxy(1, 1);
    screen_hooks.report_error = nullptr;
    // Sends the blank screen out and then forgets those runs, so that headless.runs holds just
    // what a test itself causes.
    flush_screen();
    headless.runs.clear();
  }
  static Cell at(int line, int column) { return screen_cells[line * xmax + column]; }
  static std::string text(int line, int column, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(at(line, column + i).ch);
    return s;
  }
};

TEST_F(TextScreen, PutStringWithAttrHonoursTheLimitButMovesTheCursorByTheWholeText) {
  gotoxy(3, 2);
  EXPECT_EQ(put_string_with_attr("ABCDEFGHIJ", 0x1E, 6), 10);
  EXPECT_EQ(text(1, 2, 6), "ABCDE ");
  EXPECT_EQ(at(1, 2).attr, 0x1E);
  EXPECT_EQ(at(1, 7).attr, 0x07);
  EXPECT_EQ(wherex(), 13);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(TextScreen, TextIsCutAtTheRightEdgeAndNeverWraps) {
  // Five cells are left from column 75 to 79; they take "01234" and the rest is dropped.
  put_string_to_video_buffer("0123456789", 0x70, 75, 3, 1, 80);
  EXPECT_EQ(text(3, 75, 5), "01234");
  EXPECT_EQ(text(4, 0, 5), "     ");
  // With a tab in front the blanks push the text on, still not past column 79.
  put_string_to_video_buffer("\tABCDEFGHIJ", 0x70, 70, 5, 1, 80);
  // The tab's eight blanks fill columns 70 to 77, A and B take 78 and 79, and nothing may reach
  // the next line.
  EXPECT_EQ(text(6, 0, 3), "   ");
}

TEST_F(TextScreen, TabsBecomeBlanksThatDoNotCountTowardTheLimit) {
  // The number of blanks is 9 - (n + 1) % 8 for n characters written so far. Blanks are not added
  // to n, so two leading tabs give 8 each. In the last row the limit of 3 lets two characters
  // through, and the 16 blanks use up none of it.
  struct { std::string in; int limit; std::string want; } cases[] = {
      {"\tX", 80, "        X"},            // nothing written yet: 8 blanks
      {"AB\tX", 80, "AB      X"},          // two written: 9 - 3 = 6 blanks
      {"ABCDEF\tX", 80, "ABCDEF  X"},      // six written: 9 - 7 = 2 blanks
      {"ABCDEFG\tX", 80, "ABCDEFG         X"},  // seven: 9 - 0 = 9 blanks
      {"\t\tAB", 3, "                AB"},  // the limit counts only characters
  };
  for (const auto& c : cases) {
    clear_screen_cells(' ', 0x07);
    put_string_to_video_buffer(c.in, 0x07, 0, 0, 1, c.limit);
    // Two more cells are compared than expected text, so anything written past the end shows up.
    EXPECT_EQ(text(0, 0, static_cast<int>(c.want.size()) + 2), c.want + "  ") << c.in;
  }
}

TEST_F(TextScreen, OneBasedRoutines) {
  // Unlike put_string_to_video_buffer, this routine treats the screen as one long row of cells:
  // what does not fit on a line goes on in the next.
  display_str_attr(1, 79, "ABCD", 0x1F);  // runs on into the next line
  EXPECT_EQ(text(0, 78, 2), "AB");
  EXPECT_EQ(text(1, 0, 2), "CD");
  display_str_attr(25, 79, "WXYZ", 0x1F);  // nothing beyond the last cell
  EXPECT_EQ(text(24, 78, 2), "WX");
  // The Y and Z that fell off the end must not come round to the top of the screen.
  EXPECT_EQ(text(0, 0, 2), "  ");

  display_n_chr_attr(5, 10, 3, 0xB1, 0x4E);
  EXPECT_EQ(at(4, 9), (Cell{0xB1, 0x4E}));
  EXPECT_EQ(at(4, 11), (Cell{0xB1, 0x4E}));
  EXPECT_EQ(at(4, 12).ch, ' ');
  // Changes colours only: the cell at column 11 keeps its 0xB1 and the blanks stay blanks.
  display_n_attr(5, 11, 5, 0x70);
  EXPECT_EQ(at(4, 10), (Cell{0xB1, 0x70}));
  EXPECT_EQ(at(4, 14), (Cell{' ', 0x70}));

  const int addr = video_start(3, 4);
  EXPECT_EQ(addr, 2 * 80 + 3);
  write_video(addr, Cell{'Q', 0x2A});
  EXPECT_EQ(read_video(addr), (Cell{'Q', 0x2A}));
  EXPECT_EQ(video_start(26, 1), -1);
  write_video(-1, Cell{'Q', 0x2A});  // ignored, not a stray write
  // 2000 is the first index past the 80 by 25 cells, the last being 1999.
  write_video(2000, Cell{'Q', 0x2A});

  gotoxy(5, 7);
  // Writes the character four times and moves the cursor along, from 5 to 9.
  writechs(0xCD, 0x1F, 4);
  EXPECT_EQ(text(6, 4, 4), std::string(4, '\xCD'));
  EXPECT_EQ(wherex(), 9);
  // The second and third arguments are the first and last column, both included: columns 2 to 4
  // change and column 5 keeps its attribute.
  invert_line3(7, 2, 4, 0x70);
  EXPECT_EQ(at(6, 1), (Cell{' ', 0x70}));
  EXPECT_EQ(at(6, 3), (Cell{' ', 0x70}));
  EXPECT_EQ(at(6, 4), (Cell{0xCD, 0x1F}));
}

// A bad position is dropped as a whole, not moved to the nearest edge: 81 does not become 80, and
// the column of a call with a bad line is not taken over either.
TEST_F(TextScreen, GotoxyIgnoresPositionsOffTheScreen) {
  gotoxy(10, 5);
  gotoxy(81, 5);
  gotoxy(10, 0);
  EXPECT_EQ(wherex(), 10);
  EXPECT_EQ(wherey(), 5);
}

TEST_F(TextScreen, ShadowBelowAndBesideTheBox) {
  clear_screen_cells('x', 0x1F);
  const auto before = screen_cells;
  make_schatten(5, 10, 20, 6, 0, 0, 0x08);  // side 0: nothing
  EXPECT_EQ(screen_cells, before);

  // Box at line 5, column 10 (1-based) = 0-based (4, 9), 20 wide, 6 high.
  make_schatten(5, 10, 20, 6, 2, 0, 0x08);
  // The band lies on the row under the box, 4 + 6 = 10, and is as wide as the box but moved two
  // columns right: 11 to 30 for a box on 9 to 28.
  for (int c = 0; c < xmax; ++c) {
    const bool band = c >= 11 && c <= 30;
    EXPECT_EQ(at(10, c).attr, band ? 0x08 : 0x1F) << "bottom band, column " << c;
    EXPECT_EQ(at(10, c).ch, 'x');  // style 0 keeps the characters readable
  }
  for (int l = 0; l < ymax; ++l) {
    const bool edge = l >= 5 && l <= 9;
    EXPECT_EQ(at(l, 29).attr, edge ? 0x08 : (l == 10 ? 0x08 : 0x1F)) << "line " << l;
    EXPECT_EQ(at(l, 30).attr, edge || l == 10 ? 0x08 : 0x1F) << "line " << l;
    EXPECT_EQ(at(l, 31).attr, 0x1F) << "line " << l;
  }

  clear_screen_cells('x', 0x1F);
  // On the left everything is mirrored: the band covers 9 - 2 = 7 to 26, and the strip covers
  // columns 7 and 8.
  make_schatten(5, 10, 20, 6, 1, 1, 0x08);  // left side, full blocks
  EXPECT_EQ(at(10, 7), (Cell{0xDB, 0x08}));
  EXPECT_EQ(at(10, 26), (Cell{0xDB, 0x08}));
  EXPECT_EQ(at(10, 27).ch, 'x');
  EXPECT_EQ(at(5, 7), (Cell{0xDB, 0x08}));
  EXPECT_EQ(at(5, 8), (Cell{0xDB, 0x08}));
  EXPECT_EQ(at(4, 7).ch, 'x');

  clear_screen_cells('x', 0x1F);
  // The box starts at column 69, so the band would cover 71 to 90 and stops at 79. The side strip
  // would be on columns 89 and 90; without clipping it would turn up at the left of the next line.
  make_schatten(20, 70, 20, 5, 2, 1, 0x08);  // right band off the screen: clipped
  EXPECT_EQ(at(24, 72), (Cell{0xDB, 0x08}));
  EXPECT_EQ(at(24, 79), (Cell{0xDB, 0x08}));
  EXPECT_EQ(at(23, 79).ch, 'x');
}

TEST_F(TextScreen, FrameSets) {
  struct { int set; uint8_t ws_, ss_, elo_, eru_, asl_, asr_, kr_; } cases[] = {
      {1, 0xCD, 0xBA, 0xC9, 0xBC, 0xC7, 0xB6, 0xCE},
      {2, 0xC4, 0xB3, 0xDA, 0xD9, 0xC3, 0xB4, 0xC5},
      {3, '-', '|', '+', '+', '+', '+', '+'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(change_graphic(c.set), 0);
    EXPECT_EQ(gr_mode, c.set);
    EXPECT_EQ(ws, c.ws_);
    EXPECT_EQ(ss, c.ss_);
    EXPECT_EQ(elo, c.elo_);
    EXPECT_EQ(eru, c.eru_);
    EXPECT_EQ(asl, c.asl_);
    EXPECT_EQ(asr, c.asr_);
    EXPECT_EQ(kr, c.kr_);
  }
  // Known and unknown sets both return 0, so only gr_mode tells a caller whether the change took
  // place.
  change_graphic(2);
  EXPECT_EQ(change_graphic(4), 0);  // unknown set: nothing changes
  EXPECT_EQ(gr_mode, 2);
  EXPECT_EQ(ws, 0xC4);
}

TEST_F(TextScreen, SeparatorLine) {
  change_graphic(1);
  // Line and columns are 0-based, and both end columns are part of the line.
  EXPECT_EQ(line2(3, 10, 20, 0x1F, 0), 0);
  EXPECT_EQ(at(3, 10).ch, 0xC7);  // joins a single line to the double frame
  EXPECT_EQ(at(3, 11).ch, 0xC4);  // single line while the double set is on
  EXPECT_EQ(at(3, 19).ch, 0xC4);
  EXPECT_EQ(at(3, 20).ch, 0xB6);
  EXPECT_EQ(at(3, 21).ch, ' ');
  change_graphic(2);
  // With the last argument 1 the left end becomes the crossing sign, 0xC5 in this set, while the
  // right end stays the ordinary join.
  EXPECT_EQ(line2(4, 10, 20, 0x1F, 1), 0);
  EXPECT_EQ(at(4, 10).ch, 0xC5);
  EXPECT_EQ(at(4, 15).ch, 0xC4);
  EXPECT_EQ(at(4, 20).ch, 0xB4);

  // Being static, the counter can be used by a lambda that captures nothing.
  static int errors;
  errors = 0;
  screen_hooks.report_error = [](int, int) {
    ++errors;
    return 0;
  };
  // Each refused call has to report one error and leave all cells alone, so line2 must check its
  // arguments before it draws.
  const auto before = screen_cells;
  EXPECT_EQ(line2(0, 10, 20, 0x1F, 0), -1);   // line 0
  EXPECT_EQ(line2(3, 10, 12, 0x1F, 0), -1);   // too short
  EXPECT_EQ(line2(3, 10, 81, 0x1F, 0), -1);   // beyond the screen
  EXPECT_EQ(errors, 3);
  EXPECT_EQ(screen_cells, before);
}

TEST_F(TextScreen, CursorShapeAndVisibilityReachTheDisplay) {
  gotoxy(12, 4);
  // 13 stands for both scan lines of the shape, 11 to 13. Shape, place and visibility reach the
  // display at the next flush, which is why each change is followed by one.
  cursor_type = 13;
  curson();
  flush_screen();
  EXPECT_TRUE(headless.cursor_visible);
  EXPECT_EQ(headless.cursor_start, 11);
  EXPECT_EQ(headless.cursor_end, 13);
  EXPECT_EQ(headless.cursor_line, 3);
  EXPECT_EQ(headless.cursor_column, 11);
  cursor_type = 0;
  flush_screen();
  EXPECT_EQ(headless.cursor_start, -1);  // the adapter's normal cursor
  cursoff();
  EXPECT_EQ(cursor_status, 0);
  flush_screen();
  EXPECT_FALSE(headless.cursor_visible);
}

TEST_F(TextScreen, FlushSendsOnlyWhatChanged) {
  flush_screen();
  EXPECT_TRUE(headless.runs.empty());
  const int presents = headless.presents;
  flush_screen();
  EXPECT_EQ(headless.presents, presents);  // nothing changed: nothing sent

  write_video(video_start(3, 10), Cell{'A', 0x1F});
  flush_screen();
  ASSERT_EQ(headless.runs.size(), 1u);
  EXPECT_EQ(headless.runs[0], (HeadlessState::Run{2, 9, 1}));

  // Two changes close together travel as one run; far apart as two.
  headless.runs.clear();
  write_video(video_start(5, 10), Cell{'B', 0x1F});
  write_video(video_start(5, 13), Cell{'C', 0x1F});
  write_video(video_start(5, 60), Cell{'D', 0x1F});
  write_video(video_start(7, 1), Cell{'E', 0x1F});
  flush_screen();
  // B and C are at columns 9 and 12, so one run of 4 carries them along with the two unchanged
  // cells between. D at 59 is too far off to join, and a run does not reach over a line end.
  const std::vector<HeadlessState::Run> want = {{4, 9, 4}, {4, 59, 1}, {6, 0, 1}};
  EXPECT_EQ(headless.runs, want);

  // Writing a cell with what it already shows sends nothing.
  headless.runs.clear();
  write_video(video_start(5, 10), Cell{'B', 0x1F});
  flush_screen();
  EXPECT_TRUE(headless.runs.empty());
  EXPECT_EQ(headless_cell(4, 9), (Cell{'B', 0x1F}));

  // After an invalidation everything goes out again.
  screen_invalidate();
  flush_screen();
  EXPECT_EQ(headless.cells_drawn >= xmax * ymax, true);
}

// The test itself does not flush, so the text can only be on the display because read_key sent it
// there before taking the key.
TEST_F(TextScreen, WaitingForAKeyShowsTheScreenFirst) {
  display_str_attr(1, 1, "Hallo", 0x07);
  headless_push_bytes("x");
  KeyPress k = read_key();
  EXPECT_EQ(k.ch, 'x');
  EXPECT_EQ(headless_line(0).substr(0, 5), "Hallo");
}

// Tone i, counted from 0, has the frequency 800 + 100 * i. Three tones of 70 ms and one more
// millisecond move the clock by 211.
TEST_F(TextScreen, BellSoundsRisingTonesAndTonUsesItsUnit) {
  const uint64_t start = clock_ms();
  bell(3);
  ASSERT_EQ(headless.tones.size(), 3u);
  EXPECT_EQ(headless.tones[0].frequency, 800);
  EXPECT_EQ(headless.tones[1].frequency, 900);
  EXPECT_EQ(headless.tones[2].frequency, 1000);
  for (const auto& t : headless.tones) EXPECT_EQ(t.ms, 70);
  EXPECT_EQ(clock_ms() - start, 1u + 3 * 70);  // virtual time: the test does not wait
  headless.tones.clear();
  ton(1000, 20);
  ASSERT_EQ(headless.tones.size(), 1u);
  EXPECT_EQ(headless.tones[0].frequency, 1000);
  EXPECT_GT(headless.tones[0].ms, 0);
}

TEST_F(TextScreen, MonochromeAdapterTakesTheMonochromeColours) {
  c_init(true);
  EXPECT_EQ(color_card, 0);
  EXPECT_EQ(color_on, 0);
  EXPECT_EQ(background_color, 7);
  EXPECT_EQ(mask_color, 7);
  EXPECT_EQ(special_color_2, 0x70);
  // The monochrome start has switched color_on to 0, so it must be set again before the colour
  // case.
  color_on = 1;
  c_init(false);
  EXPECT_EQ(color_card, 1);
  EXPECT_EQ(background_color, 0x17);
  // A colour card with colour switched off still gets the monochrome background: the choice needs
  // both.
  color_on = 0;
  c_init(false);
  EXPECT_EQ(background_color, 7);
  // SetUp does not touch the colour variables, so they are set by hand here for the tests that
  // follow.
  color_on = 1;
  mask_color = 0x70;
  special_color_2 = 0;
  c_init(false);
}

}  // namespace
