// The message-box line of a key file ("F<file>@<ms>") and the file it shows.
// The input: the line up to the first line feed, then the file BOX.TXT.
#include "macros/keyboard_macros.h"
#include "olbrix_support.h"
#include "screen/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\n');
  const std::string line(input.substr(0, end));
  const std::string_view box = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  // Files of the installation only: a device name would be read for ever.
  if (line.find('/') != std::string::npos) return 0;
  fuzz::write_file("BOX.TXT", box);
  // Enter closes the box at its first look at the keyboard.
  headless_push_bytes("\r");
  FUZZ_CHECK(makro_message_box(line) == 0);
  FUZZ_CHECK(macro_breaked == 0);
  FUZZ_CHECK(files_open == 0);
  return 0;
}
