// The address mask as OLBRIX reads it for the test print.
#include "dialogs/address_mask.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  fuzz::write_file(adress_mask_data_name, data, size);
  const int version = read_mask_data_and_print_mask(0, 100);
  FUZZ_CHECK(version >= -1 && version <= 3);
  // Checked before the version, so a refused mask must have closed its file as well.
  FUZZ_CHECK(files_open == 0);
  // A refused file promises nothing about the field table, so the checks below apply to accepted
  // masks only.
  if (version < 0) return 0;
  FUZZ_CHECK(max_fields_in_mask >= 0 && max_fields_in_mask <= max_mask_field_table);
  for (int k = 0; k < max_fields_in_mask; ++k) {
    const mask_field& f = SMGEN_fields[static_cast<size_t>(k)];
    // Strictly less: each size leaves room for one character more than the text.
    FUZZ_CHECK(f.name.size() < mask_field_name_size && f.value.size() < mask_field_value_size);
    FUZZ_CHECK(f.pattern.size() <= 24 && f.extra_text.size() <= 70 && f.extra_short_text.size() <= 19);
  }
  return 0;
}
