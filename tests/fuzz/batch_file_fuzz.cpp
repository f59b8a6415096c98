// MERVIL's batch file (.DBF) as /SINGLE, /DELETE and /ZE find it: the header
// another program wrote, the batch layout, the number lookup and what the
// undo of an in-place change remembers. Putting back what was remembered,
// with nothing changed in between, must leave every byte as it was.
#include <fstream>
#include <iterator>

#include "dbase/dbase.h"
#include "dbase/dbf_number_lookup.h"
#include "dbase/dbf_undo.h"
#include "fuzz_support.h"
#include "mervil/mervil.h"

namespace {

std::string file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = (fuzz::private_dir() / "BATCH.DBF").string();
  fuzz::write_file(name, data, size);
  db_init(4);
  const std::string_view file(reinterpret_cast<const char*>(data), size);

  // The number to look up: that of the first record, when there is one.
  double wanted = 0;
  int handle = -1;
  if (dbf_open(name, dbf_read_write, handle) == db_ok) {
    batch_plan plan;
    std::string fault;
    if (make_batch_plan(handle, plan, fault)) {
      std::span<char> record;
      FUZZ_CHECK(dbf_record_span(handle, record) == db_ok);
      for (const batch_slot& s : plan) FUZZ_CHECK(s.offset >= 1 && s.offset + s.length <= record.size());
    } else {
      FUZZ_CHECK(!fault.empty());
    }
    if (dbf_field_count(handle) > 1 && dbf_record_count(handle) > 0 && dbf_go(handle, 1) == db_ok &&
        dbf_get_double(handle, 1, wanted) != db_ok)
      wanted = 0;
    FUZZ_CHECK(dbf_close(handle) == db_ok);
  }

  long found = -1;
  if (dbf_find_number(name, 1, wanted, found) == db_ok) {
    FUZZ_CHECK(found >= 0);
    if (found > 0 && dbf_open(name, dbf_read_only, handle) == db_ok) {
      // The record found holds the number, as the record-by-record routines read it.
      FUZZ_CHECK(found <= dbf_record_count(handle));
      double value = 0;
      if (dbf_go(handle, found) == db_ok && dbf_get_double(handle, 1, value) == db_ok)
        FUZZ_CHECK(value == wanted);
      dbf_close(handle);
    }
  }

  for (const long recno : {0L, found > 0 ? found : 1L}) {
    dbf_change_undo undo;
    if (dbf_remember_for_undo(name, recno, undo) != db_ok) {
      FUZZ_CHECK(undo.length == -1);
      continue;
    }
    FUZZ_CHECK(undo.length == static_cast<long long>(size));
    FUZZ_CHECK(undo.header == file.substr(0, undo.header.size()));
    FUZZ_CHECK(undo.tail.empty() || undo.tail == file.substr(static_cast<std::size_t>(undo.tail_at)));
    FUZZ_CHECK(undo.record.empty() ||
               undo.record == file.substr(static_cast<std::size_t>(undo.record_at), undo.record.size()));
    FUZZ_CHECK(dbf_undo_change(undo) == db_ok);
    FUZZ_CHECK(file_bytes(name) == file);
  }
  return 0;
}
