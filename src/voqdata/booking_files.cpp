#include "voqdata/booking_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/ascii_text.h"
#include "common/host_path.h"
#include "common/short_decimal.h"
#include "common/string_helpers.h"
#include "voqdata/voq_values.h"

namespace {

constexpr std::size_t read_piece = 64 * 1024;
constexpr char dos_end_of_file = 0x1A;

// Up to 15 digits a number text is an integer and a power of ten, both
// exact, divided once: the correctly rounded result, as from_chars gives it.
const double exact_powers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A plain number token from `p` up to the "@" that must end it; `p` moves behind the "@".
bool plain_token(const char*& p, const char* end, plain_number& n) {
  const char* q = p;
  n.negative = false;
  if (q < end && (*q == '+' || *q == '-')) n.negative = *q++ == '-';
  uint64_t mantissa = 0;
  const char* const whole = q;
  while (q < end && is_decimal_digit(*q)) mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
  n.whole = std::string_view(whole, static_cast<std::size_t>(q - whole));
  const char* fraction = q;
  if (q < end && *q == '.') {
    fraction = ++q;
    while (q < end && is_decimal_digit(*q)) mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
  }
  n.fraction = std::string_view(fraction, static_cast<std::size_t>(q - fraction));
  const std::size_t digits = n.whole.size() + n.fraction.size();
  if (digits == 0 || digits > 15 || q == end || *q != '@') return false;
  n.digits = mantissa;
  const double value = static_cast<double>(mantissa) / exact_powers[n.fraction.size()];
  n.value = n.negative ? -value : value;
  p = q + 1;
  return true;
}

// read(2) of up to `count` bytes, repeated after EINTR. The byte count, or -1.
ssize_t read_some(int fd, char* to, std::size_t count) {
  for (;;) {
    const ssize_t n = ::read(fd, to, count);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

int open_booking_file(const std::string& name, booking_file& file, int& error_number) {
  error_number = 0;
  close_booking_file(file);
  file.fd = ::open(host_path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) {
    error_number = errno;
    return booking_cannot_open;
  }
  // Room for a whole piece behind the rest of a line that did not fit.
  file.capacity = read_piece + max_booking_line + 2;
  file.buffer.reset(new (std::nothrow) char[file.capacity]);
  if (!file.buffer) {
    close_booking_file(file);
    error_number = ENOMEM;
    return booking_cannot_open;
  }
  file.start = file.end = 0;
  file.at_end = false;
  file.line_number = 0;
  return booking_ok;
}

int read_booking_line(booking_file& file, std::string_view& line, int& error_number) {
  line = {};
  error_number = 0;
  if (file.fd < 0) return booking_end;
  char* const data = file.buffer.get();
  for (;;) {
    const char* const from = data + file.start;
    const std::size_t available = file.end - file.start;
    const void* lf = std::memchr(from, '\n', available);
    std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : available;
    if (lf != nullptr || file.at_end) {
      if (!lf && available == 0) return booking_end;
      ++file.line_number;
      file.start += length + (lf ? 1 : 0);
      // CR LF is one line end; a CR at the very end of the file is one too.
      if (length > 0 && from[length - 1] == '\r') --length;
      if (length > max_booking_line) return booking_line_too_long;
      line = std::string_view(from, length);
      return booking_ok;
    }
    // A line longer than the limit is known before its end arrives.
    if (available > max_booking_line + 1) {
      ++file.line_number;
      return booking_line_too_long;
    }
    if (file.start > 0) {
      std::memmove(data, from, available);
      file.start = 0;
      file.end = available;
    }
    const ssize_t n = read_some(file.fd, data + file.end, file.capacity - file.end);
    if (n < 0) {
      error_number = errno;
      return booking_read_error;
    }
    if (n == 0) {
      file.at_end = true;
      continue;
    }
    // DOS text mode: the file ends at a Ctrl-Z.
    const void* eof = std::memchr(data + file.end, dos_end_of_file, static_cast<std::size_t>(n));
    if (eof != nullptr) {
      file.end = static_cast<std::size_t>(static_cast<const char*>(eof) - data);
      file.at_end = true;
    } else {
      file.end += static_cast<std::size_t>(n);
    }
  }
}

namespace {

// The first '@' or line feed from p on, or end; 16 bytes at a time (the
// lines are short: a call of memchr would cost more).
const char* next_at_sign_or_line_end(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i at_signs = _mm_set1_epi8('@'), line_feeds = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, at_signs), _mm_cmpeq_epi8(v, line_feeds)));
    if (hits != 0) return p + __builtin_ctz(hits);
  }
#endif
  while (p < end && *p != '@' && *p != '\n') ++p;
  return p;
}

// The first line feed from p on, or end; as above.
const char* next_line_feed(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i line_feeds = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), line_feeds));
    if (hits != 0) return p + __builtin_ctz(hits);
  }
#endif
  while (p < end && *p != '\n') ++p;
  return p;
}

}  // namespace

int read_booking_line_ending_in(booking_file& file, char digit, std::string_view& line, int& error_number) {
  if (file.fd >= 0) {
    const char* const data = file.buffer.get();
    const char* p = data + file.start;
    const char* const end = data + file.end;
    for (;;) {
      // The token ends at the first '@'; a line that begins with one, has
      // none or ends in the buffer's end goes the usual way.
      const char* const at = next_at_sign_or_line_end(p, end);
      if (at == end || *at != '@' || at == p || !is_decimal_digit(at[-1]) || at[-1] == digit) break;
      const char* const line_end = next_line_feed(at, end);
      if (line_end == end) break;
      std::size_t length = static_cast<std::size_t>(line_end - p);
      if (length > 0 && line_end[-1] == '\r') --length;
      if (length > max_booking_line) break;
      ++file.line_number;
      p = line_end + 1;
      file.start = static_cast<std::size_t>(p - data);
    }
  }
  return read_booking_line(file, line, error_number);
}

void close_booking_file(booking_file& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  file.buffer.reset();
  file.start = file.end = 0;
}

int split_booking_line(std::string_view line, std::array<std::string_view, 6>& tokens) {
  tokens.fill({});
  // One pass over the characters: tokens are short, a search per token costs more.
  int count = 0;
  const char* p = line.data();
  const char* const end = p + line.size();
  while (count < 6) {
    while (p < end && *p == '@') ++p;
    if (p == end) break;
    const char* start = p;
    while (p < end && *p != '@') ++p;
    tokens[static_cast<std::size_t>(count++)] = std::string_view(start, static_cast<std::size_t>(p - start));
  }
  return count;
}

void keep_digits(std::string_view text, std::string& digits) {
  digits.clear();
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
}

double number_text_value(std::string_view text) {
  // Up to 15 digits exactly, at a fraction of the cost; everything else the general way.
  double value = 0;
  if (short_decimal_value(text, value)) return value;
  return voq_decimal_value(text);
}

double digits_value(std::string_view digits) { return digits.empty() ? 0 : number_text_value(digits); }

bool parse_booking_line(std::string_view line, booking& b) {
  std::array<std::string_view, 6> tokens;
  if (split_booking_line(line, tokens) == 0) return false;
  keep_digits(tokens[0], b.number_digits);
  b.number = digits_value(b.number_digits);
  b.account_offset = voq_whole_number(tokens[1]);
  b.date = tokens[2];
  b.net_text = voq_decimal_text(tokens[3]);
  b.net_amount = b.net_text.empty() ? 0 : number_text_value(b.net_text);
  b.rate_text = voq_decimal_text(tokens[4]);
  b.tax_rate = b.rate_text.empty() ? 0 : number_text_value(b.rate_text);
  b.text = tokens[5];
  return true;
}

bool parse_usual_booking_line(std::string_view line, usual_booking& b) {
  if (line.size() > max_booking_line) return false;
  char* const copy = b.line;
  std::memcpy(copy, line.data(), line.size());
  const char* p = copy;
  const char* const end = p + line.size();
  // Token 1: anything but "@"; only its digits count.
  if (p == end || *p == '@') return false;
  char* const number_digits = b.digits;
  std::size_t digits = 0;
  for (; p < end && *p != '@'; ++p)
    if (is_decimal_digit(*p)) number_digits[digits++] = *p;
  b.number_size = digits;
  if (p == end) return false;
  ++p;
  // Token 2: digits only, few enough for a long.
  const char* const offset = p;
  long n = 0;
  while (p < end && is_decimal_digit(*p) && p - offset < 10) n = n * 10 + (*p++ - '0');
  if (p == offset || p - offset > 9 || p == end || *p != '@') return false;
  b.account_offset = n;
  ++p;
  // Token 3: the date, checked by the caller.
  if (end - p < 9 || p[8] != '@') return false;
  for (int k = 0; k < 8; ++k)
    if (p[k] == '@') return false;
  b.date = std::string_view(p, 8);
  p += 9;
  if (!plain_token(p, end, b.net) || !plain_token(p, end, b.rate)) return false;
  // Token 6 up to the next "@" or the end of the line.
  if (p == end || *p == '@') return false;
  const void* at = std::memchr(p, '@', static_cast<std::size_t>(end - p));
  b.text = std::string_view(p, static_cast<std::size_t>((at ? static_cast<const char*>(at) : end) - p));
  return true;
}

int read_single_booking_file(const std::string& name, std::array<std::string, single_booking_lines>& lines,
                             int& bad_line, int& error_number) {
  bad_line = 0;
  error_number = 0;
  for (std::string& l : lines) l.clear();
  const int fd = ::open(host_path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_number = errno;
    return single_cannot_open;
  }
  // Fifteen lines of at most 80 bytes: one read is enough, the rest is not needed.
  std::string text;
  char piece[4096];
  bool ended = false;
  while (!ended && text.size() < 16 * 1024) {
    const ssize_t n = read_some(fd, piece, sizeof piece);
    if (n < 0) {
      error_number = errno;
      ::close(fd);
      return single_read_error;
    }
    if (n == 0) break;
    std::string_view got(piece, static_cast<std::size_t>(n));
    const std::size_t eof = got.find(dos_end_of_file);
    if (eof != std::string_view::npos) {
      got = got.substr(0, eof);
      ended = true;
    }
    text.append(got);
  }
  ::close(fd);

  std::size_t at = 0;
  for (int k = 0; k < single_booking_lines; ++k) {
    if (at >= text.size()) {
      bad_line = k + 1;
      return single_too_few_lines;
    }
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(at, lf - at);
    at = lf + 1;
    kill_control_chars(line);
    if (line.size() > max_single_booking_line) {
      bad_line = k + 1;
      return single_line_too_long;
    }
    lines[static_cast<std::size_t>(k)] = std::move(line);
  }
  return single_ok;
}
