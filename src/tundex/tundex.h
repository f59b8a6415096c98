// TUNDEX: one VOQ database (mask file + database file) to a dBASE III data
// file and, when asked, an index file on the first field.
#pragma once

#include <string>
#include <vector>

#include "dbase/dbf_file.h"
#include "voqdata/mask_reader.h"

// Exit codes.
enum tundex_exit : int {
  tundex_done = 0,          // exported; also the usage text and too few arguments
  tundex_bad_input = 1,     // "/?", a bad or missing mask or database file
  tundex_no_memory = 2,     // after the out-of-memory alert
  tundex_write_failed = 3,  // the dBASE files could not be written completely
};

// How a mask field goes into the dBASE file.
struct export_field {
  dbf_field dbase;         // name, type, length, decimals
  int voq_type = 0;        // the mask's type code
  std::size_t offset = 0;  // of the value in a VOQ record
  std::size_t length = 0;
};

// The dBASE field list for a mask, with valid, distinct names.
std::vector<export_field> build_export_fields(const voq_mask& mask);

// The index on field 0: expression, key type 'C' or 'N', key length.
struct index_key {
  std::string expression;
  char type = 'C';
  int length = 0;
};
index_key index_key_for(const export_field& field0);

// The export proper (after the command line and the mask): writes the
// messages of its failures and returns the exit code.
int export_database(const voq_mask& mask, const std::string& database_name, const std::string& dbase_name,
                    const std::string& index_name);

// The whole program.
int tundex_main(const std::vector<std::string>& arguments);
