// COMMAND.HLP: the command-line help, printed entry by entry with its page
// breaks (not on a terminal here, so nothing waits for a key).
#include <unistd.h>

#include "alerts/help.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    // The help goes to standard output, which the fuzzer does not need.
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
    return true;
  }();
  (void)quiet;
  fuzz::olbrix_fresh(false);
  fuzz::write_file("COMMAND.HLP", data, size);
  FUZZ_CHECK(show_help() == 0);
  FUZZ_CHECK(files_open == 0);
  return 0;
}
