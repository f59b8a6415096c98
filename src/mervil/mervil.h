// MERVIL: VOQ's bookings into the dBASE III batch file that the accounting
// program GSFIBU imports; the batch layout comes from GSFIBU.CNF.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf_file.h"
#include "mervil/booking_amounts.h"

// Exit codes.
enum mervil_exit : int {
  mervil_done = 0,              // exported, appended, replaced, marked; usage; too few arguments
  mervil_refused_start = 1,     // "/?"; the booking file does not exist (first form)
  mervil_input_missing = 2,     // /SINGLE: no booking file; /ZE: no single-booking file
  mervil_write_failed = 3,      // the batch file could not be written (completely)
  mervil_input_refused = 4,     // GSFIBU.CNF missing or unusable, input beyond the tables or not valid
  mervil_not_replaced = 10,     // /SINGLE: appended or nothing written; /DELETE: no batch file, not marked
  mervil_no_such_record = 252,  // /DELETE: no record carries the number
};

// Limits of the tables.
constexpr int max_batch_fields = 60;
constexpr std::size_t max_field_name = 10;
constexpr std::size_t max_source_text = 21;
constexpr int max_tax_keys = 13;
constexpr std::size_t max_booking_text = 20;
constexpr std::size_t max_date_token = 11;

// The fields of a batch record MERVIL fills, and the type each must have.
constexpr int batch_field_count = 17;
constexpr std::array<char, batch_field_count> batch_field_types = {
    'C', 'N', 'C', 'C', 'N', 'N', 'N', 'C', 'N', 'C', 'N', 'N', 'D', 'C', 'C', 'D', 'D'};

// ---------------------------------------------------------------- GSFIBU.CNF

struct gsfibu_config {
  std::vector<dbf_field> fields;  // the batch layout, in file order
  std::string source_text;        // for field 2
  long long account_base = 0;
  std::vector<long> tax_keys;  // the first for rates above 13 percent, the second for the others
};

enum config_result : int {
  config_ok = 0,
  config_missing = -1,  // the file does not exist
  config_refused = -2,  // `fault` says why, naming the entry
};

int read_gsfibu_config(const std::string& name, gsfibu_config& config, std::string& fault);

// True when the fields take the batch record: at least 17, with the types
// of batch_field_types. Otherwise `fault` names the first that does not.
bool batch_layout_fits(const std::vector<dbf_field>& fields, std::string& fault);

// A tax key as text, with a "0" in front when shorter than 2 characters.
std::string tax_key_text(std::string key);

// ---------------------------------------------------------------- the batch record

// Where a field of the batch record lies in the record buffer.
struct batch_slot {
  std::size_t offset = 0, length = 0;
  char type = 'C';
  int decimals = 0;
  std::string name;
};
using batch_plan = std::array<batch_slot, batch_field_count>;

// The slots of fields 0 to 16 of an open batch file; false with `fault`
// when its fields do not take the batch record.
bool make_batch_plan(int handle, batch_plan& plan, std::string& fault);

// The values go straight into the record buffer. Each returns false, and
// leaves the field as it was, when the value does not fit the field.
// A text is refused when it is longer than the field (trailing blanks do not count).
bool put_batch_text(std::span<char> record, const batch_slot& slot, std::string_view text);
bool put_batch_number(std::span<char> record, const batch_slot& slot, double value);
// The same, for a record composed from front to back: may write up to 15
// bytes behind the field (and needs them in the record or behind it).
bool put_batch_number_wide(std::span<char> record, const batch_slot& slot, double value);
// An amount in units of 10^-unit_decimals, into a field with at least as
// many decimals.
bool put_batch_amount(std::span<char> record, const batch_slot& slot, const exact_amount& amount,
                      int unit_decimals);
// The same, written as put_batch_number_wide writes.
bool put_batch_amount_wide(std::span<char> record, const batch_slot& slot, const exact_amount& amount,
                           int unit_decimals);
// The decimals the amounts of a booking are computed to: those of the
// amount field (gross, net, tax) with the fewest, so that every amount
// field shows each amount whole and gross = net + tax holds in the record.
int amount_decimals(const batch_plan& plan);
// A number given by its decimal text, rounded on its own digits.
bool put_batch_decimal(std::span<char> record, const batch_slot& slot, std::string_view number);
// YYYYMMDD.
void put_batch_date(std::span<char> record, const batch_slot& slot, std::string_view yyyymmdd);

// "Feld BRUTTO (N, Länge 12, 2 Nachkommastellen)".
std::string slot_description(const batch_slot& slot);

// ---------------------------------------------------------------- the four ways of starting

struct export_request {
  std::string booking_name, batch_name;
  std::string first_date, last_date;  // DD.MM.YY, empty for the whole range
  bool single = false;                // /SINGLE
  std::string number;                 // /SINGLE: the booking number, empty for the last booking
  // The usual booking lines of the first form in one pass each, converted
  // beside the writing; /SINGLE passes over the lines of other booking
  // numbers by their digits alone. Off, every line takes the general way,
  // one by one: tests compare both.
  bool quick = true;
};

// Makes the batch file with the fields and no records: written beside it and
// put in place complete (synced), so that no reader finds half a header.
// False with `detail` ("name: why") when it cannot be made.
bool create_batch_file(const std::string& name, const std::vector<dbf_field>& fields, std::string& detail);

// Before /SINGLE, /DELETE or /ZE change the batch file in place: its header,
// record length and record count must fit its fields and its size, and
// what an append stopped by SIGKILL left behind is taken back, which the
// console is told. False after the message for a file that does not fit
// (left as it is), `code` then being the exit code.
bool batch_file_fits_change(const std::string& batch_name, int& code);

// Export of bookings (first form and /SINGLE), after the configuration was read.
int export_bookings(const gsfibu_config& config, const export_request& request);
// /DELETE.
int delete_batch_record(const std::string& batch_name, const std::string& number);
// /ZE.
int append_prepared_record(const gsfibu_config& config, const std::string& single_name,
                           const std::string& batch_name);

// A message: a beep, the text with " !" after it between line feeds, the
// line `after` when there is one, a line feed.
void mervil_report(const std::string& text, const std::string& after = "");
// The text between double quotes, as the messages show a value.
std::string in_quotes(std::string_view text);

// The whole program.
int mervil_main(const std::vector<std::string>& arguments);
