#include "paper/charsets.h"

#include "common/cp437.h"

namespace paper {

namespace {

// HP Roman-8, 0xA0-0xFF; 0xFF has no character.
constexpr char32_t roman8_upper[96] = {
    U'\u00A0', U'À', U'Â', U'È', U'Ê', U'Ë', U'Î', U'Ï', U'´', U'\u02CB', U'\u02C6', U'¨', U'\u02DC', U'Ù', U'Û', U'\u20A4',
    U'¯', U'Ý', U'ý', U'°', U'Ç', U'ç', U'Ñ', U'ñ', U'¡', U'¿', U'¤', U'£', U'¥', U'§', U'ƒ', U'¢',
    U'â', U'ê', U'ô', U'û', U'á', U'é', U'ó', U'ú', U'à', U'è', U'ò', U'ù', U'ä', U'ë', U'ö', U'ü',
    U'Å', U'î', U'Ø', U'Æ', U'å', U'í', U'ø', U'æ', U'Ä', U'ì', U'Ö', U'Ü', U'É', U'ï', U'ß', U'Ô',
    U'Á', U'Ã', U'ã', U'Ð', U'ð', U'Í', U'Ì', U'Ó', U'Ò', U'Õ', U'õ', U'Š', U'š', U'Ú', U'Ÿ', U'ÿ',
    U'Þ', U'þ', U'·', U'µ', U'¶', U'¾', U'—', U'¼', U'½', U'ª', U'º', U'«', U'■', U'»', U'±', U'\uFFFD',
};

char32_t german_7bit(uint8_t b) {
  switch (b) {
    case '@': return U'§';
    case '[': return U'Ä';
    case '\\': return U'Ö';
    case ']': return U'Ü';
    case '{': return U'ä';
    case '|': return U'ö';
    case '}': return U'ü';
    case '~': return U'ß';
  }
  return cp437_to_unicode(b);
}

// 0x8F-0x9B; 0 where the byte keeps its code page 437 character. These
// printers have one tee for both sides (0x92), drawn as the cross it looks
// like where it joins a line on either side.
constexpr char32_t line_graphics[13] = {
    U'┼', U'┴', U'┬', U'┼', 0, 0, U'─', U'│', 0, U'┌', U'┐', U'└', U'┘',
};

char32_t german_7bit_lines(uint8_t b) {
  switch (b) {
    case '[': return U'Ä';
    case '\\': return U'Ö';
    case '^': return U'Ü';
    case '{': return U'ä';
    case '|': return U'ö';
    case '~': return U'ü';
  }
  if (b >= 0x8F && b <= 0x9B && line_graphics[b - 0x8F] != 0) return line_graphics[b - 0x8F];
  return cp437_to_unicode(b);
}

}  // namespace

char32_t to_unicode(charset set, uint8_t b) {
  switch (set) {
    case charset::cp437: return cp437_to_unicode(b);
    case charset::german_7bit: return german_7bit(b);
    case charset::german_7bit_lines: return german_7bit_lines(b);
    case charset::roman8:
      if (b < 0x7F) return b;
      if (b >= 0xA0) return roman8_upper[b - 0xA0];
      return U'\uFFFD';
  }
  return U'\uFFFD';
}

}  // namespace paper
