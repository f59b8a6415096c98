/*
 * Prints the loaded form with a made-up document, so that a form can be tried out without real
 * data. make_test_print loads the address mask first, because read_test_data finds the place of
 * each address entry by the field names of that mask; the filled formgen_document then goes to the
 * print engine. The data file is read strictly in order: eight fixed entries, address entries up
 * to one starting with '&', then position lines. test_print puts the result into a private
 * directory and removes both afterwards.
 */
#include "formgen/test_print.h"

#include <unistd.h>

#include <cstdlib>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "alerts/alerts.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/memory_account.h"
#include "common/string_helpers.h"
#include "dialogs/address_mask.h"
#include "printing/position_texts.h"
#include "printing/print_engine.h"
#include "printing/print_output.h"

const char* const test_data_file = "FGPRTEST.DAT";

namespace {

constexpr int memory_error = 211;
constexpr int missing_error = 216, unfinished_error = 217, unknown_field_error = 218;
constexpr std::size_t short_text_length = 19;
constexpr std::size_t date_length = 10;
constexpr std::size_t document_text_length = 79;
constexpr std::size_t position_name_length = 45;
constexpr std::size_t min_position_entry = 10;
constexpr int test_text_index = 7;
constexpr int test_pay_condition = 1;

// A decimal number with '.' as the point, as atof reads it in the C locale
// (the terminal's locale must not turn "2.5" into 2): blanks, sign, digits,
// point, exponent; 0 when there is none or it is not finite.
double leading_decimal(const std::string& text) {
  // std::from_chars accepts neither leading blanks nor a '+', so both are stepped over by hand; a
  // '-' it reads itself.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
  (void)end;
  // "abc" and "1e999" fail with an error code, while "inf" is parsed without one and is caught
  // only by the isfinite test.
  if (error != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

// atol: blanks, sign, digits; cut to the 16 bits of a position number.
int16_t whole_value(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  // Digits are no longer taken in once the value reaches 1000000, which keeps a long row of digits
  // from overflowing. The cut to 16 bits comes after that: "70000" ends as 4464.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value < 1000000) value = value * 10 + (text[i] - '0');
  return static_cast<int16_t>(negative ? -value : value);
}

// The parts of a position line; consecutive commas count as one.
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ',') ++i;
    // Reached when the text ends in commas; without it an empty last part would be added.
    // "12,,Nails,3," gives "12", "Nails" and "3".
    if (i >= text.size()) break;
    std::size_t j = text.find(',', i);
    if (j == std::string::npos) j = text.size();
    parts.push_back(text.substr(i, j - i));
    i = j;
  }
  return parts;
}

int address_field_for(const std::string& comment) {
  // The comment only has to occur somewhere in the field name, and the first such field wins. The
  // index stays below both limits.
  for (int k = 0; k < max_fields_in_mask && k < max_mask_field_table; ++k)
    if (SMGEN_fields[static_cast<std::size_t>(k)].name.find(comment) != std::string::npos) return k;
  return -1;
}

// Reads the test data after the mask was loaded. 0, or the error to report.
int read_test_data(FILE* f, formgen_document& doc) {
  std::string entry;
  // The results for the fixed entries are not checked one by one; a file that ends too early is
  // noticed in the address loop, which returns error 217.
  auto next = [&]() { return read_config_file_entry(f, entry) == 1; };
  next();
  doc.reference = cut_to_length(entry, short_text_length);
  next();
  doc.document_date = cut_to_length(entry, date_length);
  next();
  doc.document_number = cut_to_length(entry, short_text_length);
  next();
  doc.vat_rate = leading_decimal(entry);
  // Not an entry of its own in the file: a rate of 19 gives 9.5.
  doc.reduced_vat_rate = doc.vat_rate / 2.0;
  next();
  doc.surcharge1 = leading_decimal(entry);
  next();
  doc.discount_percent = leading_decimal(entry);
  next();
  doc.document_texts[test_text_index] = cut_to_length(entry, document_text_length);
  next();  // read, not used

  for (;;) {
    if (!next()) return unfinished_error;
    if (!entry.empty() && entry[0] == '&') break;
    // The field is looked up by last_config_comment and not by a running number, so the order of
    // the address entries does not matter.
    const int k = address_field_for(last_config_comment);
    if (k < 0) return unknown_field_error;
    put_mask_value(SMGEN_fields[static_cast<std::size_t>(k)], entry);
  }

  // Positions beyond the 44 the engine prints are read over.
  for (int i = 0; i < test_positions; ++i) {
    // An entry of fewer than 10 characters or the end of the file closes the list; neither is an
    // error.
    if (!next() || entry.size() < min_position_entry) break;
    const std::vector<std::string> parts = split_commas(entry);
    // A part the line lacks reads as empty text, which the number readers turn into 0.
    auto part = [&parts](std::size_t n) { return n < parts.size() ? parts[n] : std::string(); };
    const std::size_t k = static_cast<std::size_t>(i);
    doc.position_numbers[k] = whole_value(part(0));
    put_rech_text(i, cut_to_length(part(1), position_name_length));
    doc.quantities[k] = leading_decimal(part(2));
    doc.unit_prices[k] = leading_decimal(part(3));
    // Taken from the file as it stands, not worked out from quantity and price.
    doc.line_totals[k] = leading_decimal(part(4));
  }
  return 0;
}

}  // namespace


int make_test_print(const std::string& output_file) {
  if (!existfile(test_data_file)) {
    critical_error(missing_error, -1);
    return -1;
  }
  if (read_mask_data_and_print_mask(0, 100) < 0) return -1;
  // From here on every way out has to call release_fakt_memory.
  if (reserve_fakt_memory() != 0) return -1;

  formgen_document doc;
  doc.document_type = doc_invoice;
  doc.gross_prices = 0;
  doc.text_number = 1;
  doc.surcharge2 = 0.0;
  doc.pay_condition = test_pay_condition;
  doc.first_position = 0;
  doc.vat_classes.fill(2);
  doc.output_file = output_file;

  FILE* f = file_open(test_data_file, "r", 0);
  if (f == nullptr) {
    release_fakt_memory();
    critical_error(missing_error, -1);
    return -1;
  }
  const int error = read_test_data(f, doc);
  file_close(f, 3);
  if (error != 0) {
    release_fakt_memory();
    critical_error(error, -1);
    return -1;
  }

  // The engine call needs these two variables; the test print does not use their values.
  double gross_total = 0.0, result = 0.0;
  const int written = print_formgen_document(doc, gross_total, result);
  release_fakt_memory();
  return written;
}

int test_print() {
  const std::string directory = make_private_directory();
  if (directory.empty()) {
    show_dos_error();
    return -1;
  }
  const std::string print_file = directory + "/TESTDRUK.TXT";
  int result = -1;
  if (make_test_print(print_file) == 0) {
    // The file has to exist until this returns, so it is removed only afterwards.
    ask_for_show_or_print(print_file, -1);
    result = 0;
  }
  // Gone on every way out, whether it was printed, shown or never made whole.
  std::remove(print_file.c_str());
  // rmdir removes only an empty directory, so the print file has to go first.
  rmdir(directory.c_str());
  return result;
}
