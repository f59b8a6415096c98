// The two files VOQ hands to MERVIL: the booking file (one booking per line,
// tokens separated by "@") and the single-booking file (one prepared batch
// record of fifteen lines). Text is code page 437, lines end with CR LF (LF
// alone is read as well).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// ---------------------------------------------------------------- booking file

// A booking line holds at most 254 characters with its line end (CR LF read
// as one LF), so 253 before it.
constexpr std::size_t max_booking_line = 253;

// The booking file, read in large pieces.
struct booking_file {
  int fd = -1;
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::size_t start = 0, end = 0;  // unread bytes of the buffer
  bool at_end = false;             // nothing more to read from the file
  long line_number = 0;            // of the line returned last, from 1
};

enum booking_result : int {
  booking_ok = 0,
  booking_end = 1,             // no more lines
  booking_cannot_open = -1,    // errno in error_number
  booking_read_error = -2,     // errno in error_number
  booking_line_too_long = -3,  // line line_number is longer than max_booking_line
};

int open_booking_file(const std::string& name, booking_file& file, int& error_number);
// The next line without its line end; valid until the next read. A Ctrl-Z
// ends the file, as DOS text mode reads it.
int read_booking_line(booking_file& file, std::string_view& line, int& error_number);
// As read_booking_line, passing over (and counting) the lines whose first
// token ends in a digit other than `digit`: looking for one booking number,
// the lines of numbers that end otherwise need not be handed out. Lines it
// cannot tell so quickly are handed out as they are.
int read_booking_line_ending_in(booking_file& file, char digit, std::string_view& line, int& error_number);

void close_booking_file(booking_file& file);

// The first six tokens of a line: split at every "@", empty tokens skipped.
// Missing tokens are empty. Returns the number of tokens found (at most 6).
int split_booking_line(std::string_view line, std::array<std::string_view, 6>& tokens);

// Only the decimal digits of a text, in order ("RE-1234" gives "1234").
void keep_digits(std::string_view text, std::string& digits);

// One booking as MERVIL reads it. The views point into the line.
struct booking {
  std::string number_digits;   // token 1: its digits
  double number = 0;           // their value (0 without digits)
  long account_offset = 0;     // token 2
  std::string_view date;       // token 3, DD.MM.YY
  double net_amount = 0;       // token 4, as written (MERVIL books it negated)
  std::string_view net_text;   // its number text, empty for none
  double tax_rate = 0;         // token 5
  std::string_view rate_text;  // its number text, empty for none
  std::string_view text;       // token 6
};

// Splits and reads a line. False when the line has no token at all (an
// empty line is no booking).
bool parse_booking_line(std::string_view line, booking& b);

// A number token of the usual form: [sign] digits [. digits], at most 15
// digits, nothing after them.
struct plain_number {
  bool negative = false;
  std::string_view whole, fraction;  // the digits before and after the point
  uint64_t digits = 0;               // all of them as one whole number
  double value = 0;                  // as number_text_value reads the token
};

// A booking line of the usual form, taken apart in one pass: six non-empty
// tokens, each but the last ended by one "@"; token 2 digits only (at most
// 9), token 3 eight characters, tokens 4 and 5 plain numbers. What it gives
// is what parse_booking_line gives for the line. The views point into a
// copy of the line held here (the digits of token 1 into one of their own),
// and behind the start of each at least usual_read_ahead bytes can be read,
// so that they can be copied in pieces of fixed size.
constexpr std::size_t usual_read_ahead = 32;
struct usual_booking {
  char line[max_booking_line + usual_read_ahead];
  char digits[max_booking_line + usual_read_ahead];
  std::size_t number_size = 0;  // token 1: the number of its digits
  long account_offset = 0;
  std::string_view date;
  plain_number net, rate;
  std::string_view text;  // token 6

  // Token 1: its digits.
  const char* number_digits() const { return digits; }
};

// False for any other line; parse_booking_line takes those.
bool parse_usual_booking_line(std::string_view line, usual_booking& b);

// A number text as voq_decimal_text gives it ([sign] digits [. digits]
// [exponent]) read as a double, the same value as voq_decimal_value.
double number_text_value(std::string_view text);
// The digits read as a number (0 for none).
double digits_value(std::string_view digits);

// ---------------------------------------------------------------- single-booking file

constexpr int single_booking_lines = 15;
// Each line holds at most 78 characters before its line end.
constexpr std::size_t max_single_booking_line = 78;

enum single_booking_result : int {
  single_ok = 0,
  single_cannot_open = -1,    // errno in error_number
  single_read_error = -2,     // errno in error_number
  single_too_few_lines = -3,  // the file ends after bad_line - 1 lines
  single_line_too_long = -4,  // line bad_line is longer than 78 characters
};

// The fifteen lines, each cut at its first CR or LF (kill_control_chars).
// Lines after the fifteenth are not read.
int read_single_booking_file(const std::string& name, std::array<std::string, single_booking_lines>& lines,
                             int& bad_line, int& error_number);
