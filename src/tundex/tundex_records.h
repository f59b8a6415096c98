// TUNDEX's records: a VOQ record turned into a dBASE record, field by field
// at the places the data file gives, and the index key read back from it.
//
// Two ways give the same bytes: the general one reads each value as the
// readers of voqdata/ do and formats it through the dBASE layer; the quick
// one splits the record and formats the usual values (text, plain decimal
// numbers, dates DD.MM.YY) itself in one pass, and hands every other value
// to the general one. The export takes the quick one; tests compare both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Where a field lies in either record and how it is written.
struct record_field {
  std::size_t voq_offset = 0, voq_length = 0;  // the value in a VOQ record
  std::size_t offset = 0, length = 0;          // the field in the dBASE record (flag byte first)
  char type = 'C';                             // the dBASE type
  int decimals = 0;
};

// A step of the quick way: a run of text fields that lie one after the
// other in both records, or one field of another type, with what it needs
// of the field at hand.
struct record_step {
  std::size_t field = 0;  // the (first) field
  char type = 'C';        // of the field, 'C' for a run
  // Where it lies in either record and its length (a run: of all its
  // fields), the length of the VOQ value and the decimals of an N field.
  std::size_t voq_from = 0, out_from = 0, length = 0, voq_length = 0, decimals = 0;
  // A run: for each 16 bytes of it a word whose bit k is 0 where byte k
  // begins a field or lies behind the run.
  std::vector<uint16_t> inside;
};

struct record_layout {
  std::vector<record_field> fields;
  std::size_t voq_length = 0;    // of a VOQ record, with its end mark
  std::size_t dbase_length = 0;  // of a dBASE record, with its deletion flag
  // The quick way reads up to record_slack bytes beyond a VOQ record and
  // writes up to record_slack bytes beyond a dBASE record (later fields and
  // the next record write over them). False when the layout does not allow
  // it (a field outside the record); then both ways are the general one.
  bool quick = false;
  std::vector<record_step> steps;  // of the quick way
};
constexpr std::size_t record_slack = 64;

// Works out whether the quick way can take the layout, sets `quick` and
// plans its steps.
void check_record_layout(record_layout& layout);

// The dBASE record (deletion flag ' ') of a VOQ record of voq_length bytes.
// Returns -1, or the number of the first field whose value does not fit (the
// fields before it are written then, the others are not).
// record_quick needs record_slack readable bytes behind `voq` and writable
// bytes behind `out`.
int record_general(const record_layout& layout, const char* voq, char* out);
int record_quick(const record_layout& layout, const char* voq, char* out);

// The index key of a dBASE field as the data file would give it back:
// numbers as dbf_get_double reads them (0 for what is none), dates as their
// Julian day (0 for a blank one).
double number_key(std::string_view field);
double date_key(std::string_view field);
