// The mask file as TUNDEX and MERVIL read it: header, field list, limits.
#include "fuzz_support.h"
#include "voqdata/mask_format.h"
#include "voqdata/mask_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = (fuzz::private_dir() / "ADRESSEN.MSK").string();
  fuzz::write_file(name, data, size);
  voq_mask mask;
  int bad_field = 0;
  const int result = read_mask_fields(name, mask, bad_field);
  if (result == mask_ok) {
    FUZZ_CHECK(bad_field == -1);
    FUZZ_CHECK(!mask.fields.empty() && mask.fields.size() <= static_cast<size_t>(max_mask_fields));
    int length = 1;
    for (const voq_field& f : mask.fields) {
      FUZZ_CHECK(f.length >= 1 && f.length <= max_field_length);
      FUZZ_CHECK(f.name.size() <= static_cast<size_t>(voq_field_name_length));
      length += f.length;
    }
    FUZZ_CHECK(length == mask.record_length && length <= max_record_bytes);
  } else {
    FUZZ_CHECK(result < 0 && result >= mask_record_too_long);
    // The fields read up to the one refused, that one included.
    if (bad_field >= 0) FUZZ_CHECK(mask.fields.size() <= static_cast<size_t>(bad_field) + 1);
  }
  return 0;
}
