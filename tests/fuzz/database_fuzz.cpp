// The database file: record count, records of the mask's length. The first
// two bytes of the input give the record length (1 to 2004), the rest is
// the file; every record read must be the bytes the file holds there.
#include <algorithm>
#include <cstring>

#include "fuzz_support.h"
#include "voqdata/database_file.h"
#include "voqdata/mask_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = (fuzz::private_dir() / "DBASE0.DAT").string();
  fuzz::input in{data, size};
  const std::size_t record_length = 1 + in.take_u16() % max_record_bytes;
  const std::string_view file = in.rest();
  fuzz::write_file(name, file);

  voq_database db;
  int error_number = 0;
  const int result = open_database_file(name, record_length, db, error_number);
  if (result != database_ok) {
    FUZZ_CHECK(result == database_too_short);
    FUZZ_CHECK(file.size() < 2 ||
               file.size() < 2 + (static_cast<unsigned char>(file[0]) | static_cast<unsigned char>(file[1]) << 8) *
                                     record_length);
    return 0;
  }
  const long count = static_cast<unsigned char>(file[0]) | static_cast<unsigned char>(file[1]) << 8;
  FUZZ_CHECK(db.record_count == count);
  auto check = [&](long k) {
    std::string_view record;
    FUZZ_CHECK(read_database_record(db, k, record, error_number) == database_ok);
    FUZZ_CHECK(record == file.substr(2 + static_cast<std::size_t>(k) * record_length, record_length));
    FUZZ_CHECK(record_is_valid(record) == (static_cast<unsigned char>(record.back()) == record_end_mark));
    // A field anywhere in the record, ended at its first NUL.
    const std::size_t offset = static_cast<std::size_t>(k) % record_length;
    const std::string_view value = record_field_value(record, offset, 12);
    FUZZ_CHECK(value.size() <= 12 && offset + value.size() <= record.size());
    FUZZ_CHECK(value.find('\0') == std::string_view::npos);
  };
  for (long k = 0; k < count; ++k) check(k);
  // Backwards as well, and past both ends.
  for (long k = count - 1; k >= 0; k -= 7) check(k);
  std::string_view record;
  FUZZ_CHECK(read_database_record(db, count, record, error_number) == database_read_error);
  FUZZ_CHECK(read_database_record(db, -1, record, error_number) == database_read_error);
  close_database_file(db);
  return 0;
}
