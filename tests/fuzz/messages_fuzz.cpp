// The text files of the message directory: the messages, the form
// generator's messages and the window titles, each read from the input.
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  init_language();
  for (const char* name : {"MELDUNG/MESSAGES.DTS", "MELDUNG/FORMGEN.DTS", "MELDUNG/hlines.dts"})
    fuzz::write_file(name, data, size);
  init_messages();
  init_formgen_messages();
  init_headlines();
  FUZZ_CHECK(files_open == 0);
  FUZZ_CHECK(max_loaded_messages >= 0 && max_loaded_hlines >= 0);
  for (int n = 0; n <= static_cast<int>(message.size()); ++n) {
    FUZZ_CHECK(get_message(n).size() <= 159);
    FUZZ_CHECK(get_formgen_message(n).size() <= 99);
  }
  for (int n = 0; n <= static_cast<int>(window_headline.size()); ++n) FUZZ_CHECK(get_headline(n).size() <= 49);
  return 0;
}
