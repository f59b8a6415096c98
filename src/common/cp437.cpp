/*
 * Converts text between code page 437, UTF-8 and the locale's character set, with Unicode code
 * points as the common middle step. One table, indexed by the code, serves the way out; the way
 * back searches a sorted copy of it that is built on first use. Both functions that read UTF-8
 * share one decoder, which reports broken input as -1 and still moves on, so their loops end on
 * malformed text too.
 */
#include "common/cp437.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "common/line_drawing.h"

namespace {

// The position is the code, so the order must not change: 0x81 is ü because it stands second in
// the 0x80 row. The reverse map is derived from this table and follows any edit.
constexpr std::array<char32_t, 256> cp437_table = {
    // 0x00-0x1F: the PC's glyphs for control codes (0x00 shows as blank)
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20-0x7F: ASCII, 0x7F is the house
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80-0xFF
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Unicode -> CP437 map, sorted by code point; built once from the table.
struct UnicodeToCp437 {
  std::array<std::pair<char32_t, uint8_t>, 256> entries{};
  UnicodeToCp437() {
    for (int i = 0; i < 256; ++i) entries[i] = {cp437_table[i], static_cast<uint8_t>(i)};
    // Code 0 shows as a blank but a typed blank is 0x20.
    entries[0].first = 0;
    // The binary search in unicode_to_cp437 depends on this order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
};

const UnicodeToCp437& unicode_to_cp437_map() {
  static const UnicodeToCp437 r;
  return r;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t code) { return cp437_table[code]; }

// Returns the code, or -1 when the code page lacks the character. ASCII, control codes included,
// maps to itself before the table is asked. Results below 0x20 also come from glyphs, such as 1
// for ☺, so callers that write text must filter them.
int unicode_to_cp437(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  // Common look-alikes that keyboards produce for characters the table spells otherwise.
  if (ch == U'β') return 0xE1;  // German sharp s is 0xE1 in this code page
  if (ch == U'\u2126') return 0xEA;  // ohm sign
  const auto& e = unicode_to_cp437_map().entries;
  auto it = std::lower_bound(e.begin(), e.end(), ch,
                             [](const auto& entry, char32_t c) { return entry.first < c; });
  if (it != e.end() && it->first == ch) return it->second;
  return -1;
}

// The value's range alone picks one to four bytes. U+00FC (ü) takes two: 0xC0 | 3 = 0xC3, then
// 0x80 | 0x3C = 0xBC.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Every byte becomes a visible glyph, so a line feed turns into ◙. Text with line breaks needs
// cp437_text_to_utf8, which keeps LF, CR and tab.
std::string cp437_to_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) append_utf8(out, cp437_table[c]);
  return out;
}

std::string cp437_text_to_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') out += static_cast<char>(c);
    else append_utf8(out, cp437_table[c]);
  }
  return out;
}

namespace {

// The code point of the UTF-8 sequence at text[i], i moved past it; -1 for
// a broken sequence (i moved past its bytes).
long next_code_point(const std::string& text, std::size_t& i) {
  const auto c = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length; 0 marks a byte that cannot start a sequence, such as a stray
  // continuation byte.
  const std::size_t need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  // The shift leaves the lead byte's payload bits: length 2 gives mask 0x1F, so 0xC3 yields 3, and
  // a following 0xBC makes (3 << 6) | 0x3C = 0xFC.
  char32_t cp = need == 1 ? c : c & (0x7F >> need);
  std::size_t k = 1;
  for (; need > 1 && k < need && i + k < text.size(); ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) break;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (need == 0 || k < need) {
    // Skips only the bytes that fitted, at least one. The byte that broke the sequence is read
    // again as a new start, so 0xC3 followed by A gives an error and then A.
    i += need == 0 ? 1 : k;
    return -1;
  }
  i += need;
  return static_cast<long>(cp);
}

}  // namespace

std::string utf8_to_cp437(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const long cp = next_code_point(text, i);
    if (cp < 0) {
      out += '?';
      continue;
    }
    // Tab becomes a blank; other control characters and DEL, line breaks included, count as
    // unmappable.
    const int code = cp == '\t' ? ' ' : cp < 0x20 || cp == 0x7F ? -1 : unicode_to_cp437(static_cast<char32_t>(cp));
    // The test catches both -1 and glyph codes below 0x20, so the result never holds a control
    // code: ☺ becomes a question mark.
    out += code < 0x20 ? '?' : static_cast<char>(code);
  }
  return out;
}

std::string utf8_to_locale_text(const std::string& text) {
  const char* codeset = nl_langinfo(CODESET);
  // ANSI_X3.4-1968 is glibc's name for plain ASCII, as in the C locale; there the UTF-8 passes
  // through unchanged. Conversion is left to single-byte character sets such as ISO 8859-1.
  if (MB_CUR_MAX > 1 || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
    return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const long cp = next_code_point(text, i);
    char bytes[MB_LEN_MAX];
    // A fresh state for each character keeps a failed conversion from affecting the next one.
    std::mbstate_t state{};
    // A broken sequence takes the same path as a character the locale lacks, as wcrtomb also
    // reports failure with this value.
    const std::size_t n = cp < 0 ? static_cast<std::size_t>(-1) : std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state);
    if (n != static_cast<std::size_t>(-1)) {
      out.append(bytes, n);
    } else {
      // Line-drawing characters get their ASCII substitute where there is one.
      const char ascii = cp < 0 ? 0 : line_drawing_ascii(static_cast<char32_t>(cp));
      out += ascii ? ascii : '?';
    }
  }
  return out;
}
