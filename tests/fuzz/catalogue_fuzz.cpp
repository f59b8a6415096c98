// The variable catalogue (FORMGEN.CNF).
#include "olbrix_support.h"
#include "printing/form_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  fuzz::write_file(formgen_config_file, data, size);
  // Taken before the table is reserved, so the last check shows that reading and freeing give back
  // every byte.
  const long free_before = memory_free();
  FUZZ_CHECK(reserve_memory_for_formgen_vars() == 0);
  FUZZ_CHECK(read_formgen_vars() == 0);
  FUZZ_CHECK(files_open == 0);
  FUZZ_CHECK(formgen_vars.size() == static_cast<size_t>(max_formgen_vars));
  for (const formgen_var& v : formgen_vars) {
    FUZZ_CHECK(v.name.size() <= max_var_name_length && v.comment.size() <= max_var_comment_length);
    // Names are in upper case, with Ä, Ö and Ü in the DOS code page. The type must be unsigned, or
    // these bytes could be negative and pass as below 'Z'.
    for (unsigned char c : v.name) FUZZ_CHECK(c <= 'Z' || c == 0x8E || c == 0x99 || c == 0x9A);
  }
  free_memory_for_formgen_vars();
  FUZZ_CHECK(memory_free() == free_before);
  return 0;
}
