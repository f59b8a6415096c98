// The form editor's mouse ledge, the window-menu marks and the horizontal
// scroll bar, drawn on the headless screen and clicked through the mouse layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"

namespace {

// Each pair is an error's number and its help argument, in the order the errors were reported.
std::vector<std::pair<int, int>> reported;

int record_error(int number, int help) {
  reported.emplace_back(number, help);
  return 0;
}

// Draws on a screen filled with dots and keeps reported errors in a list instead of showing them.
// The hooks and settings entry 21 are globals, so both are saved in SetUp and restored in
// TearDown.
class MouseBars : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    screen_attach();
    reset_screen_state();
    saved_hooks_ = screen_hooks;
    screen_hooks.report_error = record_error;
    reported.clear();
    saved_ledge_flag_ = system_defaults[21];
    system_defaults[21] = 1;
    // A dot is a character none of the bars draw, so a cell that still holds one was not touched.
    clear_screen_cells('.', 0x07);
  }
  void TearDown() override {
    screen_hooks = saved_hooks_;
    system_defaults[21] = saved_ledge_flag_;
    reset_screen_state();
  }

  // Both coordinates are 0-based and are not checked against the screen size.
  static Cell at(int line, int column) { return screen_cells[line * xmax + column]; }
  static std::string text(int line, int column, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(at(line, column + i).ch);
    return s;
  }
  static int left_click(int line, int column) { return (line + 2) * 1000 + column * 10 + 1; }
  // 0-based columns of `ch` on `line`.
  static std::vector<int> columns_of(int line, uint8_t ch) {
    std::vector<int> found;
    for (int c = 0; c < xmax; ++c)
      if (at(line, c).ch == ch) found.push_back(c);
    return found;
  }

  ScreenHooks saved_hooks_;
  uint8_t saved_ledge_flag_ = 0;
};

// --- the ledge

TEST_F(MouseBars, LedgeShowsTheNumbersWithRulesAndEscDownTheLeftEdge) {
  EXPECT_EQ(show_mouse_ledge(), 0);
  for (int n = 1; n <= 10; ++n) {
    // Label n sits on the odd row 2n - 1 and its rule on the row below: 1 on rows 1 and 2, 10 on
    // rows 19 and 20. That leaves row 21 for ESC.
    const int row = 2 * n - 1;
    // Each label fills all three columns, so 10 has no leading blank.
    const std::string label = n < 10 ? " " + std::to_string(n) + " " : "10 ";
    EXPECT_EQ(text(row, 0, 3), label) << n;
    EXPECT_EQ(text(row + 1, 0, 3), "\xC4\xC4\xC4") << n;
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(at(row, c).attr, 0x40) << n;
      EXPECT_EQ(at(row + 1, c).attr, 0x4F) << n;
    }
  }
  EXPECT_EQ(text(21, 0, 3), "ESC");
  EXPECT_EQ(at(21, 2).attr, 0x40);
  // Nothing outside columns 0 .. 2 and rows 1 .. 21.
  for (int row = 0; row < ymax; ++row) EXPECT_EQ(at(row, 3).ch, '.') << row;
  EXPECT_EQ(text(0, 0, 3), "...");
  EXPECT_EQ(text(22, 0, 3), "...");
  EXPECT_TRUE(reported.empty());
}

TEST_F(MouseBars, LedgeWithoutColourUsesTheMonochromeAttributes) {
  // The attributes are picked while drawing, so the switch has to be set before the call.
  color_on = 0;
  EXPECT_EQ(show_mouse_ledge(), 0);
  EXPECT_EQ(at(1, 1).attr, 0x07);
  EXPECT_EQ(at(2, 1).attr, 0x0F);
  EXPECT_EQ(at(19, 0).attr, 0x07);
  EXPECT_EQ(at(20, 2).attr, 0x0F);
  EXPECT_EQ(at(21, 0).attr, 0x07);
}

TEST_F(MouseBars, ClicksOnTheLedgeLabelsAreWhatCheckMousePositionReports) {
  // The mask begins at column 3, the leftmost start that leaves columns 0 to 2 free for the ledge.
  mask_x1 = 3;
  mask_y1 = 1;
  ASSERT_EQ(show_mouse_ledge(), 0);
  // All three cells of a label answer alike. The low 16 bits hold n - 1, so label 1 gives 0 there;
  // a miss gives 0 for the whole result, and the low half alone cannot tell the two apart.
  for (int n = 1; n <= 10; ++n)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(check_mouse_position(left_click(2 * n - 1, c)) & 0xFFFF, n - 1) << n;
  EXPECT_EQ(check_mouse_position(left_click(21, 1)) & 0xFFFF, 10);
  // For ESC the upper half is 1 while the lower half is 10, the number after the ten labels.
  EXPECT_EQ(check_mouse_position(left_click(21, 1)) >> 16, 1);
  // The rules between the labels answer nothing.
  EXPECT_EQ(check_mouse_position(left_click(2, 1)), 0);
}

TEST_F(MouseBars, LedgeIsRefusedWithError137WhenTheMaskBeginsLeftOfColumn3) {
  // Column 2 is the nearest start that is still refused, since the ledge needs columns 0, 1 and 2.
  for (int x : {0, 2}) {
    reported.clear();
    mask_x1 = x;
    EXPECT_EQ(show_mouse_ledge(), -1) << x;
    ASSERT_EQ(reported.size(), 1u) << x;
    EXPECT_EQ(reported[0], std::make_pair(137, -1));
    // The check has to come before any drawing: a refused ledge leaves the dots as they were.
    EXPECT_EQ(text(1, 0, 3), "...") << "drawn anyway";
  }
  reported.clear();
  mask_x1 = 3;
  EXPECT_EQ(show_mouse_ledge(), 0);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(text(1, 0, 3), " 1 ");
}

// --- the window-menu marks

TEST_F(MouseBars, WindowMenuMarksSitOnTheCornersOfTheTopFrameLine) {
  // The corners are 0-based and both belong to the frame, so the right mark starts at 79 - 2 = 77.
  // The first attribute goes to the brackets, the second to the sign between them; mode -1 draws
  // both marks.
  EXPECT_EQ(show_window_menue_marker(3, 79, 1, 0x1F, 0x1C, -1), 0);
  EXPECT_EQ(text(1, 3, 3), "[\xFE]");
  EXPECT_EQ(text(1, 77, 3), "[\x18]");
  EXPECT_EQ(at(1, 3).attr, 0x1F);
  EXPECT_EQ(at(1, 4).attr, 0x1C);
  EXPECT_EQ(at(1, 5).attr, 0x1F);
  EXPECT_EQ(at(1, 77).attr, 0x1F);
  EXPECT_EQ(at(1, 78).attr, 0x1C);
  EXPECT_EQ(at(1, 79).attr, 0x1F);
  EXPECT_EQ(at(1, 2).ch, '.');
  EXPECT_EQ(at(1, 6).ch, '.');
  EXPECT_EQ(at(1, 76).ch, '.');
  EXPECT_EQ(at(0, 3).ch, '.');
  EXPECT_EQ(at(2, 79).ch, '.');
}

TEST_F(MouseBars, WindowMenuMarkModes) {
  // Mode 0 draws the left mark alone; the right corner keeps its dots.
  show_window_menue_marker(0, 60, 5, 0x70, 0x74, 0);
  EXPECT_EQ(text(5, 0, 3), "[\xFE]");
  EXPECT_EQ(text(5, 58, 3), "...");
  // Mode 1 draws the right mark too, with sign 0x12 where mode -1 has 0x18.
  show_window_menue_marker(0, 60, 5, 0x70, 0x74, 1);
  EXPECT_EQ(text(5, 58, 3), "[\x12]");
  EXPECT_EQ(at(5, 59).attr, 0x74);
}

// Ties drawing to clicking: each cell clicked is first shown to have been drawn, so moving the
// marks without moving the click areas fails here. The drawing call takes 0-based columns, the
// click check 1-based ones, hence the + 1.
TEST_F(MouseBars, ClicksOnTheDrawnMarksGiveTheWindowCommands) {
  const int x1 = 3, x2 = 79, y1 = 1, y2 = 21;
  show_window_menue_marker(x1, x2, y1, 0x1F, 0x1C, -1);
  const std::vector<int> left = {x1, x1 + 1, x1 + 2}, right = {x2 - 2, x2 - 1, x2};
  for (int c : left) {
    ASSERT_NE(at(y1, c).ch, '.');
    EXPECT_EQ(check_mouse_scroll_click(left_click(y1, c), x1 + 1, x2 + 1, y1, y2, 19, -1), 0x8620) << c;
  }
  for (int c : right) {
    ASSERT_NE(at(y1, c).ch, '.');
    EXPECT_EQ(check_mouse_scroll_click(left_click(y1, c), x1 + 1, x2 + 1, y1, y2, 19, -1), 0x81D4) << c;
  }
  // The first cell past the left mark already belongs to the rest of the frame line and answers
  // with a different code.
  EXPECT_EQ(check_mouse_scroll_click(left_click(y1, x1 + 3), x1 + 1, x2 + 1, y1, y2, 19, -1), 0x86E8);
  // The window-menu mark's first cell is the corner of the mask.
  mask_x1 = x1;
  mask_y1 = y1;
  // The corner gives the same 10 in the low half as the ESC label of the ledge.
  EXPECT_EQ(check_mouse_position(left_click(y1, x1)) & 0xFFFF, 10);
}

// --- the horizontal scroll bar

TEST_F(MouseBars, HorizontalBarAlongTheBottomFrameOfTheEditorWindow) {
  // The form editor with a mouse: corners x1 3, x2 79, bottom frame row 21.
  show_horizontal_scrollbars(22, 4, 80);
  // The call takes 1-based numbers, the checks 0-based ones. From a left corner of 4 the arrow
  // lands on column 5, the marker on 6 and the track on 7 to 76; the right arrow is on 77, three
  // less than the right corner 80.
  EXPECT_EQ(at(21, 4).ch, '.');
  EXPECT_EQ(at(21, 5).ch, 17);
  EXPECT_EQ(at(21, 5).attr, 0x47);
  EXPECT_EQ(at(21, 6).ch, 254);
  EXPECT_EQ(at(21, 6).attr, 0x17);
  for (int c = 7; c <= 76; ++c) {
    EXPECT_EQ(at(21, c).ch, 178) << c;
    EXPECT_EQ(at(21, c).attr, 0x04) << c;
  }
  EXPECT_EQ(at(21, 77).ch, 16);
  EXPECT_EQ(at(21, 77).attr, 0x47);
  EXPECT_EQ(at(21, 78).ch, '.');
  EXPECT_EQ(at(21, 79).ch, '.');
  EXPECT_EQ(text(20, 0, 80), std::string(80, '.'));
  EXPECT_EQ(text(22, 0, 80), std::string(80, '.'));
}

// Arrows and marker share the bright attribute here and only the track is dimmer. With the left
// corner at 1 the arrow moves to column 2 and the marker to 3.
TEST_F(MouseBars, HorizontalBarWithoutColour) {
  color_on = 0;
  show_horizontal_scrollbars(22, 1, 80);
  EXPECT_EQ(at(21, 2).ch, 17);
  EXPECT_EQ(at(21, 2).attr, 0x0F);
  EXPECT_EQ(at(21, 3).attr, 0x0F);  // marker
  EXPECT_EQ(at(21, 4).attr, 0x07);  // track
  EXPECT_EQ(at(21, 77).attr, 0x0F);
}

// The result is the marker's offset on the track, not a column; the column is left corner + 2 +
// offset. Finding exactly one marker character after each call also shows that the former one was
// wiped.
TEST_F(MouseBars, HorizontalMarkerRunsFromTheFirstToTheLastTrackCell) {
  show_horizontal_scrollbars(22, 4, 80);
  EXPECT_EQ(show_horizontal_marker(22, 4, 80, 0, 200), 0);
  EXPECT_EQ(columns_of(21, 254), std::vector<int>{6});
  // By the proportion used below, 200 of 200 would be 72, but the last track cell is offset 70: 4
  // + 2 + 70 = 76. The offset has to be held there or the marker would run over the right arrow at
  // 77.
  EXPECT_EQ(show_horizontal_marker(22, 4, 80, 200, 200), 70);
  EXPECT_EQ(columns_of(21, 254), std::vector<int>{76});  // the last track cell, not the arrow
  EXPECT_EQ(at(21, 77).ch, 16);
  EXPECT_EQ(show_horizontal_marker(22, 4, 80, 50, 200), 18);  // 72 * 50 / 200
  EXPECT_EQ(columns_of(21, 254), std::vector<int>{horizontal_marker_column(4, 18)});
  EXPECT_EQ(horizontal_marker_column(4, 18), 24);
  // Nothing to scroll: the marker stays at the start.
  EXPECT_EQ(show_horizontal_marker(22, 4, 80, 5, 0), 0);
  // A position before the start counts as the start.
  EXPECT_EQ(show_horizontal_marker(22, 4, 80, -3, 10), 0);
  // Without the ledge the track is three cells longer.
  clear_screen_cells('.', 0x07);
  show_horizontal_scrollbars(22, 1, 80);
  // From corner 1 the last offset is 73, and 1 + 2 + 73 is again column 76.
  EXPECT_EQ(show_horizontal_marker(22, 1, 80, 1, 1), 73);
  EXPECT_EQ(columns_of(21, 254), std::vector<int>{76});
  EXPECT_EQ(at(21, 2).ch, 17);
}

// This routine takes the offset itself, with no proportion: 33 gives 4 + 2 + 33 = 39. A drag can
// go past either end, so 500 is held at column 76 and -2 at column 6, and both arrows survive.
TEST_F(MouseBars, DraggedHorizontalMarkerStaysOnTheTrack) {
  show_horizontal_scrollbars(22, 4, 80);
  show_horizontal_mouse_marker(22, 4, 80, 33);
  EXPECT_EQ(columns_of(21, 254), std::vector<int>{39});
  show_horizontal_mouse_marker(22, 4, 80, 500);
  EXPECT_EQ(columns_of(21, 254), std::vector<int>{76});
  show_horizontal_mouse_marker(22, 4, 80, -2);
  EXPECT_EQ(columns_of(21, 254), std::vector<int>{6});
  EXPECT_EQ(at(21, 5).ch, 17);
  EXPECT_EQ(at(21, 77).ch, 16);
}

TEST_F(MouseBars, ClicksOnTheDrawnHorizontalBarGiveLeftRightAndTheMarker) {
  // Runs once without the ledge (left corner 0) and once with it (3), because the bar shifts with
  // the corner.
  for (int x1 : {0, 3}) {
    clear_screen_cells('.', 0x07);
    const int x2 = 79, y1 = 1, y2 = 21;
    show_horizontal_scrollbars(y2 + 1, x1 + 1, x2 + 1);
    const int offset = show_horizontal_marker(y2 + 1, x1 + 1, x2 + 1, 30, 100);
    // The click check wants the marker's column, so the offset returned by the drawing call has to
    // be converted first.
    const int marker = horizontal_marker_column(x1 + 1, offset);
    ASSERT_EQ(columns_of(y2, 17).size(), 1u);
    ASSERT_EQ(columns_of(y2, 16).size(), 1u);
    ASSERT_EQ(columns_of(y2, 254), std::vector<int>{marker});
    // The arrow columns are read from the screen rather than worked out, so the clicks go where
    // the arrows really are.
    const int left_arrow = columns_of(y2, 17)[0], right_arrow = columns_of(y2, 16)[0];
    auto click = [&](int column) {
      return check_mouse_scroll_click(left_click(y2, column), x1 + 1, x2 + 1, y1 + 2, y2, 19, marker);
    };
    EXPECT_EQ(click(left_arrow), key_left) << x1;
    EXPECT_EQ(click(right_arrow), key_right) << x1;
    // A click on the marker comes back as the click number negated, which keeps it apart from the
    // key codes and still tells where it was. With the marker at column 24 of row 21 that would be
    // -23241.
    EXPECT_EQ(click(marker), -left_click(y2, marker)) << x1;
    EXPECT_EQ(click(marker + 1), 0) << x1;  // the track itself does nothing
  }
}

}  // namespace
