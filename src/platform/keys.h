// PC key values, named once. A key with a character is that character; a
// key without one is its scan code x 256, the scan codes being those the
// BIOS reports and the key decoder produces from the tables below.
#pragma once

#include <array>
#include <cstdint>

// Scan codes of the keys without a character, as the BIOS reports them.
namespace scan {
constexpr uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, space = 0x39;
constexpr uint8_t f1 = 0x3B, f10 = 0x44, f11 = 0x85, f12 = 0x86;
constexpr uint8_t home = 0x47, up = 0x48, pgup = 0x49, left = 0x4B, center = 0x4C, right = 0x4D,
                  end = 0x4F, down = 0x50, pgdn = 0x51, ins = 0x52, del = 0x53;
constexpr uint8_t kp_slash = 0x35, kp_star = 0x37, kp_minus = 0x4A, kp_plus = 0x4E;
}  // namespace scan

// Keys without a character, each with its scan code plain and with Shift,
// Ctrl and Alt. Shift alone keeps the plain code and sets the shift flag,
// except for the F-keys, which have codes of their own.
namespace key_base {
enum Base { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
            Home, Up, PgUp, Left, Center, Right, End, Down, PgDn, Ins, Del, BackTab, base_count };
}  // namespace key_base

struct KeyScanCodes { uint8_t plain, shift, ctrl, alt; };

inline constexpr std::array<KeyScanCodes, key_base::base_count> key_base_codes = {{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4C, 0x4C, 0x8F, 0x00},  // keypad 5
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x0F, 0x0F, 0x94, 0xA5},  // Shift+Tab
}};

// Scan codes of the character keys on a German PC keyboard, by ASCII code,
// so that a character never looks like a keypad operator's full code.
// Letters use the key positions the BIOS reports for Alt and Ctrl.
inline constexpr std::array<uint8_t, 128> character_scan_codes = [] {
  std::array<uint8_t, 128> t{};
  const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const uint8_t starts[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i) {
      t[static_cast<uint8_t>(rows[r][i])] = starts[r] + i;
      t[static_cast<uint8_t>(rows[r][i] - 32)] = starts[r] + i;
    }
  const char* digits = "1234567890";
  for (int i = 0; i < 10; ++i) t[static_cast<uint8_t>(digits[i])] = 0x02 + i;
  t[' '] = 0x39; t['!'] = 0x02; t['"'] = 0x03; t['$'] = 0x05; t['%'] = 0x06; t['&'] = 0x07;
  t['/'] = 0x08; t['('] = 0x09; t[')'] = 0x0A; t['='] = 0x0B; t['?'] = 0x0C; t['\\'] = 0x0C;
  t['+'] = 0x1B; t['*'] = 0x1B; t['~'] = 0x1B; t['#'] = 0x2B; t['\''] = 0x2B; t['-'] = 0x35;
  t['_'] = 0x35; t['.'] = 0x34; t[':'] = 0x34; t[','] = 0x33; t[';'] = 0x33; t['<'] = 0x56;
  t['>'] = 0x56; t['|'] = 0x56; t['^'] = 0x29; t['`'] = 0x0D; t['@'] = 0x10; t['{'] = 0x08;
  t['['] = 0x09; t[']'] = 0x0A; t['}'] = 0x0B;
  return t;
}();

// Key values made from the tables.
constexpr int key_plain(key_base::Base b) { return key_base_codes[b].plain << 8; }
constexpr int key_with_shift(key_base::Base b) { return key_base_codes[b].shift << 8; }
constexpr int key_with_ctrl(key_base::Base b) { return key_base_codes[b].ctrl << 8; }
constexpr int key_with_alt(key_base::Base b) { return key_base_codes[b].alt << 8; }
constexpr int key_alt_letter(char c) { return character_scan_codes[static_cast<uint8_t>(c)] << 8; }
constexpr int key_ctrl_letter(char c) { return c & 0x1F; }
// A keypad operator while the calculator keys are on: scan code and character.
constexpr int key_keypad(uint8_t s, char c) { return (s << 8) | c; }

constexpr int key_backspace = 0x08, key_tab = 0x09, key_enter = 0x0D, key_esc = 0x1B;

constexpr int key_f1 = key_plain(key_base::F1), key_f2 = key_plain(key_base::F2), key_f3 = key_plain(key_base::F3),
              key_f4 = key_plain(key_base::F4), key_f5 = key_plain(key_base::F5), key_f6 = key_plain(key_base::F6),
              key_f7 = key_plain(key_base::F7), key_f8 = key_plain(key_base::F8), key_f9 = key_plain(key_base::F9),
              key_f10 = key_plain(key_base::F10);
constexpr int key_shift_f1 = key_with_shift(key_base::F1), key_shift_f9 = key_with_shift(key_base::F9),
              key_shift_f10 = key_with_shift(key_base::F10);
constexpr int key_ctrl_f1 = key_with_ctrl(key_base::F1), key_ctrl_f2 = key_with_ctrl(key_base::F2),
              key_ctrl_f4 = key_with_ctrl(key_base::F4), key_ctrl_f5 = key_with_ctrl(key_base::F5),
              key_ctrl_f7 = key_with_ctrl(key_base::F7), key_ctrl_f8 = key_with_ctrl(key_base::F8),
              key_ctrl_f9 = key_with_ctrl(key_base::F9), key_ctrl_f10 = key_with_ctrl(key_base::F10);
constexpr int key_alt_f1 = key_with_alt(key_base::F1), key_alt_f5 = key_with_alt(key_base::F5),
              key_alt_f10 = key_with_alt(key_base::F10);

constexpr int key_home = key_plain(key_base::Home), key_up = key_plain(key_base::Up),
              key_pgup = key_plain(key_base::PgUp), key_left = key_plain(key_base::Left),
              key_right = key_plain(key_base::Right), key_end = key_plain(key_base::End),
              key_down = key_plain(key_base::Down), key_pgdn = key_plain(key_base::PgDn),
              key_ins = key_plain(key_base::Ins), key_del = key_plain(key_base::Del);
constexpr int key_shift_tab = key_plain(key_base::BackTab);
constexpr int key_ctrl_home = key_with_ctrl(key_base::Home), key_ctrl_end = key_with_ctrl(key_base::End),
              key_ctrl_pgup = key_with_ctrl(key_base::PgUp), key_ctrl_pgdn = key_with_ctrl(key_base::PgDn);

// The key reader's own values for an arrow with Shift.
constexpr int key_shift_up = 0xB800, key_shift_left = 0xB500, key_shift_right = 0xB300, key_shift_down = 0xB000;

constexpr int key_alt_a = key_alt_letter('a'), key_alt_b = key_alt_letter('b'), key_alt_c = key_alt_letter('c'),
              key_alt_d = key_alt_letter('d'), key_alt_e = key_alt_letter('e'), key_alt_i = key_alt_letter('i'),
              key_alt_l = key_alt_letter('l'), key_alt_m = key_alt_letter('m'), key_alt_n = key_alt_letter('n'),
              key_alt_o = key_alt_letter('o'), key_alt_r = key_alt_letter('r'), key_alt_s = key_alt_letter('s'),
              key_alt_w = key_alt_letter('w'), key_alt_x = key_alt_letter('x'), key_alt_y = key_alt_letter('y');
constexpr int key_ctrl_e = key_ctrl_letter('E'), key_ctrl_k = key_ctrl_letter('K'), key_ctrl_q = key_ctrl_letter('Q'),
              key_ctrl_r = key_ctrl_letter('R'), key_ctrl_y = key_ctrl_letter('Y'), key_ctrl_z = key_ctrl_letter('Z');

constexpr int key_kp_slash = key_keypad(scan::kp_slash, '/'), key_kp_star = key_keypad(scan::kp_star, '*'),
              key_kp_minus = key_keypad(scan::kp_minus, '-'), key_kp_plus = key_keypad(scan::kp_plus, '+');

// Keys of the clipboard that no keyboard sends: the mouse and key files give
// them (store the field or line, paste it).
constexpr int key_clip_store = 0x7CFE, key_clip_paste = 0x7CFF;
