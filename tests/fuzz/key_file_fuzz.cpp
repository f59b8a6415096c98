// A key file played back: every entry a key value, or a message line.
#include "olbrix_support.h"
#include "screen/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  fuzz::write_file("PLAY.KEY", data, size);
  key_filename = "PLAY.KEY";
  key_play = 1;
  FUZZ_CHECK(open_key_file(1) == 0);
  // Every key takes at least one line of the file.
  std::size_t keys = 0;
  while (key_play) {
    getkey();
    FUZZ_CHECK(++keys <= size + 1);
  }
  FUZZ_CHECK(keyfile == nullptr);
  close_key_file();
  FUZZ_CHECK(files_open == 0);
  return 0;
}
