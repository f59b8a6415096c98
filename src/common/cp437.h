// Code page 437 <-> Unicode. Text inside the programs is always CP437 bytes;
// this is the only place where it meets Unicode.
#pragma once

#include <cstdint>
#include <string>

// The glyph shown for a CP437 code (0x00-0x1F and 0x7F as the PC shows them).
char32_t cp437_to_unicode(uint8_t code);
// The CP437 code of a Unicode character, or -1 when it has none.
int unicode_to_cp437(char32_t ch);
// UTF-8 encoding of a CP437 string, for output to a terminal or an image.
std::string cp437_to_utf8(const std::string& text);
// The same for text printed as lines: tab, line feed and carriage return
// stay control characters instead of becoming their glyphs.
std::string cp437_text_to_utf8(const std::string& text);
// CP437 text of UTF-8 from outside (a command's message): a character that
// has no code, a control character or a broken sequence becomes '?'.
std::string utf8_to_cp437(const std::string& text);
// UTF-8 text in the codeset of the locale's character type (LC_CTYPE), for
// a file another program shows on the terminal: unchanged where that is
// UTF-8 (or plain ASCII, the C locale); in a one-byte codeset (ISO-8859-1,
// -15) each character as its byte, lines and arrows the codeset lacks in
// ASCII (line_drawing_ascii), anything else as '?'.
std::string utf8_to_locale_text(const std::string& text);
// Appends the UTF-8 encoding of one code point.
void append_utf8(std::string& out, char32_t ch);
