#include "paper/interpreters.h"

namespace paper {

namespace {

constexpr unsigned char esc = 0x1B;

int at(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// The whole length of the sequence begun in `s` (ESC and the command byte
// at least), or -1 while more bytes are needed to tell.
long sequence_length(const std::string& s) {
  const std::size_t n = s.size();
  const auto need = [&](std::size_t k) { return n < k ? -1L : 0L; };
  switch (s[1]) {
    case '#': case '0': case '1': case '2': case '4': case '5': case '6': case '7': case '8':
    case '9': case '<': case '=': case '>': case '@': case 'E': case 'F': case 'G': case 'H':
    case 'M': case 'O': case 'P': case 'T': case 'g': case 0x0E: case 0x0F:
      return 2;
    case ' ': case '!': case '%': case '+': case '-': case '/': case '3': case 'A': case 'I':
    case 'J': case 'N': case 'Q': case 'R': case 'S': case 'U': case 'W': case 'a': case 'i':
    case 'j': case 'k': case 'l': case 'm': case 'p': case 'q': case 'r': case 's': case 't':
    case 'w': case 'x': case 0x19:
      return 3;
    case '$': case '?': case '\\': case 'c': case 'e': case 'f':
      return 4;
    case ':': case 'X':
      return 5;
    case 'C':  // ESC C n, or ESC C NUL n (form length in inches)
      if (need(3)) return -1;
      return at(s, 2) == 0 ? 4 : 3;
    case 'K': case 'L': case 'Y': case 'Z':  // bit image: nL nH, then the columns
      if (need(4)) return -1;
      return 4 + at(s, 2) + 256L * at(s, 3);
    case '^': {  // 9-pin bit image: m nL nH, two bytes a column
      if (need(5)) return -1;
      return 5 + 2 * (at(s, 3) + 256L * at(s, 4));
    }
    case '*': {  // bit image: m nL nH, 1, 3 or 6 bytes a column after the mode
      if (need(5)) return -1;
      const int m = at(s, 2);
      const long bytes = m >= 64 ? 6 : m >= 32 ? 3 : 1;
      return 5 + bytes * (at(s, 3) + 256L * at(s, 4));
    }
    case '(':  // extended: c nL nH, then that many bytes
      if (need(5)) return -1;
      return 5 + at(s, 3) + 256L * at(s, 4);
    case '.': {  // raster graphics: c v h m nL nH, then m rows of the width in bits
      if (need(8)) return -1;
      const long width = at(s, 6) + 256L * at(s, 7);
      return 8 + at(s, 5) * ((width + 7) / 8);
    }
    case '&': {  // user-defined characters: NUL n m, then per character a0 a1 a2 and 3 x a1 bytes
      if (need(5)) return -1;
      std::size_t p = 5;
      for (int c = at(s, 3); c <= at(s, 4); ++c) {
        if (n < p + 3) return -1;
        p += 3 + 3 * static_cast<std::size_t>(at(s, p + 1));
      }
      return static_cast<long>(p);
    }
    case 'B': case 'D': case 'b': {  // tab stops, ended by NUL (ESC b: channel first)
      const std::size_t from = s[1] == 'b' ? 3 : 2;
      for (std::size_t i = from; i < n; ++i)
        if (s[i] == 0) return static_cast<long>(i + 1);
      return -1;
    }
  }
  return 2;
}

bool on(int n) { return n == 1 || n == '1'; }

}  // namespace

void escp_interpreter::feed(std::string_view bytes) {
  for (char ch : bytes) byte(static_cast<unsigned char>(ch));
}

void escp_interpreter::byte(unsigned char b) {
  if (!seq_.empty()) {
    seq_ += static_cast<char>(b);
    // Graphics data is gathered with its sequence too and dropped with it.
    const long length = sequence_length(seq_);
    if (length < 0 || length > static_cast<long>(seq_.size())) return;
    run_sequence();
    seq_.clear();
    return;
  }
  if (b == esc) {
    seq_ = std::string(1, static_cast<char>(b));
  } else if (b < 0x20 || b == 0x7F) {
    control(b);
  } else {
    head_.put(to_unicode(set_, b));
  }
}

void escp_interpreter::control(unsigned char b) {
  switch (b) {
    case '\r': head_.carriage_return(); break;
    case '\n': case '\v':
      head_.line_feed();
      head_.carriage_return();
      break;
    case '\f': head_.form_feed(); break;
    case '\b': head_.backspace(); break;
    case '\t': head_.tab(8); break;
    case 0x0E: wide_line_ = true; break;
    case 0x0F: condensed_ = true; break;
    case 0x12: condensed_ = false; break;
    case 0x14: wide_line_ = false; break;
    default: return;  // NUL, BEL, DC1, DC3, CAN, DEL and the rest do not print
  }
  if (b == '\n' || b == '\v' || b == '\f') wide_line_ = false;
  update_font();
}

void escp_interpreter::reset() {
  base_pitch_ = 10;
  condensed_ = wide_ = wide_line_ = emphasized_ = double_strike_ = false;
  head_.current = {};
  head_.line_spacing = 120;
  head_.set_left_margin(0);
}

void escp_interpreter::update_font() {
  font& f = head_.current;
  // Condensed 10 cpi is 17.14 cpi, condensed 12 cpi is 20; 15 cpi has no condensed form.
  f.pitch = !condensed_ ? base_pitch_ : base_pitch_ == 10 ? 120.0 / 7 : base_pitch_ == 12 ? 20 : 15;
  f.wide = wide_ || wide_line_;
  f.bold = emphasized_ || double_strike_;
  f.size = f.position == script::normal ? 12 : 8;
}

void escp_interpreter::run_sequence() {
  const int n = seq_.size() > 2 ? at(seq_, 2) : 0;
  font& f = head_.current;
  switch (seq_[1]) {
    case '@': reset(); break;
    case 'P': base_pitch_ = 10; break;
    case 'M': base_pitch_ = 12; break;
    case 'g': base_pitch_ = 15; break;
    case 0x0F: condensed_ = true; break;
    case 0x0E: wide_line_ = true; break;
    case 'W': wide_ = on(n); if (!wide_) wide_line_ = false; break;
    case 'E': emphasized_ = true; break;
    case 'F': emphasized_ = false; break;
    case 'G': double_strike_ = true; break;
    case 'H': double_strike_ = false; break;
    case '4': f.italic = true; break;
    case '5': f.italic = false; break;
    case '-': f.underline = on(n); break;
    case 'S': f.position = n == 0 || n == '0' ? script::superscript : script::subscript; break;
    case 'T': f.position = script::normal; break;
    case '!':  // master select: one byte for pitch and style
      base_pitch_ = n & 0x01 ? 12 : 10;
      condensed_ = n & 0x04;
      emphasized_ = n & 0x08;
      double_strike_ = n & 0x10;
      wide_ = n & 0x20;
      f.italic = n & 0x40;
      f.underline = n & 0x80;
      break;
    case 'l': head_.set_left_margin(n); break;
    case '0': head_.line_spacing = 90; break;
    case '2': head_.line_spacing = 120; break;
    case '3': head_.line_spacing = 4 * n; break;
    case '$': head_.move_to((n + 256.0 * at(seq_, 3)) * 12); break;  // 1/60 inch from the margin
    default: break;  // ESC x (draft or letter quality) and the rest change nothing on paper
  }
  update_font();
}

std::vector<page> escp_interpreter::finish() {
  seq_.clear();
  auto pages = head_.finish();
  reset();
  return pages;
}

std::vector<page> interpret_escp(std::string_view bytes, charset set) {
  escp_interpreter e(set);
  e.feed(bytes);
  return e.finish();
}

}  // namespace paper
