// The defaults file of the installation (VOQ.DFT).
#include "olbrix_support.h"

// With false, olbrix_fresh leaves out its own read of the defaults, so the call below is the only
// one, and it must return 0 whatever the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  fuzz::write_file(defaults, data, size);
  FUZZ_CHECK(read_formgen_defaults() == 0);
  FUZZ_CHECK(files_open == 0);
  for (const std::string* value :
       {&editor_name, &command_interpreter, &pay_condition_file, &font_file, &adress_mask_data_name})
    FUZZ_CHECK(value->size() <= 39 && value->find_first_of("\r\n") == std::string::npos);
  return 0;
}
