// What the parts of the print engine share while one document is printed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "printing/payment_conditions.h"
#include "printing/print_engine.h"
#include "printing/printer_definitions.h"

constexpr int catalogue_table_size = 50;
constexpr int max_address_records = 10;
constexpr int address_area_lines = 23;  // form lines 0 to 22

// Catalogue entries with a meaning of their own.
enum catalogue_index : int {
  cat_document_number = 0,
  cat_document_date = 1,
  cat_reference = 2,
  cat_net_sum = 4,
  cat_surcharge1 = 5,
  cat_surcharge2 = 6,
  cat_vat = 7,
  cat_total = 8,
  cat_text = 9,
  cat_discount_percent = 10,
  cat_discount_amount = 11,
  cat_payment_terms = 12,
  cat_reduced_vat = 15,
  cat_first_document_text = 26,
  cat_last_document_text = 35,
  cat_margin = 38,
  cat_font = 39,
  cat_position_number = 40,
  cat_quantity = 41,
  cat_position_text = 42,
  cat_unit_price = 43,
  cat_line_total = 44,
};

// An entry of the variable table with the place of its marker (-1: the form
// has none; a later marker of the same entry overwrites an earlier one).
struct catalogue_entry {
  std::string name;
  int x = -1;
  int y = -1;
};

// A marker that names a field of the address mask.
struct address_record {
  int x = 0;
  int y = 0;
  int field = 0;
  bool aligned = false;   // '<' before the name
  bool post_box = false;  // the street line prints the post-office box
};

// A "RAND" or "FONT" marker with its number.
struct code_marker {
  int x = 0;
  int y = 0;
  int number = 0;
};

struct print_job {
  const formgen_document* doc = nullptr;
  printer_code_table codes;
  pay_condition_table conditions;
  int pay_condition = -1;
  std::vector<catalogue_entry> table;
  std::array<std::string, document_text_count> texts;
  std::vector<address_record> address;
  std::vector<code_marker> margins;
  std::vector<code_marker> fonts;
  int width = 80;  // W

  double net_sum = 0.0;          // N
  double discount = 0.0;         // D
  double discount_amount = 0.0;  // entry 11, as printed
  double vat = 0.0;              // V
  double reduced_vat = 0.0;      // V'
  double total = 0.0;            // T
  double net_total = 0.0;        // the result before the price-kind rules
  bool total_printed = false;    // the form holds entry 8
  int carry_label_column = 0;
};

// The helpers below live in print_output_lines.cpp, under every step.

// Whether the form holds the entry's marker.
bool has_entry(const print_job& job, int index);
const catalogue_entry& entry_of(const print_job& job, int index);

// Line operations on the output form (buffer 2). A value written into an
// empty line fills it with W blanks first; a line shorter than the column
// is padded with blanks.
void write_at(print_job& job, int line, int column, const std::string& value);
void insert_at(int line, int column, const std::string& value);
void blank_line(int line);
std::string blanks(const print_job& job);

// The money form (two decimals, thousands points, right-aligned in 11).
std::string money_text(double value);

// What money_text shows of a value, in cents (14 significant digits, cut
// after the second decimal). False for values that are not finite or reach
// 10^11, which are added as doubles.
bool printed_cents(double value, int64_t& cents);

// A sum of amounts as they are printed: in whole cents, so that it is the
// sum of the printed amounts however many cancel out; as doubles once an
// amount is beyond printed_cents.
struct printed_sum {
  int64_t cents = 0;
  double value = 0.0;
  bool exact = true;

  void add(double amount) {
    int64_t c = 0;
    if (exact && printed_cents(amount, c))
      cents += c;
    else
      exact = false;
    value += amount;
  }
  void add(const printed_sum& other) {
    exact = exact && other.exact;
    cents += other.cents;
    value += other.value;
  }
  double amount() const { return exact ? static_cast<double>(cents) / 100 : value; }
};

// Steps of one print, in their order; only print_formgen_document calls them.
int read_variable_table(print_job& job);
int prepare_form(print_job& job);
int compute_sums(print_job& job);
void fill_document_fields(print_job& job);
void lay_out_positions(print_job& job);
int write_print_file(const print_job& job);
