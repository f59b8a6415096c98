// Terminal bytes -> BIOS keystrokes and mouse reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_decode.h"

namespace {

// The size is passed along with the pointer, so the decoder works on a byte count and not on a
// terminating NUL. With final true no more bytes are to be expected: a lone ESC is then a key,
// where false makes it incomplete. The default suits tests that hand over whole sequences.
Decoded decode(const std::string& bytes, bool final = true) {
  return decode_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), final);
}

// One row of the key table. The expected value carries the scan code in its high byte and the
// character in its low byte: keypad / is 0x352F, 0x35 with the character 0x2F. Function and cursor
// keys have a zero low byte (F1 is 0x3B00), plain characters a zero high byte.
struct KeyCase {
  const char* name;
  std::string bytes;
  int value;          // pc_key_value with the calculator keys on
  int shift;          // expected shift flags, -1 = do not care
};

// Terminals spell the same key differently, so several rows share one value: F1 comes as ESC O P,
// ESC [11~ or ESC [[A and must give 0x3B00 each time. In the CSI forms the number after the
// semicolon is the modifier: 2 is Shift, 3 Alt, 5 Ctrl, so ESC [15;5~ is Ctrl+F5, 0x6200.
TEST(KeyDecode, EveryKeyTheProgramsUse) {
  // Rows such as Alt+B and Alt+1 split the literal after \x1b because a hex escape takes in every
  // hex digit that follows; written in one piece, the b or the 1 would become part of the escape.
  const KeyCase cases[] = {
      {"F1 SS3", "\x1bOP", 0x3B00, 0},
      {"F4 SS3", "\x1bOS", 0x3E00, 0},
      {"F1 tilde", "\x1b[11~", 0x3B00, 0},
      {"F1 linux console", "\x1b[[A", 0x3B00, 0},
      {"F5 linux console", "\x1b[[E", 0x3F00, 0},
      {"F5", "\x1b[15~", 0x3F00, 0},
      {"F10", "\x1b[21~", 0x4400, 0},
      {"Shift+F1", "\x1b[1;2P", 0x5400, shift_left},
      {"Shift+F9", "\x1b[20;2~", 0x5C00, shift_left},
      {"Shift+F10", "\x1b[21;2~", 0x5D00, shift_left},
      {"Ctrl+F1", "\x1b[1;5P", 0x5E00, shift_ctrl},
      {"Ctrl+F5", "\x1b[15;5~", 0x6200, shift_ctrl},
      {"Ctrl+F10", "\x1b[21;5~", 0x6700, shift_ctrl},
      {"Alt+F5", "\x1b[15;3~", 0x6C00, shift_alt},
      {"Alt+F10", "\x1b[21;3~", 0x7100, shift_alt},
      {"Alt+F1 as ESC prefix", "\x1b\x1bOP", 0x6800, shift_alt},
      {"Up CSI", "\x1b[A", 0x4800, 0},
      {"Up SS3", "\x1bOA", 0x4800, 0},
      {"Left", "\x1b[D", 0x4B00, 0},
      {"Home CSI H", "\x1b[H", 0x4700, 0},
      {"Home 1~", "\x1b[1~", 0x4700, 0},
      {"Home 7~", "\x1b[7~", 0x4700, 0},
      {"End SS3", "\x1bOF", 0x4F00, 0},
      {"End 4~", "\x1b[4~", 0x4F00, 0},
      {"End 8~", "\x1b[8~", 0x4F00, 0},
      {"PgUp", "\x1b[5~", 0x4900, 0},
      {"PgDn", "\x1b[6~", 0x5100, 0},
      {"Ins", "\x1b[2~", 0x5200, 0},
      {"Del", "\x1b[3~", 0x5300, 0},
      {"Ctrl+Home", "\x1b[1;5H", 0x7700, shift_ctrl},
      {"Ctrl+End", "\x1b[1;5F", 0x7500, shift_ctrl},
      {"Ctrl+PgUp", "\x1b[5;5~", 0x8400, shift_ctrl},
      {"Ctrl+PgDn", "\x1b[6;5~", 0x7600, shift_ctrl},
      {"Ctrl+Left", "\x1b[1;5D", 0x7300, shift_ctrl},
      {"Ctrl+Right", "\x1b[1;5C", 0x7400, shift_ctrl},
      {"Ctrl+Del", "\x1b[3;5~", 0x9300, shift_ctrl},
      {"Shift+Up", "\x1b[1;2A", 0xB800, shift_left},
      {"Shift+Down", "\x1b[1;2B", 0xB000, shift_left},
      {"Shift+Left", "\x1b[1;2D", 0xB500, shift_left},
      {"Shift+Right", "\x1b[1;2C", 0xB300, shift_left},
      {"Shift+Home", "\x1b[1;2H", 0x4700, shift_left},
      {"Shift+Tab", "\x1b[Z", 0x0F00, shift_left},
      {"keypad /", "\x1bOo", 0x352F, 0},
      {"keypad *", "\x1bOj", 0x372A, 0},
      {"keypad -", "\x1bOm", 0x4A2D, 0},
      {"keypad +", "\x1bOk", 0x4E2B, 0},
      {"keypad Enter", "\x1bOM", 0x000D, 0},
      {"keypad 7 application mode", "\x1bOw", '7', 0},
      {"Enter", "\r", 0x0D, 0},
      {"LF as Enter", "\n", 0x0D, 0},
      {"Tab", "\t", 0x09, 0},
      {"Backspace DEL", "\x7f", 0x08, 0},
      {"Backspace BS", "\x08", 0x08, 0},
      {"Ctrl+Y", "\x19", 0x19, shift_ctrl},
      {"Ctrl+E", "\x05", 0x05, shift_ctrl},
      {"Alt+X", "\x1bx", 0x2D00, shift_alt},
      {"Alt+X upper", "\x1bX", 0x2D00, shift_alt},
      {"Alt+B", "\x1b" "b", 0x3000, shift_alt},
      {"Alt+M", "\x1bm", 0x3200, shift_alt},
      {"Alt+I", "\x1bi", 0x1700, shift_alt},
      {"Alt+1", "\x1b" "1", 0x7800, shift_alt},
      {"Alt+0", "\x1b" "0", 0x8100, shift_alt},
      {"plain minus is no keypad key", "-", '-', 0},
      {"plain slash is no keypad key", "/", '/', 0},
      {"plain star", "*", '*', 0},
      {"a", "a", 'a', 0},
      {"umlaut a", "\xc3\xa4", 0x84, 0},
      {"umlaut O", "\xc3\x96", 0x99, 0},
      {"sharp s", "\xc3\x9f", 0xE1, 0},
      {"section sign", "\xc2\xa7", 0x15, 0},
      {"box drawing", "\xe2\x95\x94", 0xC9, 0},
      {"Alt+umlaut keeps the character", "\x1b\xc3\xbc", 0x81, shift_alt},
  };
  for (const auto& c : cases) {
    // The whole sequence is there, so the length must equal its size. A smaller length would leave
    // a tail that the next call reads as typed characters.
    Decoded d = decode(c.bytes);
    ASSERT_EQ(d.status, DecodeStatus::key) << c.name;
    EXPECT_EQ(d.length, c.bytes.size()) << c.name;
    EXPECT_EQ(pc_key_value(d.key, true), c.value) << c.name << std::hex << " got 0x" << pc_key_value(d.key, true);
    if (c.shift >= 0) {
      // The flags are compared as a whole, so an extra flag fails the row as much as a missing
      // one.
      EXPECT_EQ(d.key.shift, c.shift) << c.name;
    }
  }
}

// The decoder must tell a beginning from nonsense: with final false each of these stays incomplete
// and no byte is used up. The list cuts escape sequences, an SGR mouse report, UTF-8 characters
// and an X10 report, which needs three bytes after ESC [M and here has none or two.
TEST(KeyDecode, SequencesThatArriveInPiecesAreWaitedFor) {
  const char* partial[] = {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1b[<0;1",
                           "\xc3", "\xe2\x95", "\x1b[M", "\x1b[M !", "\x1b\x1b", "\x1b\x1b["};
  for (const char* p : partial) EXPECT_EQ(decode(p, false).status, DecodeStatus::incomplete) << p;
}

// The same beginnings with final true: only the ESC is taken, with length 1. The [ or O behind it
// stays in the input for the next call, and ESC O is not read as Alt+O.
TEST(KeyDecode, AfterTheEscapeDelayEscStandsAlone) {
  for (const char* bytes : {"\x1b", "\x1b[", "\x1bO", "\x1b\x1b"}) {
    Decoded d = decode(bytes, true);
    ASSERT_EQ(d.status, DecodeStatus::key) << bytes;
    EXPECT_EQ(d.length, 1u) << bytes;
    EXPECT_EQ(pc_key_value(d.key, true), 0x1B) << bytes;
  }
}

TEST(KeyDecode, KeysFollowingEachOtherAreTakenOneAtATime) {
  const std::string bytes = "\x1b[A\x1bOPx\xc3\xa4";
  const int want[] = {0x4800, 0x3B00, 'x', 0x84};
  // The caller keeps the position and must move on by the length of each result. The lengths here
  // are 3, 3, 1 and 2, so pos goes 0, 3, 6, 7, 9.
  size_t pos = 0;
  for (int value : want) {
    Decoded d = decode(bytes.substr(pos), true);
    ASSERT_EQ(d.status, DecodeStatus::key);
    EXPECT_EQ(pc_key_value(d.key, true), value);
    pos += d.length;
  }
  // Four right values alone would not show bytes left over at the end.
  EXPECT_EQ(pos, bytes.size());
}

// An ignored result still needs a length, since the caller skips by it. Were ESC [99~ dropped with
// length 1, the rest would turn up as the typed characters [99~. The well-formed euro sign goes as
// three bytes, the stray continuation byte as one.
TEST(KeyDecode, WhatHasNoMeaningIsDroppedWhole) {
  struct { const char* bytes; size_t length; } cases[] = {
      {"\x1b[I", 3},          // focus in
      {"\x1b[?1;2c", 7},      // a device attribute answer
      {"\x1b[99~", 5},        // unknown tilde key
      {"\xe2\x82\xac", 3},    // euro sign: no code page 437 code
      {"\x80", 1},            // a stray continuation byte
  };
  for (const auto& c : cases) {
    Decoded d = decode(c.bytes, true);
    EXPECT_EQ(d.status, DecodeStatus::ignored) << c.bytes;
    EXPECT_EQ(d.length, c.length) << c.bytes;
  }
}

TEST(KeyDecode, MouseReports) {
  // SGR coordinates count from 1 and the report from 0, so 11;6 becomes 10, 5; a final M is a
  // press, m a release. In the button number 32 marks motion and 64 the wheel. X10 adds 32 to the
  // button and 33 to a coordinate counted from 0: a space is button 0, and # (35) is 3, a release
  // that does not name its button, hence 0.
  struct { const char* name; std::string bytes; MouseReport want; } cases[] = {
      {"SGR left press", "\x1b[<0;11;6M", {10, 5, mouse_left, true, 0, false}},
      {"SGR left release", "\x1b[<0;11;6m", {10, 5, mouse_left, false, 0, false}},
      {"SGR right press corner", "\x1b[<2;80;25M", {79, 24, mouse_right, true, 0, false}},
      {"SGR middle", "\x1b[<1;1;1M", {0, 0, mouse_middle, true, 0, false}},
      {"SGR wheel up", "\x1b[<64;5;5M", {4, 4, 0, true, -1, false}},
      {"SGR motion with left", "\x1b[<32;3;4M", {2, 3, mouse_left, true, 0, true}},
      {"X10 left press", std::string("\x1b[M ") + char(33 + 10) + char(33 + 5), {10, 5, mouse_left, true, 0, false}},
      {"X10 release", std::string("\x1b[M#") + char(33 + 10) + char(33 + 5), {10, 5, 0, false, 0, false}},
  };
  for (const auto& c : cases) {
    Decoded d = decode(c.bytes);
    ASSERT_EQ(d.status, DecodeStatus::mouse) << c.name;
    EXPECT_EQ(d.length, c.bytes.size()) << c.name;
    // The report is compared in one go, so fields a row sets to 0 or false are checked too.
    EXPECT_EQ(d.mouse, c.want) << c.name;
  }
}

// The key presses are built by hand, without bytes, so this checks the value rules apart from the
// decoder.
TEST(KeyValue, CalculatorKeysAndShiftedArrows) {
  // Keypad operators: full code with the calculator keys on, the character with them off.
  EXPECT_EQ(pc_key_value(KeyPress{scan::kp_plus, '+', 0}, true), 0x4E2B);
  // With the calculator keys off the scan code falls away: 0x4E2B becomes 0x2B, the same value as
  // a typed plus.
  EXPECT_EQ(pc_key_value(KeyPress{scan::kp_plus, '+', 0}, false), '+');
  EXPECT_EQ(pc_key_value(KeyPress{scan::kp_slash, '/', 0}, false), '/');
  // Arrows with either Shift key become the reader's own values.
  EXPECT_EQ(pc_key_value(KeyPress{scan::left, 0, shift_right}, true), 0xB500);
  EXPECT_EQ(pc_key_value(KeyPress{scan::left, 0, 0}, true), 0x4B00);
  // Home has no shifted value of its own: Shift leaves it at 0x4700, while Shift+Left moves from
  // 0x4B00 to 0xB500.
  EXPECT_EQ(pc_key_value(KeyPress{scan::home, 0, shift_left}, true), 0x4700);
}

}  // namespace
