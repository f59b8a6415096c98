// The single-booking file: fifteen lines of at most 78 characters.
#include "fuzz_support.h"
#include "voqdata/booking_files.h"

// Writes the input to a file and reads it back as a single-booking file. After success no bad line
// is reported and the lines are short and free of line ends. After failure the bad line lies
// between 1 and single_booking_lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = (fuzz::private_dir() / "EINZBUCH.DAT").string();
  fuzz::write_file(name, data, size);
  std::array<std::string, single_booking_lines> lines;
  int bad_line = 0, error_number = 0;
  const int result = read_single_booking_file(name, lines, bad_line, error_number);
  if (result == single_ok) {
    FUZZ_CHECK(bad_line == 0);
    for (const std::string& l : lines)
      FUZZ_CHECK(l.size() <= max_single_booking_line && l.find_first_of("\r\n") == std::string::npos);
  } else {
    FUZZ_CHECK(result == single_too_few_lines || result == single_line_too_long);
    FUZZ_CHECK(bad_line >= 1 && bad_line <= single_booking_lines);
  }
  return 0;
}
