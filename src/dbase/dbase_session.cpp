// The start and end of a session with the dBASE layer. Kept apart from
// dbase_state.cpp: these close the files of dbf_file.cpp and ndx_file.cpp,
// which in turn record their results in dbase_state.cpp.
#include "dbase/dbase.h"
#include "dbase/dbase_internal.h"

int db_init(int max_files) {
  dbase_internal::close_all_dbf();
  dbase_internal::close_all_ndx();
  dbase_internal::limit_file_slots(max_files);
  return dbase_internal::succeed();
}

void db_exit() {
  dbase_internal::close_all_dbf();
  dbase_internal::close_all_ndx();
  dbase_internal::clear_file_slots();
}
