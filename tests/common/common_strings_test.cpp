/*
 * Checks small helpers that change a string in place, on text whose umlauts are single bytes of
 * code page 437. Most tests run a table of inputs through one helper and compare the string
 * afterwards, with positions below, at and beyond the ends. The helpers do not share one way of
 * counting: insert_string counts from 0, delete_char from 1. Out-of-range arguments leave the text
 * as it was, except that offset_copy past the end empties it.
 */
#include "common/string_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(CommonStrings, UpcaseGerman) {
  struct Case {
    unsigned char in, out;
  };
  const std::vector<Case> cases = {
      {'a', 'A'},   {'z', 'Z'}, {'A', 'A'}, {'`', '`'}, {'{', '{'}, {'1', '1'}, {0x81, 0x9A},  // ü
      {0x84, 0x8E},                                                                            // ä
      {0x94, 0x99},                                                                            // ö
      {0xE1, 0xE1},                                                                            // ß stays
      {0x9A, 0x9A},  // Ü already upper
      {0x82, 0x82},  // é is not touched
  };
  for (const Case& c : cases) EXPECT_EQ(upcase(c.in), c.out) << "code " << int(c.in);
}

TEST(CommonStrings, StruprGermanConvertsEveryByte) {
  // The literals are split after some codes because a hex escape takes in all hex digits that
  // follow: "\xE1e" would be read as one number too large for a char.
  std::string text =
      "Gr\x81\xE1"
      "e an \x84rzte und \x94"
      "fen";
  strupr_german(text);
  EXPECT_EQ(text,
            "GR\x9A\xE1"
            "E AN \x8ERZTE UND \x99"
            "FEN");
}

// The cut comes at the first CR or LF, whichever is earlier, and what follows is lost:
// "abc\rdef\n" keeps only "abc".
TEST(CommonStrings, KillControlCharsCutsAtFirstLineEnd) {
  const std::vector<TextCase> cases = {
      {"abc\rdef\n", "abc"},
      {"abc\n", "abc"},
      {"\r\n", ""},
      {"a\tb\x1b", "a\tb\x1b"},  // other control characters stay
      {"", ""},
  };
  for (const TextCase& c : cases) {
    std::string text = c.input;
    kill_control_chars(text);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(CommonStrings, AddSpacesPadsButNeverShortens) {
  std::string text = "ab";
  add_spaces(text, 5);
  EXPECT_EQ(text, "ab   ");
  add_spaces(text, 3);
  EXPECT_EQ(text, "ab   ");
  // A negative width must be handled as a signed number; converted to an unsigned size it would
  // ask for an enormous string.
  add_spaces(text, -1);
  EXPECT_EQ(text, "ab   ");
}

TEST(CommonStrings, InsertString) {
  struct Case {
    int position;
    int result;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, 0, "XYabc"}, {1, 0, "aXYbc"}, {3, 0, "abcXY"},  // at the length: appended
      {4, -1, "abc"},  {-1, -1, "abc"},
  };
  for (const Case& c : cases) {
    std::string text = "abc";
    EXPECT_EQ(insert_string(text, "XY", c.position), c.result) << c.position;
    EXPECT_EQ(text, c.expected) << c.position;
  }
}

TEST(CommonStrings, DeleteCharIsOneBasedAndIgnoresOutOfRange) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "bcd"}, {2, "acd"}, {4, "abc"}, {0, "abcd"}, {5, "abcd"}, {-3, "abcd"},
  };
  for (const auto& [position, expected] : cases) {
    std::string text = "abcd";
    delete_char(text, position);
    EXPECT_EQ(text, expected) << position;
  }
}

TEST(CommonStrings, InitString) {
  std::string text = "abc";
  init_string(text);
  EXPECT_TRUE(text.empty());

  char buffer[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  // The overload for buffers clears exactly the given number of bytes, so 'e' and 'f' must
  // survive.
  init_string(buffer, 4);
  // The length is passed explicitly because a string built from the literal alone would end at its
  // first zero byte.
  EXPECT_EQ(std::string(buffer, 6), std::string("\0\0\0\0ef", 6));
}

// Direction 1 turns commas into points, direction 0 points into commas. Each exchange is one way
// and covers the thousands points too, so "1.234,50" becomes "1,234,50" and cannot be turned back.
TEST(CommonStrings, ExchangeDecPoint) {
  std::string text = "1.234,50";
  exchange_dec_point(text, 1);
  EXPECT_EQ(text, "1.234.50");
  text = "1.234,50";
  exchange_dec_point(text, 0);
  EXPECT_EQ(text, "1,234,50");
  exchange_dec_point(text, 2);  // no such direction
  EXPECT_EQ(text, "1,234,50");
}

// Drops the first n characters, as when a value is taken from a switch: 3 removes "/P=" and leaves
// "12".
TEST(CommonStrings, OffsetCopy) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "/P=12"}, {3, "12"}, {5, ""}, {9, ""}, {-1, "/P=12"},
  };
  for (const auto& [n, expected] : cases) {
    std::string text = "/P=12";
    offset_copy(text, n);
    EXPECT_EQ(text, expected) << n;
  }
}

// Strips blanks and control characters from the end until another character or the first position
// is reached. Bytes from 0x80 up are negative where char is signed, so a plain comparison with ' '
// would wrongly strip umlauts.
TEST(CommonStrings, KillSpaces) {
  const std::vector<TextCase> cases = {
      {"WORT  ", "WORT"},
      {"zwei Worte ", "zwei Worte"},  // inner blanks stay
      {"   ", " "},                   // the first character is never removed
      {"abc\t", "abc"},
      {"abc\r\n \x01", "abc"},
      {"abc\x81", "abc\x81"},  // ü counts as an other character
      {"abc\x81  ", "abc\x81"},
      {"\xC4\xC4\xC4 ", "\xC4\xC4\xC4"},
      {"\xFF", "\xFF"},
      {"", ""},
  };
  for (const TextCase& c : cases) {
    std::string text = c.input;
    EXPECT_EQ(kill_spaces(text), 0);
    EXPECT_EQ(text, c.expected) << '"' << c.input << '"';
  }
}

}  // namespace
