/*
 * Writes values into the fixed columns of a dBASE record buffer. make_batch_plan runs first: it
 * checks the layout and turns it into slots with offset, length and decimals, which the put
 * functions rely on to stay inside the record. Numbers and amounts become a whole number in the
 * field's decimals and are written as digits; plain numbers have a general formatter to fall back
 * on, amounts do not. Where a put function has a result, false means that the value was not
 * stored.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/short_copy.h"
#include "dbase/dbase.h"
#include "dbase/dbase_numbers.h"
#include "mervil/mervil.h"
#include "mervil/decimal_digits.h"

bool make_batch_plan(int handle, batch_plan& plan, std::string& fault) {
  std::vector<dbf_field> fields;
  const int count = dbf_field_count(handle);
  for (int k = 0; k < count && k < batch_field_count; ++k) {
    dbf_field info;
    if (dbf_field_info(handle, k, info) != db_ok) break;
    fields.push_back(info);
  }
  // The loop below reads batch_field_count entries, while fields may be shorter after a break or
  // in a small file, so this check has to turn a short list away.
  if (!batch_layout_fits(fields, fault)) return false;
  std::span<char> record;
  dbf_record_span(handle, record);
  for (int k = 0; k < batch_field_count; ++k) {
    batch_slot& s = plan[static_cast<std::size_t>(k)];
    const dbf_field& f = fields[static_cast<std::size_t>(k)];
    dbf_field_offset(handle, k, s.offset);
    s.length = static_cast<std::size_t>(f.length);
    s.type = f.type;
    s.decimals = f.decimals;
    s.name = f.name;
    // A file whose header lies about its record would let a field run off the buffer.
    if (s.offset + s.length > record.size() || (s.type == 'D' && s.length != 8)) {
      fault = "Feld " + std::to_string(k + 1) + " (" + f.name + ") passt nicht zur Satzl\x84nge";
      return false;
    }
  }
  return true;
}

// Trailing blanks do not count: "AB   " fits a field of 3 and is stored as "AB ". Longer text is
// refused before a byte is written.
bool put_batch_text(std::span<char> record, const batch_slot& slot, std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() > slot.length) return false;
  char* to = record.data() + slot.offset;
  copy_short(to, text.data(), text.size());
  fill_blanks(to + text.size(), slot.length - text.size());
  return true;
}

// Both formatters write nothing when the number does not fit, so they write
// straight into the field.
bool put_batch_number(std::span<char> record, const batch_slot& slot, double value) {
  char* to = record.data() + slot.offset;
  const int length = static_cast<int>(slot.length);
  uint64_t n = 0;
  bool negative = false;
  if (round_fixed(value, slot.decimals, n, negative) &&
      put_fixed(to, slot.length, static_cast<std::size_t>(slot.decimals), n, negative))
    return true;
  return format_dbase_number(value, length, slot.decimals, to);
}

// The same steps as put_batch_number, but with put_fixed_wide; a change to one belongs in the
// other as well.
bool put_batch_number_wide(std::span<char> record, const batch_slot& slot, double value) {
  char* to = record.data() + slot.offset;
  const int length = static_cast<int>(slot.length);
  uint64_t n = 0;
  bool negative = false;
  if (round_fixed(value, slot.decimals, n, negative) &&
      put_fixed_wide(to, slot.length, static_cast<std::size_t>(slot.decimals), n, negative))
    return true;
  return format_dbase_number(value, length, slot.decimals, to);
}

namespace {

// The digits of an amount in a field's decimals; false when no field holds them.
bool amount_digits(const batch_slot& slot, const exact_amount& amount, int unit_decimals, uint64_t& n,
                   bool& negative) {
  if (amount.beyond || slot.decimals < unit_decimals || slot.decimals - unit_decimals > 19) return false;
  using u128 = unsigned __int128;
  u128 size = amount.units < 0 ? static_cast<u128>(-amount.units) : static_cast<u128>(amount.units);
  // No field is wider than 19 characters.
  if (size >= powers_of_ten[19]) return false;
  // Both factors are at most ten to the 19th, so the product stays within 128 bits. 12345 units of
  // 2 decimals in a field with 4 become 1234500; the check after it makes sure that the result
  // fits 64 bits.
  size *= powers_of_ten[slot.decimals - unit_decimals];
  if (size >= powers_of_ten[19]) return false;
  n = static_cast<uint64_t>(size);
  negative = amount.units < 0;
  return true;
}

}  // namespace

// There is no way through a double here: an amount that cannot be written exactly gives false.
bool put_batch_amount(std::span<char> record, const batch_slot& slot, const exact_amount& amount,
                      int unit_decimals) {
  uint64_t n = 0;
  bool negative = false;
  return amount_digits(slot, amount, unit_decimals, n, negative) &&
         put_fixed(record.data() + slot.offset, slot.length, static_cast<std::size_t>(slot.decimals), n,
                   negative);
}

bool put_batch_amount_wide(std::span<char> record, const batch_slot& slot, const exact_amount& amount,
                           int unit_decimals) {
  uint64_t n = 0;
  bool negative = false;
  return amount_digits(slot, amount, unit_decimals, n, negative) &&
         put_fixed_wide(record.data() + slot.offset, slot.length, static_cast<std::size_t>(slot.decimals), n,
                        negative);
}

// Takes the fewest decimals of the three slots, so that an amount in this unit is not turned away
// by amount_digits for a lack of decimals: 2, 3 and 2 give 2.
int amount_decimals(const batch_plan& plan) {
  const int fewest = std::min({plan[4].decimals, plan[5].decimals, plan[6].decimals});
  return std::clamp(fewest, 0, max_amount_decimals);
}

bool put_batch_decimal(std::span<char> record, const batch_slot& slot, std::string_view number) {
  const int result =
      format_dbase_decimal(number, static_cast<int>(slot.length), slot.decimals, record.data() + slot.offset);
  // 1 means written and 0 is a final refusal; a negative result goes on to the double below, where
  // "1.5E2" becomes 150.
  if (result >= 0) return result == 1;
  // An exponent or other form: through a double.
  double value = 0;
  std::size_t used = 0;
  if (!parse_number_prefix(number, value, &used) || used != number.size()) return false;
  return put_batch_number(record, slot, value);
}

// Does not check the date: a shorter text is filled up with blanks, so an empty one gives a blank
// field.
void put_batch_date(std::span<char> record, const batch_slot& slot, std::string_view yyyymmdd) {
  char* to = record.data() + slot.offset;
  const std::size_t n = yyyymmdd.size() < slot.length ? yyyymmdd.size() : slot.length;
  std::memcpy(to, yyyymmdd.data(), n);
  std::memset(to + n, ' ', slot.length - n);
}

// A numeric field reads like "Feld X (N, Länge 10, 2 Nachkommastellen)", in CP437; the decimals
// are left out when there are none.
std::string slot_description(const batch_slot& slot) {
  std::string s =
      "Feld " + slot.name + " (" + std::string(1, slot.type) + ", L\x84nge " + std::to_string(slot.length);
  if (slot.decimals > 0) s += ", " + std::to_string(slot.decimals) + " Nachkommastellen";
  return s + ")";
}
