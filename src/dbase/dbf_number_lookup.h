// Looking a number up in a .DBF data file without the record-by-record
// routines: the file is read in pieces and the field compared in place.
#pragma once

#include <string>

// The first record, from record 1 on, whose field `field` (0-based) holds
// `value` as dbf_get_double reads it (a blank field is 0); a record marked
// deleted counts as well. `recno` is its number, 0 when no record holds the
// value. The file is opened read-only for the search and closed again; a
// record count larger than the file is a read failure. Sets db_status.
int dbf_find_number(const std::string& name, int field, double value, long& recno);
