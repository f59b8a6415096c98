// TUNDEX's record conversion: a field list as TUNDEX makes it from a mask,
// then VOQ records, each turned into a dBASE record the quick way and the
// general way. The two must give the same bytes and refuse the same field.
// The input: a byte for the number of fields (1 to 16), two for each field
// (mask type, length 1 to 255), the rest the records.
#include <algorithm>
#include <cstring>

#include "dbase/dbase.h"
#include "fuzz_support.h"
#include "tundex/tundex.h"
#include "tundex/tundex_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::input in{data, size};
  const std::string_view head = in.take(1);
  if (head.empty()) return 0;
  voq_mask mask;
  mask.record_length = 1;
  for (int n = static_cast<unsigned char>(head[0]) % 16 + 1; n > 0; --n) {
    const std::string_view type_and_length = in.take(2);
    if (type_and_length.size() < 2) return 0;
    voq_field f;
    f.name = "F" + std::to_string(mask.fields.size());
    f.type = static_cast<unsigned char>(type_and_length[0]) % 8;
    f.length = static_cast<unsigned char>(type_and_length[1]) % 255 + 1;
    mask.record_length += f.length;
    mask.fields.push_back(f);
  }
  const std::vector<export_field> fields = build_export_fields(mask);
  std::vector<dbf_field> dbase_fields;
  for (const export_field& f : fields) dbase_fields.push_back(f.dbase);
  // TUNDEX makes no file for a list that dBASE III does not allow.
  if (dbf_check_fields(dbase_fields) != db_ok) return 0;

  // The fields lie one after the other behind the deletion flag, as the data file has them.
  record_layout layout;
  layout.voq_length = static_cast<std::size_t>(mask.record_length);
  std::size_t offset = 1;
  for (const export_field& f : fields) {
    const auto length = static_cast<std::size_t>(f.dbase.length);
    layout.fields.push_back({f.offset, f.length, offset, length, f.dbase.type, f.dbase.decimals});
    offset += length;
  }
  layout.dbase_length = offset;
  check_record_layout(layout);
  FUZZ_CHECK(layout.quick);

  // Each record with bytes of no meaning behind it, as in the middle of a file.
  const std::string_view records = in.rest();
  std::string voq(layout.voq_length + record_slack, '\0');
  std::string quick(layout.dbase_length + record_slack, '#');
  std::string general(layout.dbase_length + record_slack, '#');
  for (std::size_t at = 0; at < records.size(); at += layout.voq_length) {
    const std::string_view record = records.substr(at, layout.voq_length + record_slack);
    std::fill(voq.begin(), voq.end(), '\x55');
    std::memcpy(voq.data(), record.data(), record.size());
    std::fill(quick.begin(), quick.end(), '#');
    std::fill(general.begin(), general.end(), '#');
    const int quick_bad = record_quick(layout, voq.data(), quick.data());
    const int general_bad = record_general(layout, voq.data(), general.data());
    FUZZ_CHECK(quick_bad == general_bad);
    FUZZ_CHECK(general_bad >= -1 && general_bad < static_cast<int>(layout.fields.size()));
    // Up to the field that does not fit, or the whole record.
    const std::size_t written =
        general_bad >= 0 ? layout.fields[static_cast<std::size_t>(general_bad)].offset : layout.dbase_length;
    FUZZ_CHECK(std::memcmp(quick.data(), general.data(), written) == 0);
    FUZZ_CHECK(general[0] == ' ');
  }
  return 0;
}
