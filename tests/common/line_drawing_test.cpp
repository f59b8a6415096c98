// Line drawing for terminals whose codeset has no box characters.
#include <gtest/gtest.h>

#include "common/cp437.h"
#include "common/line_drawing.h"

namespace {

// A result of 0 means there is no substitute, so a single unmapped code fails, and the message
// gives it in hex.
TEST(LineDrawing, EveryFrameAndShadeOfTheCodePageHasAStandIn) {
  // 0xB0-0xDF: shades, single, double and mixed frames, blocks.
  for (int c = 0xB0; c <= 0xDF; ++c)
    EXPECT_NE(line_drawing_substitute(cp437_to_unicode(static_cast<uint8_t>(c))), 0) << std::hex << c;
}

TEST(LineDrawing, DoubleLinesBecomeTheirSingleShapes) {
  // Straight lines have no mixed form in this table, so the first two rows repeat the double one.
  const struct {
    char32_t single, twofold, mixed;
  } shapes[] = {
      {U'─', U'═', U'═'}, {U'│', U'║', U'║'}, {U'┌', U'╔', U'╒'}, {U'┐', U'╗', U'╖'},
      {U'└', U'╚', U'╙'}, {U'┘', U'╝', U'╛'}, {U'├', U'╠', U'╞'}, {U'┤', U'╣', U'╢'},
      {U'┬', U'╦', U'╤'}, {U'┴', U'╩', U'╨'}, {U'┼', U'╬', U'╪'},
  };
  // One letter of the VT100 line drawing set per row of shapes, in the same order: row 2, the
  // upper left corner, expects 'l'. A new row needs its letter at the same place.
  const char expected[] = "qxlkmjtuwvn";
  int i = 0;
  for (const auto& s : shapes) {
    EXPECT_EQ(line_drawing_substitute(s.single), expected[i]) << i;
    EXPECT_EQ(line_drawing_substitute(s.twofold), expected[i]) << i;
    EXPECT_EQ(line_drawing_substitute(s.mixed), expected[i]) << i;
    ++i;
  }
}

// Both shades share one letter, while a smiley and a plain letter give 0.
TEST(LineDrawing, ShadesArrowsAndWhatHasNone) {
  EXPECT_EQ(line_drawing_substitute(U'░'), 'a');
  EXPECT_EQ(line_drawing_substitute(U'▓'), 'a');
  EXPECT_EQ(line_drawing_substitute(U'█'), '0');
  EXPECT_EQ(line_drawing_substitute(U'↑'), '-');
  EXPECT_EQ(line_drawing_substitute(U'▼'), '.');
  EXPECT_EQ(line_drawing_substitute(U'◄'), ',');
  EXPECT_EQ(line_drawing_substitute(U'►'), '+');
  EXPECT_EQ(line_drawing_substitute(U'☺'), 0);
  EXPECT_EQ(line_drawing_substitute(U'A'), 0);
}

}  // namespace
