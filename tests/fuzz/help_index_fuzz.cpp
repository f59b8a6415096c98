// MELDUNG\HELPIND.DTS: the help index (a count, then a title and a help
// number a line). Enter picks the first entry, whose number goes to the
// help viewer.
#include "alerts/help.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  fuzz::write_file("MELDUNG/HELPIND.DTS", data, size);
  headless_push_bytes("\r");
  const int result = show_help_index();
  FUZZ_CHECK(result == 0 || result == -1);
  if (result == 0) FUZZ_CHECK(headless.children.size() == 1);
  FUZZ_CHECK(files_open == 0);
  return 0;
}
