#include "graphics/hershey_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HersheyFont, ReadsGlyphsWithPenLiftsAndWrappedLines) {
  // A blank (edges only), and a glyph of two strokes whose data goes on
  // over a second line.
  const std::string font =
      "    1  1JZ\n"
      "   42  6I[RFRT\n"
      " RMKWK\r\n";
  std::vector<hershey_glyph> glyphs;
  ASSERT_EQ(parse_hershey_font(font, glyphs), 2);
  EXPECT_EQ(glyphs[0].left, -8);
  EXPECT_EQ(glyphs[0].right, 8);
  EXPECT_TRUE(glyphs[0].strokes.empty());
  EXPECT_EQ(glyphs[1].left, -9);
  EXPECT_EQ(glyphs[1].right, 9);
  ASSERT_EQ(glyphs[1].strokes.size(), 2u);
  EXPECT_EQ(glyphs[1].strokes[0][0].x, 0);
  EXPECT_EQ(glyphs[1].strokes[0][0].y, -12);
  EXPECT_EQ(glyphs[1].strokes[0][1].y, 2);
  EXPECT_EQ(glyphs[1].strokes[1][0].x, -5);
  EXPECT_EQ(glyphs[1].strokes[1][1].x, 5);
}

TEST(HersheyFont, RefusesMalformedText) {
  const std::vector<std::string> bad = {
      "    1  3JZRF",         // fewer pairs than counted
      "    1  xJZ",           // count is not a number
      "    1  0",             // no edges
      "  1",                  // header cut short
      "    1  1ZJ",           // right edge left of the left one
      "    1  1JZ trailing",  // something after the data
      "    1  2JZ\tR",        // control character in the data
  };
  for (const auto& text : bad) {
    std::vector<hershey_glyph> glyphs;
    EXPECT_EQ(parse_hershey_font(text, glyphs), -1) << text;
  }
}

TEST(HersheyFont, CarriedTriplexFontHasAllPrintableCharacters) {
  std::vector<hershey_glyph> glyphs;
  EXPECT_EQ(parse_hershey_font(triplex_font_text(), glyphs), 96);
}

}  // namespace
