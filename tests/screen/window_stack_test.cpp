// Saved areas, framed windows, effects, background and bottom line.
#include "olbrix_fixture.h"

namespace {

class Windows : public OlbrixFixture {};

TEST_F(Windows, SavedAreasComeBackInReverseOrder) {
  clear_screen_cells(0xB0, 0x17);
  const auto before = screen_cells;
  ASSERT_EQ(save_window(10, 5, 40, 12), 0);
  window3(10, 5, 38, 11, 0x70, 11);
  ASSERT_EQ(save_window(20, 8, 50, 15), 0);
  window3(20, 8, 48, 14, 0x1F, 11);
  EXPECT_EQ(win_counter, 2);
  const long held = memory_held;
  EXPECT_GT(held, 0);
  EXPECT_EQ(rsto_window(20, 8, 50, 15), 0);
  EXPECT_EQ(rsto_window(10, 5, 40, 12), 0);
  EXPECT_EQ(win_counter, 0);
  EXPECT_EQ(screen_cells, before);
  EXPECT_EQ(memory_free(), memory_base_);
}

TEST_F(Windows, ATenthAreaIsRefused) {
  for (int i = 0; i < 9; ++i) ASSERT_EQ(save_window(i, i, i + 5, i + 3), 0) << i;
  keys(keyseq::esc);  // closes the window error box
  EXPECT_EQ(save_window(30, 10, 40, 15), -1);
  EXPECT_EQ(win_counter, 9);
  EXPECT_EQ(headless.script_pos, headless.script.size());  // the box was there and took the key
  for (int i = 8; i >= 0; --i) EXPECT_EQ(rsto_window(i, i, i + 5, i + 3), 0);
  EXPECT_EQ(win_counter, 0);
}

TEST_F(Windows, BadRectanglesAreReportedOrRefused) {
  keys(keyseq::esc);
  EXPECT_EQ(save_window(10, 5, 81, 8), -1);
  EXPECT_EQ(win_counter, 0);
  show_error = 0;
  EXPECT_EQ(save_window(10, 5, 10, 8), -1);  // no width
  EXPECT_EQ(rsto_window(10, 5, 20, 8), -1);  // nothing saved
  show_error = 1;
}

TEST_F(Windows, Window2AndWindow3Geometry) {
  change_graphic(2);
  window2(10, 5, 20, 8, 0, 0, 0x70);
  EXPECT_EQ(at(5, 10).ch, 0xDA);
  EXPECT_EQ(at(5, 19).ch, 0xBF);
  EXPECT_EQ(at(5, 20).ch, ' ');
  EXPECT_EQ(at(5, 20).attr, 7);
  EXPECT_EQ(at(8, 19).ch, 0xD9);
  EXPECT_EQ(at(6, 10).ch, 0xB3);
  clear_screen_cells(' ', 7);
  window3(10, 5, 20, 8, 0x70, 0);
  EXPECT_EQ(at(5, 20).ch, 0xBF);
  EXPECT_EQ(at(8, 20).ch, 0xD9);
  EXPECT_EQ(at(6, 15).attr, 7);  // style 0: the inside is not touched
  window3(10, 5, 20, 8, 0x70, 11);
  EXPECT_EQ(at(6, 15).attr, 0x70);
  EXPECT_EQ(at(9, 12).attr, 8);   // shadow line below
  EXPECT_EQ(at(6, 21).attr, 8);   // and beside
  EXPECT_EQ(at(6, 22).attr, 8);
}

TEST_F(Windows, EveryOpeningEffectEndsInTheSameWindow) {
  struct Case {
    int effect;
    bool shadow;
  } cases[] = {{0, false}, {10, true}, {1, false}, {11, true}, {2, false}, {12, true}, {3, false}, {13, true}};
  std::array<Cell, 2000> reference{};
  for (const auto& c : cases) {
    clear_screen_cells(0xB0, 0x17);
    const uint64_t start = clock_ms();
    headline_window(10, 5, 50, 15, 0x1F, "Titel", c.effect);
    EXPECT_EQ(at(16, 13).attr == 8, c.shadow) << c.effect;
    EXPECT_EQ(text(5, 11, 7), " Titel ") << c.effect;
    EXPECT_EQ(at(10, 30), (Cell{' ', 0x1F})) << c.effect;
    if (c.effect % 10 != 0) {
      EXPECT_GT(clock_ms(), start) << "effects take time: " << c.effect;
    }
    if (c.effect == 0) reference = screen_cells;
    if (!c.shadow) {
      EXPECT_EQ(screen_cells, reference) << c.effect;
    }
  }
}

TEST_F(Windows, TitlesAndTheirAttributes) {
  headline_window(10, 5, 50, 15, 0x30, "Ab", 0);
  EXPECT_EQ(text(5, 11, 3), std::string(3, '\xC4'));  // two characters: no title
  headline_window(10, 5, 50, 15, 0x30, "Info", 0);
  EXPECT_EQ(at(5, 12).attr, 0x3F);  // bright white on the cyan frame
  headline_window(10, 5, 50, 15, 1, "Info", 0);
  EXPECT_EQ(at(6, 20).attr, 0x70);  // 1 means black on white for the frame
  EXPECT_EQ(at(5, 12).attr, 1);     // the title keeps the value as passed
  mask_x1 = 10;
  mask_x2 = 50;
  headline_window(10, 5, 50, 15, 0x70, "Maske", 0);
  EXPECT_EQ(text(5, 13, 7), " Maske ");
  mask_x1 = mask_x2 = -1;
}

TEST_F(Windows, ImplodeLeavesTheNarrowestFrame) {
  clear_screen_cells(0xB0, 0x17);
  const auto before = screen_cells;
  store_implode_window(20, 5, 60, 15);
  headline_window(20, 5, 60, 15, 0x30, "", 10);
  implode_window(20, 5, 60, 15, 0x30);
  // Everything outside the last frame is back; only a small frame in the middle stays.
  int changed = 0, outside = 0;
  for (int l = 0; l < 25; ++l)
    for (int c = 0; c < 80; ++c)
      if (!(screen_cells[l * 80 + c] == before[l * 80 + c])) {
        ++changed;
        if (c < 30 || c > 52 || l < 7 || l > 14) ++outside;
      }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(Windows, ClearScreenBackgroundAndBottomLine) {
  system_defaults[12] = 1;
  clear_screen_cells('x', 7);
  clear_screen(-1);
  EXPECT_EQ(at(24, 40), (Cell{0xB0, 0x17}));  // whole screen, no bottom line
  EXPECT_EQ(at(0, 0), (Cell{0xB0, 0x17}));
  clear_screen(1);
  EXPECT_EQ(text(24, 0, 8), "F1 Hilfe");
  EXPECT_EQ(at(24, 0).attr, 0x70);
  EXPECT_EQ(text(24, 70, 10), "Alt+X Ende");
  EXPECT_EQ(at(23, 5), (Cell{0xB0, 0x17}));  // the line it was built on is background again
  system_defaults[12] = 0;
  clear_screen_cells('x', 7);
  clear_screen(3);
  EXPECT_EQ(at(1, 0).ch, 'x');
  EXPECT_EQ(at(2, 0).ch, ' ');
  EXPECT_EQ(text(24, 0, 8), "F1 Hilfe");
}

TEST_F(Windows, BaseLineMessage) {
  gotoxy(5, 5);
  base_line_message(180);
  EXPECT_EQ(text(24, 0, 3), "OK ");
  EXPECT_EQ(at(24, 79).attr, 0xC7);
  EXPECT_EQ(wherex(), 5);
}

}  // namespace
