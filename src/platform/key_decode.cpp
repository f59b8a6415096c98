#include "platform/key_decode.h"

#include <array>
#include <string_view>

#include "common/cp437.h"

namespace {

constexpr uint8_t ESC = 0x1B;

KeyFamily family = KeyFamily::xterm;  // of the decode under way
const char32_t* high_bytes = nullptr;  // of the decode under way; null for UTF-8

// Modifier bits as xterm sends them (parameter minus one).
constexpr int mod_shift = 1, mod_alt = 2, mod_ctrl = 4;

using Base = key_base::Base;
using enum key_base::Base;
constexpr auto& base_codes = key_base_codes;
constexpr auto& char_scan = character_scan_codes;

Decoded make_key(size_t length, uint8_t scan, uint8_t ch, uint8_t shift = 0) {
  Decoded d;
  d.status = DecodeStatus::key;
  d.length = length;
  d.key = KeyPress{scan, ch, shift};
  return d;
}

Decoded make_ignored(size_t length) {
  Decoded d;
  d.status = DecodeStatus::ignored;
  d.length = length;
  return d;
}

Decoded incomplete() { return Decoded{}; }

uint8_t shift_flags(int mods) {
  uint8_t f = 0;
  if (mods & mod_shift) f |= shift_left;
  if (mods & mod_ctrl) f |= shift_ctrl;
  if (mods & mod_alt) f |= shift_alt;
  return f;
}

Decoded base_key(size_t length, Base base, int mods) {
  const KeyScanCodes& c = base_codes[base];
  uint8_t code = c.plain;
  if ((mods & mod_alt) && c.alt) code = c.alt;
  else if (mods & mod_ctrl) code = c.ctrl;
  else if (mods & mod_shift) code = c.shift;
  return make_key(length, code, 0, shift_flags(mods));
}

// A character key (no ESC prefix): ASCII, control codes, UTF-8 or the
// terminal's one-byte codeset.
Decoded char_key(const uint8_t* b, size_t n, bool final, size_t prefix) {
  uint8_t c = b[0];
  if (c == '\r' || c == '\n') return make_key(prefix + 1, scan::enter, '\r');
  if (c == '\t') return make_key(prefix + 1, scan::tab, '\t');
  if (c == 0x7F || c == 0x08) return make_key(prefix + 1, scan::backspace, 0x08);
  if (c == 0) return make_key(prefix + 1, 0x03, 0, shift_ctrl);  // Ctrl+@
  if (c < 0x20) {
    // Ctrl+letter: the control character with the letter's key.
    uint8_t letter = c + 0x40;
    uint8_t sc = letter < 128 ? char_scan[letter | 0x20] : 0;
    if (c >= 0x1C) sc = c == 0x1C ? 0x2B : c == 0x1D ? 0x1B : c == 0x1E ? 0x07 : 0x0C;
    return make_key(prefix + 1, sc, c, shift_ctrl);
  }
  if (c < 0x80) return make_key(prefix + 1, char_scan[c], c);

  int code = -1;
  size_t need = 1;
  if (high_bytes != nullptr) {
    // One byte per character in the terminal's codeset.
    code = high_bytes[c - 0x80] != 0 ? unicode_to_cp437(high_bytes[c - 0x80]) : -1;
  } else {
    // UTF-8: a character of code page 437 or nothing.
    need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (need == 0) return make_ignored(prefix + 1);
    if (n < need) return final ? make_ignored(prefix + n) : incomplete();
    char32_t cp = c & (0x7F >> need);
    for (size_t i = 1; i < need; ++i) {
      if ((b[i] & 0xC0) != 0x80) return make_ignored(prefix + i);
      cp = (cp << 6) | (b[i] & 0x3F);
    }
    code = unicode_to_cp437(cp);
  }
  // Section and pilcrow sign live among the control codes; a German keyboard types them.
  if (code == 0x15) return make_key(prefix + need, 0x04, 0x15);
  if (code == 0x14) return make_key(prefix + need, 0, 0x14);
  if (code < 0x20) return make_ignored(prefix + need);  // nothing to type it as
  return make_key(prefix + need, 0, static_cast<uint8_t>(code));
}

// Parses "ESC [ params final" or "ESC O params final" starting at b (which
// begins with ESC). Returns the length through the final byte, 0 when
// incomplete, or the length of garbage to drop.
struct Csi {
  size_t length = 0;
  bool complete = false;
  char private_marker = 0;  // '<', '?', '>' ...
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  uint8_t final_byte = 0;
};

Csi parse_csi(const uint8_t* b, size_t n) {
  Csi c;
  size_t i = 2;
  if (i < n && (b[i] == '<' || b[i] == '?' || b[i] == '>' || b[i] == '=')) c.private_marker = b[i++];
  bool have_digit = false;
  for (; i < n; ++i) {
    uint8_t x = b[i];
    if (x >= '0' && x <= '9') {
      if (c.count == 0) c.count = 1;
      if (c.count <= 4) {
        int& p = c.params[c.count - 1];
        if (p < 100000) p = p * 10 + (x - '0');
      }
      have_digit = true;
    } else if (x == ';' || x == ':') {
      if (c.count == 0) c.count = 1;
      ++c.count;
    } else if (x == '$' && !c.private_marker) {
      // rxvt ends Shift+Home and its like with '$'.
      c.final_byte = x;
      c.length = i + 1;
      c.complete = true;
      return c;
    } else if (x >= 0x20 && x <= 0x2F) {
      // intermediate bytes: kept out of the parameters
    } else if (x >= 0x40 && x <= 0x7E) {
      c.final_byte = x;
      c.length = i + 1;
      c.complete = true;
      return c;
    } else {
      // Not a sequence after all: drop what came so far.
      c.length = i;
      return c;
    }
  }
  (void)have_digit;
  return c;
}

int modifier_of(const Csi& c, int index) {
  if (c.count <= index) return 0;
  int m = c.params[index];
  return m > 0 ? m - 1 : 0;
}

Decoded sgr_mouse(const Csi& c) {
  Decoded d;
  d.length = c.length;
  if (c.count < 3) return make_ignored(c.length);
  int b = c.params[0];
  d.status = DecodeStatus::mouse;
  d.mouse.column = c.params[1] - 1;
  d.mouse.line = c.params[2] - 1;
  d.mouse.motion = (b & 32) != 0;
  if (b & 64) {
    d.mouse.wheel = (b & 1) ? 1 : -1;
    d.mouse.pressed = true;
    return d;
  }
  switch (b & 3) {
    case 0: d.mouse.button = mouse_left; break;
    case 1: d.mouse.button = mouse_middle; break;
    case 2: d.mouse.button = mouse_right; break;
    default: d.mouse.button = 0; break;
  }
  d.mouse.pressed = c.final_byte == 'M';
  return d;
}

Decoded x10_mouse(const uint8_t* b, size_t n, bool final) {
  // ESC [ M cb cx cy
  if (n < 6) return final ? make_ignored(n) : incomplete();
  Decoded d;
  d.status = DecodeStatus::mouse;
  d.length = 6;
  int cb = b[3] - 32;
  d.mouse.column = b[4] - 33;
  d.mouse.line = b[5] - 33;
  d.mouse.motion = (cb & 32) != 0;
  if (cb & 64) {
    d.mouse.wheel = (cb & 1) ? 1 : -1;
    d.mouse.pressed = true;
    return d;
  }
  switch (cb & 3) {
    case 0: d.mouse.button = mouse_left; d.mouse.pressed = true; break;
    case 1: d.mouse.button = mouse_middle; d.mouse.pressed = true; break;
    case 2: d.mouse.button = mouse_right; d.mouse.pressed = true; break;
    default: d.mouse.button = 0; d.mouse.pressed = false; break;  // release, button unknown
  }
  return d;
}

// rxvt's and the Linux console's Shift+F-keys: the codes xterm gives F11 and beyond.
bool shifted_f_key(int code, Base& base) {
  static constexpr int rxvt_codes[10] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  const int* codes = family == KeyFamily::rxvt ? rxvt_codes : rxvt_codes + 2;
  const int count = family == KeyFamily::rxvt ? 10 : 8;
  if (family == KeyFamily::xterm) return false;
  for (int i = 0; i < count; ++i)
    if (codes[i] == code) {
      base = Base(F1 + i);
      return true;
    }
  return false;
}

Decoded tilde_key(const Csi& c, int extra_mods) {
  int mods = modifier_of(c, 1) | extra_mods;
  // rxvt puts the modifier in the final byte.
  if (c.final_byte == '$') mods |= mod_shift;
  else if (c.final_byte == '^') mods |= mod_ctrl;
  else if (c.final_byte == '@') mods |= mod_ctrl | mod_shift;
  Base shifted;
  if (shifted_f_key(c.params[0], shifted)) return base_key(c.length, shifted, mods | mod_shift);
  switch (c.params[0]) {
    case 1: case 7: return base_key(c.length, Home, mods);
    case 2: return base_key(c.length, Ins, mods);
    case 3: return base_key(c.length, Del, mods);
    case 4: case 8: return base_key(c.length, End, mods);
    case 5: return base_key(c.length, PgUp, mods);
    case 6: return base_key(c.length, PgDn, mods);
    case 11: return base_key(c.length, F1, mods);
    case 12: return base_key(c.length, F2, mods);
    case 13: return base_key(c.length, F3, mods);
    case 14: return base_key(c.length, F4, mods);
    case 15: return base_key(c.length, F5, mods);
    case 17: return base_key(c.length, F6, mods);
    case 18: return base_key(c.length, F7, mods);
    case 19: return base_key(c.length, F8, mods);
    case 20: return base_key(c.length, F9, mods);
    case 21: return base_key(c.length, F10, mods);
    case 23: return base_key(c.length, F11, mods);
    case 24: return base_key(c.length, F12, mods);
    default: return make_ignored(c.length);
  }
}

// Final letters of CSI and SS3 sequences that name a key.
bool letter_key(uint8_t f, Base& base) {
  switch (f) {
    case 'A': base = Up; return true;
    case 'B': base = Down; return true;
    case 'C': base = Right; return true;
    case 'D': base = Left; return true;
    case 'E': base = Center; return true;
    case 'H': base = Home; return true;
    case 'F': base = End; return true;
    case 'P': base = F1; return true;
    case 'Q': base = F2; return true;
    case 'R': base = F3; return true;
    case 'S': base = F4; return true;
    case 'Z': base = BackTab; return true;
    default: return false;
  }
}

// rxvt sends Shift+arrows as ESC [ a..d, Ctrl+arrows as ESC O a..d.
constexpr Base rxvt_arrows[4] = {Up, Down, Right, Left};

// ESC [ ... (b starts with ESC, b[1] == '[')
Decoded csi_sequence(const uint8_t* b, size_t n, bool final, int extra_mods, size_t prefix) {
  if (n < 3) return final ? Decoded{} : incomplete();
  if (b[2] == 'M') {
    Decoded d = x10_mouse(b, n, final);
    if (d.status != DecodeStatus::incomplete) d.length += prefix;
    return d;
  }
  if (b[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (n < 4) return final ? Decoded{} : incomplete();
    if (b[3] >= 'A' && b[3] <= 'E') return base_key(prefix + 4, Base(F1 + (b[3] - 'A')), extra_mods);
    return make_ignored(prefix + 4);
  }
  Csi c = parse_csi(b, n);
  if (!c.complete) {
    if (c.length > 0) return make_ignored(prefix + c.length);
    return final ? Decoded{} : incomplete();
  }
  c.length += prefix;
  if (c.private_marker == '<' && (c.final_byte == 'M' || c.final_byte == 'm')) return sgr_mouse(c);
  if (c.private_marker) return make_ignored(c.length);
  if (c.final_byte == '~' || c.final_byte == '$' || c.final_byte == '^' || c.final_byte == '@')
    return tilde_key(c, extra_mods);
  if (c.final_byte >= 'a' && c.final_byte <= 'd' && c.count == 0)  // rxvt's Shift+arrows
    return base_key(c.length, Base(rxvt_arrows[c.final_byte - 'a']), mod_shift | extra_mods);
  Base base;
  if (letter_key(c.final_byte, base)) {
    int mods = modifier_of(c, 1) | extra_mods;
    if (base == BackTab) mods |= mod_shift;
    return base_key(c.length, base, mods);
  }
  return make_ignored(c.length);  // focus reports, answers to queries ...
}

// ESC O ... (application mode keys and the keypad)
Decoded ss3_sequence(const uint8_t* b, size_t n, bool final, int extra_mods, size_t prefix) {
  if (n < 3) return final ? Decoded{} : incomplete();
  size_t i = 2;
  int mods = 0;
  while (i < n && b[i] >= '0' && b[i] <= '9') mods = mods * 10 + (b[i++] - '0');
  if (i >= n) return final ? Decoded{} : incomplete();
  mods = (mods > 0 ? mods - 1 : 0) | extra_mods;
  size_t length = prefix + i + 1;
  uint8_t f = b[i];
  Base base;
  if (letter_key(f, base)) return base_key(length, base, mods);
  if (f >= 'a' && f <= 'd') return base_key(length, rxvt_arrows[f - 'a'], mods | mod_ctrl);
  switch (f) {
    case 'o': return make_key(length, scan::kp_slash, '/');
    case 'j': return make_key(length, scan::kp_star, '*');
    case 'm': return make_key(length, scan::kp_minus, '-');
    case 'k': return make_key(length, scan::kp_plus, '+');
    case 'M': return make_key(length, scan::enter, '\r');
    case 'n': return make_key(length, scan::del, ',');  // German keypad decimal key
    default: break;
  }
  if (f >= 'p' && f <= 'y') {  // keypad digits in application mode
    static constexpr uint8_t kp_scan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return make_key(length, kp_scan[f - 'p'], static_cast<uint8_t>('0' + (f - 'p')));
  }
  return make_ignored(length);
}

// Alt + a character key: letters, digits and a few others have Alt codes.
Decoded alt_char(const uint8_t* b, size_t n, bool final) {
  uint8_t c = b[1];
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
    return make_key(2, char_scan[c | 0x20], 0, shift_alt);
  if (c >= '1' && c <= '9') return make_key(2, 0x78 + (c - '1'), 0, shift_alt);
  if (c == '0') return make_key(2, 0x81, 0, shift_alt);
  if (c == '-') return make_key(2, 0x82, 0, shift_alt);
  if (c == '=') return make_key(2, 0x83, 0, shift_alt);
  if (c == '\r') return make_key(2, 0xA6, 0, shift_alt);
  if (c == '\t') return make_key(2, 0xA5, 0, shift_alt);
  if (c == 0x7F || c == 0x08) return make_key(2, scan::backspace, 0, shift_alt);
  // Other characters: Alt has no code of its own, the character stays.
  Decoded d = char_key(b + 1, n - 1, final, 1);
  if (d.status == DecodeStatus::key) d.key.shift |= shift_alt;
  return d;
}

Decoded escape(const uint8_t* b, size_t n, bool final) {
  if (n == 1) return final ? make_key(1, scan::esc, ESC) : incomplete();
  uint8_t c = b[1];
  if (c == '[') {
    Decoded d = csi_sequence(b, n, final, 0, 0);
    if (d.length == 0 && final) return make_key(1, scan::esc, ESC);
    return d;
  }
  if (c == 'O') {
    Decoded d = ss3_sequence(b, n, final, 0, 0);
    if (d.length == 0 && final) return make_key(1, scan::esc, ESC);
    return d;
  }
  if (c == ESC) {
    // Some terminals send Alt+key as ESC before the key's own sequence;
    // otherwise it is Esc twice and the first one stands alone.
    if (n == 2) return final ? make_key(1, scan::esc, ESC) : incomplete();
    if (b[2] == '[' || b[2] == 'O') {
      Decoded d = b[2] == '[' ? csi_sequence(b + 1, n - 1, final, mod_alt, 1)
                              : ss3_sequence(b + 1, n - 1, final, mod_alt, 1);
      if (d.status == DecodeStatus::incomplete && d.length == 0)
        return final ? make_key(1, scan::esc, ESC) : incomplete();
      return d;
    }
    return make_key(1, scan::esc, ESC);
  }
  return alt_char(b, n, final);
}

}  // namespace

KeyFamily key_family_of(const char* term) {
  if (term == nullptr) return KeyFamily::xterm;
  const std::string_view t(term);
  if (t.starts_with("rxvt")) return KeyFamily::rxvt;
  if (t == "linux" || t.starts_with("linux-")) return KeyFamily::linux_console;
  return KeyFamily::xterm;
}

Decoded decode_input(const uint8_t* bytes, size_t n, bool final, KeyFamily which, const char32_t* charset) {
  family = which;
  high_bytes = charset;
  if (n == 0) return incomplete();
  if (bytes[0] == ESC) return escape(bytes, n, final);
  return char_key(bytes, n, final, 0);
}
