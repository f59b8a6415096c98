// The test data file (FGPRTEST.DAT) of the test print, printed with the
// demo invoice.
#include "formgen/batch_print.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  fuzz::write_file("FGPRTEST.DAT", data, size);
  const long free_before = memory_free();
  const int result = batch_test_print("RECHNUNG.FGN", "FUZZDRUK.TXT");
  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK(files_open == 0);
  FUZZ_CHECK(memory_free() == free_before);
  return 0;
}
