#include <gtest/gtest.h>

#include <set>

#include "common/cp437.h"

TEST(Cp437, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t u = cp437_to_unicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(seen.insert(u).second) << "glyph used twice, code " << code;
    EXPECT_EQ(unicode_to_cp437(u), code) << code;
  }
  EXPECT_EQ(cp437_to_unicode(0), U' ');  // shown blank
}

TEST(Cp437, TheGlyphsThatMatter) {
  struct { uint8_t code; const char* utf8; } cases[] = {
      {0x01, "☺"}, {0x10, "►"}, {0x1F, "▼"}, {0x7F, "⌂"}, {0x81, "ü"}, {0x84, "ä"}, {0x8E, "Ä"},
      {0x94, "ö"}, {0x99, "Ö"}, {0x9A, "Ü"}, {0xE1, "ß"}, {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"},
      {0xDB, "█"}, {0xDC, "▄"}, {0xC9, "╔"}, {0xCD, "═"}, {0xBA, "║"}, {0xC4, "─"}, {0xB3, "│"},
      {0xDA, "┌"}, {0xC7, "╟"}, {0xB6, "╢"}, {0xCE, "╬"}, {0xC5, "┼"}, {0xAF, "»"}, {0xFE, "■"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_to_utf8(std::string(1, static_cast<char>(c.code))), c.utf8);
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
  EXPECT_EQ(unicode_to_cp437(U'€'), -1);
  EXPECT_EQ(unicode_to_cp437(U'ő'), -1);
  EXPECT_EQ(unicode_to_cp437(U'A'), 'A');
}

// Text from outside (a command's message) shown on the CP437 screen.
TEST(Cp437, Utf8FromOutside) {
  struct { const char* in; std::string want; } cases[] = {
      {"lp: Drucker für Büro", "lp: Drucker f\x81r B\x81ro"},
      {"Straße ─ Ende", "Stra\xE1" "e \xC4 Ende"},
      {"1 €", "1 ?"},            // not in the code page
      {"a\tb\x01" "c", "a b?c"},  // a tab is a blank, other control characters are not shown
      {"kaputt \xC3", "kaputt ?"},  // a sequence cut off
      {"\xFF\xC3(x", "?" "?(x"},       // bytes that begin nothing, a sequence broken off
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_cp437(c.in), c.want) << c.in;
}
