// The key values made from the decoder's tables are the PC's values the
// dialogs, the editors and recorded key files know.
#include "platform/keys.h"

#include <gtest/gtest.h>

namespace {

// Function, cursor and Alt keys carry the PC scan code in the high byte and 0 in the low byte, as
// 0x3B00 for F1. The Ctrl letters are plain control characters: Z is the 26th letter, so Ctrl+Z is
// 0x1A. The two keypad keys fill both halves: 0x352F is scan code 0x35 with the character '/',
// which is 0x2F.
TEST(Keys, ValuesMadeFromTheTablesAreThePcValues) {
  struct Case {
    const char* name;
    int value, pc;
  } cases[] = {
      {"F1", key_f1, 0x3B00},           {"F10", key_f10, 0x4400},         {"Shift+F1", key_shift_f1, 0x5400},
      {"Shift+F9", key_shift_f9, 0x5C00}, {"Shift+F10", key_shift_f10, 0x5D00}, {"Ctrl+F1", key_ctrl_f1, 0x5E00},
      {"Ctrl+F5", key_ctrl_f5, 0x6200}, {"Ctrl+F10", key_ctrl_f10, 0x6700}, {"Alt+F1", key_alt_f1, 0x6800},
      {"Alt+F5", key_alt_f5, 0x6C00},   {"Alt+F10", key_alt_f10, 0x7100}, {"Home", key_home, 0x4700},
      {"Del", key_del, 0x5300},         {"Shift+Tab", key_shift_tab, 0x0F00}, {"Ctrl+Home", key_ctrl_home, 0x7700},
      {"Ctrl+End", key_ctrl_end, 0x7500}, {"Ctrl+PgUp", key_ctrl_pgup, 0x8400}, {"Ctrl+PgDn", key_ctrl_pgdn, 0x7600},
      {"Alt+A", key_alt_a, 0x1E00},     {"Alt+L", key_alt_l, 0x2600},     {"Alt+M", key_alt_m, 0x3200},
      {"Alt+R", key_alt_r, 0x1300},     {"Alt+X", key_alt_x, 0x2D00},     {"Alt+Y", key_alt_y, 0x1500},
      {"Ctrl+E", key_ctrl_e, 0x05},     {"Ctrl+Z", key_ctrl_z, 0x1A},     {"keypad /", key_kp_slash, 0x352F},
      {"keypad +", key_kp_plus, 0x4E2B},
  };
  // EXPECT lets the loop go on after a mismatch, and the name tells which key is off.
  for (const auto& c : cases) EXPECT_EQ(c.value, c.pc) << c.name;
}

}  // namespace
