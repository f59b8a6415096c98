// PC attribute -> terminal colours, for the three kinds of terminal.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "platform/colour_table.h"

namespace {

// ANSI colour numbers.
constexpr int black = 0, red = 1, green = 2, yellow = 3, blue = 4, cyan = 6, white = 7;

struct LookCase {
  const char* name;
  uint8_t attr;
  int fg, bg;
  bool bold, blink, reverse;
};

// Compares everything in the look except the pair number, which has a test of its own below. The
// case name goes into each message because the line number is the same for all rows.
void expect_looks(int colours, int pairs, std::initializer_list<LookCase> cases) {
  for (const auto& c : cases) {
    const ColourLook look = colour_look(c.attr, colours, pairs);
    EXPECT_EQ(look.fg, c.fg) << c.name;
    EXPECT_EQ(look.bg, c.bg) << c.name;
    EXPECT_EQ(look.bold, c.bold) << c.name;
    EXPECT_EQ(look.blink, c.blink) << c.name;
    EXPECT_EQ(look.reverse, c.reverse) << c.name;
  }
}

// With 256 colours, the nearest of the palette's fixed part (the cube and
// the greys) to the PC's own colours; with direct colour, the PC's values.
TEST(ColourTable, TheColoursOfThePc) {
  // An attribute holds the foreground in its low four bits, the background in bits 4 to 6 and
  // blinking in bit 7. 0x4E is thus colour 14, yellow, on colour 4, red.
  struct Case {
    const char* name;
    uint8_t attr;
    int fg256, bg256;
    int fg_rgb, bg_rgb;
  } cases[] = {
      {"background 0x17: light grey on blue", 0x17, 248, 19, 0xAAAAAA, 0x0000AA},
      {"menu 0x70: black on light grey", 0x70, 16, 248, 0x000000, 0xAAAAAA},
      {"dialog title 0x7F: white on light grey", 0x7F, 231, 248, 0xFFFFFF, 0xAAAAAA},
      {"shadow 0x08: dark grey", 0x08, 240, 16, 0x555555, 0x000000},
      {"frame 0x4E: yellow on red", 0x4E, 227, 124, 0xFFFF55, 0xAA0000},
      {"brown 0x06", 0x06, 130, 16, 0xAA5500, 0x000000},
      {"cyan on green 0x23", 0x23, 37, 34, 0x00AAAA, 0x00AA00},
      {"light red on magenta 0x5C", 0x5C, 203, 127, 0xFF5555, 0xAA00AA},
      {"light blue 0x09", 0x09, 63, 16, 0x5555FF, 0x000000},
      {"blinking 0x9A", 0x9A, 83, 19, 0x55FF55, 0x0000AA},
  };
  for (const auto& c : cases) {
    // For 0xAAAAAA the grey 248 has the level 168, two away from 170, while the nearest cube level
    // is 175. For 0x0000AA the cube gives 16 + 3 = 19. Black is 16 and not 0, because the first
    // sixteen entries are not part of the fixed palette.
    const ColourLook palette = colour_look(c.attr, 256, 65536);
    EXPECT_EQ(std::pair(palette.fg, palette.bg), std::pair(c.fg256, c.bg256)) << c.name;
    const ColourLook direct = colour_look(c.attr, direct_colours, 65536);
    EXPECT_EQ(std::pair(direct.fg, direct.bg), std::pair(c.fg_rgb, c.bg_rgb)) << c.name;
    // The pair may depend on the attribute but not on whether colours are palette numbers or RGB
    // values.
    EXPECT_EQ(direct.pair, palette.pair) << c.name;
    // Bright colours have entries of their own here, so bold is not needed to make them lighter.
    EXPECT_FALSE(palette.bold) << c.name;
  }
  // The cube levels nearest to 0x55 and 0xFF are numbers 1 and 5, so this is 16 + 36 * 1 + 6 * 5 +
  // 5 = 87.
  EXPECT_EQ(nearest_of_256(0x55FFFF), 87);
  EXPECT_EQ(nearest_of_256(0xFF55FF), 207);
  EXPECT_TRUE(colour_look(0x9A, 256, 65536).blink);
}

TEST(ColourTable, SixteenColours) {
  // The PC counts blue as 1 and red as 4, ANSI the other way round, so background 1 in 0x17
  // becomes 4. Bright colours add 8: the foreground of 0x4E is 3 + 8 = 11.
  expect_looks(16, 256, {
      {"background 0x17", 0x17, white, blue, false, false, false},
      {"shadow 0x08: dark grey", 0x08, 8, black, false, false, false},
      {"frame 0x4E: yellow on red", 0x4E, yellow + 8, red, false, false, false},
      {"blinking 0xAF", 0xAF, white + 8, green, false, true, false},
      {"menu 0x70", 0x70, black, white, false, false, false},
      {"brown 0x06", 0x06, yellow, black, false, false, false},
  });
}

TEST(ColourTable, EightColoursKeepShadowsDark) {
  // The looks must be the same whether the terminal offers just the 64 combinations of eight
  // colours or more pairs. Bold stands in for brightness, except with dark grey, where it would
  // turn a shadow into light text.
  for (int pairs : {64, 256}) {
    expect_looks(8, pairs, {
        {"shadow 0x08 on black: blue, not bold", 0x08, blue, black, false, false, false},
        {"dark grey on white 0x78: black", 0x78, black, white, false, false, false},
        {"dark grey on blue 0x18: black", 0x18, black, blue, false, false, false},
        {"background 0x17", 0x17, white, blue, false, false, false},
        {"bright white 0x1F: bold", 0x1F, white, blue, true, false, false},
        {"yellow on red 0x4E: bold brown", 0x4E, yellow, red, true, false, false},
        {"light cyan 0x3B", 0x3B, cyan, cyan, true, false, false},
        {"blinking 0xAF", 0xAF, white, green, true, true, false},
        {"plain 0x07", 0x07, white, black, false, false, false},
    });
  }
}

TEST(ColourTable, Monochrome) {
  // Without colours, only the three flags can tell attributes apart; fg and bg are still filled in
  // as white and black.
  expect_looks(0, 0, {
      {"plain 0x07", 0x07, white, black, false, false, false},
      {"light background 0x70: reversed", 0x70, black, white, false, false, true},
      {"bright 0x0F: bold", 0x0F, white, black, true, false, false},
      {"dark grey 0x08: not bold", 0x08, white, black, false, false, false},
      {"blinking 0x87", 0x87, white, black, false, true, false},
  });
}

// Every attribute gets a pair the terminal has; one pair means one pair of
// colours, and pair 0 (which cannot be set) only where white on black is meant.
TEST(ColourTable, PairsAreConsistent) {
  for (auto [colours, pairs] : {std::pair{direct_colours, 65536}, std::pair{256, 65536}, std::pair{16, 256},
                                std::pair{8, 64}, std::pair{8, 256}}) {
    // Remembers the colours with which each pair number was first seen.
    std::map<int, std::pair<int, int>> colours_of_pair;
    std::set<std::pair<int, int>> seen;
    for (int a = 0; a < 256; ++a) {
      const ColourLook look = colour_look(static_cast<uint8_t>(a), colours, pairs);
      const auto fg_bg = std::pair{look.fg, look.bg};
      ASSERT_GE(look.pair, 0) << a;
      ASSERT_LT(look.pair, pairs) << colours << "/" << pairs << " attr " << a;
      if (look.pair == 0) {
        EXPECT_EQ(fg_bg, (std::pair{white, black})) << colours << "/" << pairs << " attr " << a;
      }
      // emplace leaves an existing entry alone, so it points to the colours of the first attribute
      // that used this pair, and the next line compares the present ones with them.
      auto [it, fresh] = colours_of_pair.emplace(look.pair, fg_bg);
      EXPECT_EQ(it->second, fg_bg) << colours << "/" << pairs << " pair " << look.pair << " attr " << a;
      seen.insert(fg_bg);
      (void)fresh;
    }
    // The loop shows that a pair has one set of colours; equal sizes show the reverse. If two
    // pairs stood for the same colours, the map would have more entries than the set.
    EXPECT_EQ(colours_of_pair.size(), seen.size()) << colours << "/" << pairs;
  }
}

}  // namespace
