// Terminal bytes -> BIOS keystrokes and mouse reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_decode.h"

namespace {

// With final set, no further bytes are to be expected and the decoder must decide on what it has;
// without it, an unfinished sequence may be reported as incomplete. The terminal family and the
// character table keep their defaults.
Decoded decode(const std::string& bytes, bool final = true) {
  return decode_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), final);
}

// The value has the BIOS scan code in its high byte and the character in its low byte. Function
// and cursor keys have no character, so F1 is 0x3B00, while ordinary characters come without a
// scan code: Enter is 0x0D. Keypad operators carry both, such as 0x4E2B for plus.
struct KeyCase {
  const char* name;
  std::string bytes;
  int value;          // pc_key_value with the calculator keys on
  int shift;          // expected shift flags, -1 = do not care
};

TEST(KeyDecode, EveryKeyTheProgramsUse) {
  // The modifier parameter is 1 plus a sum of 1 for Shift, 2 for Alt and 4 for Ctrl: 1;5 means
  // Ctrl, 15;3 means Alt. A leading ESC counts as Alt too. Characters arrive as UTF-8 and leave as
  // code page 437, so the two bytes of a small a umlaut become 0x84. Several rows give one key in
  // the different encodings that terminals use for it.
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
    Decoded d = decode(c.bytes);
    ASSERT_EQ(d.status, DecodeStatus::key) << c.name;
    // The length must cover the whole sequence: a byte left over would show up as a keystroke of
    // its own.
    EXPECT_EQ(d.length, c.bytes.size()) << c.name;
    EXPECT_EQ(pc_key_value(d.key, true), c.value) << c.name << std::hex << " got 0x" << pc_key_value(d.key, true);
    if (c.shift >= 0) {
      EXPECT_EQ(d.key.shift, c.shift) << c.name;
    }
  }
}

TEST(KeyDecode, SequencesThatArriveInPiecesAreWaitedFor) {
  const char* partial[] = {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1b[<0;1",
                           "\xc3", "\xe2\x95", "\x1b[M", "\x1b[M !", "\x1b\x1b", "\x1b\x1b["};
  // The pieces also include broken-off UTF-8 characters and mouse reports. The old mouse form
  // needs three bytes after ESC [ M, so with two of them it is still unfinished.
  for (const char* p : partial) EXPECT_EQ(decode(p, false).status, DecodeStatus::incomplete) << p;
}

TEST(KeyDecode, AfterTheEscapeDelayEscStandsAlone) {
  for (const char* bytes : {"\x1b", "\x1b[", "\x1bO", "\x1b\x1b"}) {
    Decoded d = decode(bytes, true);
    ASSERT_EQ(d.status, DecodeStatus::key) << bytes;
    // Only the ESC is consumed. What follows it, such as the bracket, stays in the input and is
    // decoded next as a separate key.
    EXPECT_EQ(d.length, 1u) << bytes;
    EXPECT_EQ(pc_key_value(d.key, true), 0x1B) << bytes;
  }
}

TEST(KeyDecode, KeysFollowingEachOtherAreTakenOneAtATime) {
  // Four keys of 3, 3, 1 and 2 bytes with nothing between them; the lengths must add up to 9.
  const std::string bytes = "\x1b[A\x1bOPx\xc3\xa4";
  const int want[] = {0x4800, 0x3B00, 'x', 0x84};
  size_t pos = 0;
  for (int value : want) {
    Decoded d = decode(bytes.substr(pos), true);
    ASSERT_EQ(d.status, DecodeStatus::key);
    EXPECT_EQ(pc_key_value(d.key, true), value);
    // This is how a caller walks through its input: the next key begins exactly where the last one
    // ended.
    pos += d.length;
  }
  EXPECT_EQ(pos, bytes.size());
}

TEST(KeyDecode, WhatHasNoMeaningIsDroppedWhole) {
  struct { const char* bytes; size_t length; } cases[] = {
      {"\x1b[I", 3},          // focus in
      {"\x1b[?1;2c", 7},      // a device attribute answer
      {"\x1b[99~", 5},        // unknown tilde key
      {"\xe2\x82\xac", 3},    // euro sign: no code page 437 code
      {"\x80", 1},            // a stray continuation byte
  };
  for (const auto& c : cases) {
    // Ignored input still reports its length, so the caller can skip it as a unit. Otherwise the
    // rest of an answer from the terminal, such as 1;2c, would be taken for typed characters.
    Decoded d = decode(c.bytes, true);
    EXPECT_EQ(d.status, DecodeStatus::ignored) << c.bytes;
    EXPECT_EQ(d.length, c.length) << c.bytes;
  }
}

// A terminal with one byte per character: ISO-8859-15 keeps the umlauts of
// ISO-8859-1 but has the euro sign at 0xA4, which code page 437 lacks.
TEST(KeyDecode, OneByteCodeset) {
  char32_t latin9[128];
  // The table covers the bytes 0x80 to 0xFF, indexed from 0x80, and 0 marks a byte without a
  // character. From 0xA0 on, Latin-1 bytes equal their Unicode numbers, so the byte itself can be
  // stored.
  for (int b = 0x80; b < 0x100; ++b) latin9[b - 0x80] = b < 0xA0 ? 0 : static_cast<char32_t>(b);
  // Has to come after the loop, which has just filled this place with the Latin-1 character.
  latin9[0xA4 - 0x80] = U'\u20AC';
  struct {
    std::string bytes;
    DecodeStatus status;
    int ch;
  } cases[] = {
      {"\xFC", DecodeStatus::key, 0x81},      // ü
      {"\xC4", DecodeStatus::key, 0x8E},      // Ä
      {"\xDF", DecodeStatus::key, 0xE1},      // ß
      {"\xA7", DecodeStatus::key, 0x15},      // § on a German keyboard
      {"\xA4", DecodeStatus::ignored, 0},     // the euro sign
      {"\x85", DecodeStatus::ignored, 0},     // a byte with no character
      {"\x1b\xFC", DecodeStatus::key, 0x81},  // Alt sent as ESC before the character
  };
  for (const auto& c : cases) {
    // Passing a table switches from UTF-8 to one byte per character. It comes after the family in
    // the parameter list, so the family has to be given as well.
    const Decoded d = decode_input(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), true,
                                   KeyFamily::xterm, latin9);
    EXPECT_EQ(d.status, c.status) << c.bytes;
    EXPECT_EQ(d.length, c.bytes.size()) << c.bytes;
    // Ignored input has no character to compare, and for the row with the ESC prefix only status
    // and length are checked.
    if (c.status == DecodeStatus::key && c.bytes[0] != '\x1b') {
      EXPECT_EQ(d.key.ch, c.ch) << c.bytes;
    }
  }
  // The same byte without the table is a broken UTF-8 sequence.
  EXPECT_EQ(decode("\xFC").status, DecodeStatus::ignored);
}

TEST(KeyDecode, MouseReports) {
  // Terminals count columns and rows from 1, the reports from 0: 11;6 becomes 10, 5. In the SGR
  // form a final M is a press and m a release; 32 added to the button means motion and 64 the
  // wheel. The old form adds 32 to each value, hence char(33 + 10) for column 10. Its release
  // code, # for 3, does not say which button was let go, so the expected button is 0.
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
    EXPECT_EQ(d.mouse, c.want) << c.name;
  }
}

TEST(KeyValue, CalculatorKeysAndShiftedArrows) {
  // Keypad operators: full code with the calculator keys on, the character with them off.
  EXPECT_EQ(pc_key_value(KeyPress{scan::kp_plus, '+', 0}, true), 0x4E2B);
  // With the calculator keys off, the scan code is removed and the key looks the same as the
  // character typed on the main keyboard.
  EXPECT_EQ(pc_key_value(KeyPress{scan::kp_plus, '+', 0}, false), '+');
  EXPECT_EQ(pc_key_value(KeyPress{scan::kp_slash, '/', 0}, false), '/');
  // Arrows with either Shift key become the reader's own values.
  EXPECT_EQ(pc_key_value(KeyPress{scan::left, 0, shift_right}, true), 0xB500);
  // Without Shift, the arrow keeps its plain BIOS code.
  EXPECT_EQ(pc_key_value(KeyPress{scan::left, 0, 0}, true), 0x4B00);
  // Home is not among the keys with special Shift values, so its code stays the same and only the
  // shift flags differ.
  EXPECT_EQ(pc_key_value(KeyPress{scan::home, 0, shift_left}, true), 0x4700);
}

// What differs between terminal families: rxvt's modifiers in the final byte,
// its Shift+F-keys and arrows, the Linux console's Shift+F-keys.
TEST(KeyDecode, EachTerminalFamily) {
  struct FamilyCase {
    const char* name;
    KeyFamily family;
    std::string bytes;
    int value;
    int shift;
  };
  // The same bytes can mean different keys: 23~ is F11 on xterm and the Linux console but Shift+F1
  // on rxvt, and 25~ is Shift+F3 on rxvt but Shift+F1 on the console. rxvt puts modifiers into the
  // final byte, with $ for Shift, ^ for Ctrl and @ for both. The numbers have gaps, so they cannot
  // be computed by simple addition: on the console 26~ is Shift+F2, but Shift+F3 is 28~.
  const FamilyCase cases[] = {
      {"xterm F11", KeyFamily::xterm, "\x1b[23~", 0x8500, 0},
      {"xterm F12", KeyFamily::xterm, "\x1b[24~", 0x8600, 0},
      {"xterm Alt+X after the meta switch", KeyFamily::xterm, "\x1bx", 0x2D00, shift_alt},
      {"xterm Alt+M after the meta switch", KeyFamily::xterm, "\x1bm", 0x3200, shift_alt},
      {"xterm Shift+F1", KeyFamily::xterm, "\x1b[1;2P", 0x5400, shift_left},
      {"rxvt F1", KeyFamily::rxvt, "\x1b[11~", 0x3B00, 0},
      {"rxvt Shift+F1", KeyFamily::rxvt, "\x1b[23~", 0x5400, shift_left},
      {"rxvt Shift+F2", KeyFamily::rxvt, "\x1b[24~", 0x5500, shift_left},
      {"rxvt Shift+F3", KeyFamily::rxvt, "\x1b[25~", 0x5600, shift_left},
      {"rxvt Shift+F5", KeyFamily::rxvt, "\x1b[28~", 0x5800, shift_left},
      {"rxvt Shift+F9", KeyFamily::rxvt, "\x1b[33~", 0x5C00, shift_left},
      {"rxvt Shift+F10", KeyFamily::rxvt, "\x1b[34~", 0x5D00, shift_left},
      {"rxvt Ctrl+F1", KeyFamily::rxvt, "\x1b[11^", 0x5E00, shift_ctrl},
      {"rxvt Ctrl+F10", KeyFamily::rxvt, "\x1b[21^", 0x6700, shift_ctrl},
      {"rxvt Alt+F1", KeyFamily::rxvt, "\x1b\x1b[11~", 0x6800, shift_alt},
      {"rxvt Shift+Home", KeyFamily::rxvt, "\x1b[7$", 0x4700, shift_left},
      {"rxvt Shift+End", KeyFamily::rxvt, "\x1b[8$", 0x4F00, shift_left},
      {"rxvt Ctrl+Home", KeyFamily::rxvt, "\x1b[7^", 0x7700, shift_ctrl},
      {"rxvt Ctrl+End", KeyFamily::rxvt, "\x1b[8^", 0x7500, shift_ctrl},
      {"rxvt Ctrl+PgUp", KeyFamily::rxvt, "\x1b[5^", 0x8400, shift_ctrl},
      {"rxvt Ctrl+PgDn", KeyFamily::rxvt, "\x1b[6^", 0x7600, shift_ctrl},
      {"rxvt Ctrl+Del", KeyFamily::rxvt, "\x1b[3^", 0x9300, shift_ctrl},
      {"rxvt Ctrl+Shift+Home", KeyFamily::rxvt, "\x1b[7@", 0x7700, shift_ctrl | shift_left},
      {"rxvt Shift+Up", KeyFamily::rxvt, "\x1b[a", 0xB800, shift_left},
      {"rxvt Shift+Down", KeyFamily::rxvt, "\x1b[b", 0xB000, shift_left},
      {"rxvt Shift+Right", KeyFamily::rxvt, "\x1b[c", 0xB300, shift_left},
      {"rxvt Shift+Left", KeyFamily::rxvt, "\x1b[d", 0xB500, shift_left},
      {"rxvt Ctrl+Up", KeyFamily::rxvt, "\x1bOa", 0x8D00, shift_ctrl},
      {"rxvt Ctrl+Down", KeyFamily::rxvt, "\x1bOb", 0x9100, shift_ctrl},
      {"rxvt Ctrl+Right", KeyFamily::rxvt, "\x1bOc", 0x7400, shift_ctrl},
      {"rxvt Ctrl+Left", KeyFamily::rxvt, "\x1bOd", 0x7300, shift_ctrl},
      {"rxvt Alt+X", KeyFamily::rxvt, "\x1bx", 0x2D00, shift_alt},
      {"linux F1", KeyFamily::linux_console, "\x1b[[A", 0x3B00, 0},
      {"linux F11", KeyFamily::linux_console, "\x1b[23~", 0x8500, 0},
      {"linux Shift+F1", KeyFamily::linux_console, "\x1b[25~", 0x5400, shift_left},
      {"linux Shift+F2", KeyFamily::linux_console, "\x1b[26~", 0x5500, shift_left},
      {"linux Shift+F3", KeyFamily::linux_console, "\x1b[28~", 0x5600, shift_left},
      {"linux Shift+F8", KeyFamily::linux_console, "\x1b[34~", 0x5B00, shift_left},
      {"linux Home", KeyFamily::linux_console, "\x1b[1~", 0x4700, 0},
      {"linux Alt+X", KeyFamily::linux_console, "\x1bx", 0x2D00, shift_alt},
  };
  for (const auto& c : cases) {
    // Input is marked as final, so that sequences beginning with two ESC bytes are resolved and
    // not held back.
    Decoded d = decode_input(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), true, c.family);
    ASSERT_EQ(d.status, DecodeStatus::key) << c.name;
    EXPECT_EQ(d.length, c.bytes.size()) << c.name;
    EXPECT_EQ(pc_key_value(d.key, true), c.value) << c.name << std::hex << " got 0x" << pc_key_value(d.key, true);
    EXPECT_EQ(d.key.shift, c.shift) << c.name;
  }
}

TEST(KeyDecode, FamilyCodesNotMeantForThisTerminal) {
  // xterm's F13 and beyond are no PC keys; a status answer with '$' stays whole.
  for (const char* bytes : {"\x1b[25~", "\x1b[34~", "\x1b[?1036;1$y"}) {
    // Uses the default family, for which these numbers have no key although rxvt and the Linux
    // console assign them.
    Decoded d = decode(bytes, true);
    // The message skips the leading ESC, so that a failure does not send a live control sequence
    // to the terminal showing it.
    EXPECT_EQ(d.status, DecodeStatus::ignored) << bytes + 1;
    EXPECT_EQ(d.length, std::string(bytes).size()) << bytes + 1;
  }
  // An rxvt key in pieces is waited for.
  for (const char* bytes : {"\x1b[7", "\x1b[11"})
    EXPECT_EQ(decode_input(reinterpret_cast<const uint8_t*>(bytes), std::string(bytes).size(), false, KeyFamily::rxvt).status,
              DecodeStatus::incomplete) << bytes + 1;
}

TEST(KeyDecode, FamilyOfTerm) {
  struct { const char* term; KeyFamily family; } cases[] = {
      {"xterm", KeyFamily::xterm}, {"xterm-256color", KeyFamily::xterm}, {"tmux-256color", KeyFamily::xterm},
      {"screen", KeyFamily::xterm}, {"rxvt-unicode-256color", KeyFamily::rxvt}, {"rxvt", KeyFamily::rxvt},
      {"linux", KeyFamily::linux_console}, {"linux-16color", KeyFamily::linux_console}, {nullptr, KeyFamily::xterm},
  };
  // A null pointer stands for an unset TERM and must give the xterm family. The message replaces
  // it with a text, because a null char pointer must not be written to a stream.
  for (const auto& c : cases) EXPECT_EQ(key_family_of(c.term), c.family) << (c.term ? c.term : "(none)");
}

}  // namespace
