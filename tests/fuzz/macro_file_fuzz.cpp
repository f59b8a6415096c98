// A .MAC file checked before it is played: what the check lets through
// plays to its end, every key taken from a line of the file.
#include "macros/keyboard_macros.h"
#include "olbrix_support.h"
#include "screen/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  fuzz::write_file("FUZZ.MAC", data, size);
  if (!key_file_is_playable("FUZZ.MAC")) return 0;
  key_filename = "FUZZ.MAC";
  key_play = 1;
  FUZZ_CHECK(open_key_file(1) == 0);
  std::size_t keys = 0;
  while (key_play) {
    getkey();
    FUZZ_CHECK(++keys <= size + 1);
  }
  close_key_file();
  FUZZ_CHECK(files_open == 0);
  return 0;
}
