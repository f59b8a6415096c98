// MAKROS.DAT: the macros put on Shift+F1 .. Shift+F9, read for the dialog
// and for playing one of them.
#include "macros/keyboard_macros.h"
#include "olbrix_support.h"
#include "screen/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  fuzz::write_file("MAKROS.DAT", data, size);
  std::array<std::string, 10> names;
  FUZZ_CHECK(read_makro_filenames(names) == 0);
  for (const std::string& n : names)
    FUZZ_CHECK(n.size() <= 39 && n.find_first_of("\r\n") == std::string::npos);
  // Shift+F1 plays what the first line names.
  play_keyboard_macro(key_shift_f1);
  for (int keys = 0; key_play && keys < 100000; ++keys) getkey();
  close_key_file();
  FUZZ_CHECK(files_open == 0);
  return 0;
}
