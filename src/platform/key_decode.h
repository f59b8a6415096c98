// Turns the bytes a terminal sends into BIOS keystrokes and mouse reports.
// One pure function over a byte buffer, so tests can feed it strings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keys.h"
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

