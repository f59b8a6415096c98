// The booking file MERVIL exports: its lines, and each line read both ways.
// Where the quick reader takes a line it must give what the general one gives.
#include <array>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "voqdata/booking_files.h"

namespace {

// Reads one line with the general parser, the splitter and the quick parser, and checks that they
// agree. The general parser must accept a line exactly when the splitter finds at least one token.
void compare(std::string_view line) {
  booking general;
  const bool any = parse_booking_line(line, general);
  std::array<std::string_view, 6> tokens;
  const int count = split_booking_line(line, tokens);
  FUZZ_CHECK(count >= 0 && count <= 6 && any == (count > 0));
  for (int i = 0; i < count; ++i) FUZZ_CHECK(!tokens[i].empty() && tokens[i].find('@') == std::string_view::npos);

  // Static, so it still holds the previous line's values; a field the quick parser forgot to set
  // would show up as a difference below.
  static usual_booking usual;
  // Refusing a line is allowed, as the quick parser takes only some of those the general one
  // reads.
  if (!parse_usual_booking_line(line, usual)) return;
  FUZZ_CHECK(any && count == 6);
  FUZZ_CHECK(std::string(usual.number_digits(), usual.number_size) == general.number_digits);
  FUZZ_CHECK(usual.account_offset == general.account_offset);
  FUZZ_CHECK(usual.date == general.date);
  FUZZ_CHECK(usual.net.value == general.net_amount);
  FUZZ_CHECK(usual.rate.value == general.tax_rate);
  FUZZ_CHECK(usual.text == general.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = (fuzz::private_dir() / "BUCHUNG.DAT").string();
  fuzz::write_file(name, data, size);
  booking_file file;
  int error_number = 0;
  FUZZ_CHECK(open_booking_file(name, file, error_number) == booking_ok);
  long lines = 0;
  std::vector<std::string> read_lines;
  int stop = booking_end;
  for (;;) {
    std::string_view line;
    const int result = read_booking_line(file, line, error_number);
    if (result == booking_end) break;
    // A file of n bytes has at most n line ends and one last line without any, so more than n + 1
    // lines means the reader is not moving on.
    FUZZ_CHECK(++lines <= static_cast<long>(size) + 1);
    if (result == booking_line_too_long) {
      stop = result;
      break;
    }
    FUZZ_CHECK(result == booking_ok);
    FUZZ_CHECK(line.size() <= max_booking_line && line.find('\n') == std::string_view::npos);
    FUZZ_CHECK(file.line_number == lines);
    // Stored as a copy, because the second reading needs the text after this file is closed.
    read_lines.emplace_back(line);
    compare(line);
  }
  const long stop_line = file.line_number;
  close_booking_file(file);

  // Passing over the lines of numbers that end in another digit: every
  // other line is handed out as read above, and the reading stops alike.
  const char digit = static_cast<char>('0' + (size > 0 ? data[0] % 10 : 0));
  FUZZ_CHECK(open_booking_file(name, file, error_number) == booking_ok);
  long next = 1;
  int result = booking_ok;
  for (;;) {
    std::string_view line;
    result = read_booking_line_ending_in(file, digit, line, error_number);
    for (; result == booking_ok && next < file.line_number; ++next) {
      const std::string& passed = read_lines[static_cast<std::size_t>(next - 1)];
      const std::size_t at = passed.find('@');
      FUZZ_CHECK(at != std::string::npos && at > 0 && passed[at - 1] >= '0' && passed[at - 1] <= '9' &&
                 passed[at - 1] != digit);
    }
    if (result != booking_ok) break;
    FUZZ_CHECK(next == file.line_number && line == read_lines[static_cast<std::size_t>(next - 1)]);
    ++next;
  }
  // Skipping must not change the end: the same result, at the same line number, whether the file
  // ran out or a line was too long.
  FUZZ_CHECK(result == stop);
  FUZZ_CHECK(file.line_number == stop_line);
  close_booking_file(file);
  return 0;
}
