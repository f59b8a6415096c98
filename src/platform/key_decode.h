// Turns the bytes a terminal sends into BIOS keystrokes and mouse reports.
// One pure function over a byte buffer, so tests can feed it strings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

enum class DecodeStatus {
  incomplete,  // the bytes may be the start of a longer sequence: wait for more
  key,         // `key` holds a keystroke
  mouse,       // `mouse` holds a mouse report
  ignored,     // a complete sequence that means nothing here (or a character
               // without a code page 437 code): drop `length` bytes
};

struct Decoded {
  DecodeStatus status = DecodeStatus::incomplete;
  size_t length = 0;  // bytes used
  KeyPress key;
  MouseReport mouse;
};

// Terminal families differ only in the F-key codes 23~ to 34~: F11, F12
// and beyond on xterm, Shift+F1..F10 on rxvt, Shift+F1..F8 from 25~ on the
// Linux console. Everything else is accepted from every family.
enum class KeyFamily { xterm, rxvt, linux_console };

// The family a TERM value belongs to.
KeyFamily key_family_of(const char* term);

// Decodes the first input in bytes[0..n). With `final` set no more bytes are
// coming soon (the escape delay has passed), so a lone ESC is the Esc key and
// an unfinished sequence is taken apart instead of waited for. `high_bytes`,
// for a terminal with one byte per character, gives the characters of the
// bytes 0x80 to 0xFF (0 for none); without it the terminal sends UTF-8.
Decoded decode_input(const uint8_t* bytes, size_t n, bool final, KeyFamily family = KeyFamily::xterm,
                     const char32_t* high_bytes = nullptr);

// Scan codes of the keys without a character, as the BIOS reports them.
namespace scan {
constexpr uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, space = 0x39;
constexpr uint8_t f1 = 0x3B, f10 = 0x44, f11 = 0x85, f12 = 0x86;
constexpr uint8_t home = 0x47, up = 0x48, pgup = 0x49, left = 0x4B, center = 0x4C, right = 0x4D,
                  end = 0x4F, down = 0x50, pgdn = 0x51, ins = 0x52, del = 0x53;
constexpr uint8_t kp_slash = 0x35, kp_star = 0x37, kp_minus = 0x4A, kp_plus = 0x4E;
}  // namespace scan
