// The document fields of the engine: header data, net sum, discount, VAT at
// two rates, total, payment terms, texts, and the margin and font codes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "alerts/alerts.h"
#include "common/number_format.h"
#include "common/string_helpers.h"
#include "printing/print_engine_internal.h"
#include "texts/messages.h"

namespace {

constexpr double highest_net_sum = 10000000.0;
constexpr double lowest_net_sum = -1000000.0;
constexpr int net_sum_error = 312;
constexpr int carry_message = 71;
constexpr std::size_t short_text_length = 19;
constexpr std::size_t text_length = 79;

// With gross prices the VAT amounts lose up to 4 leading blanks.
std::string vat_text(double value) {
  std::string text = money_text(value);
  for (int i = 0; i < 4 && !text.empty() && text[0] == ' '; ++i) text.erase(0, 1);
  return text;
}

std::string percent_text(double value) {
  std::string text = number_text(value, 0, 0);
  if (!text.empty() && text.back() == '0')
    text.pop_back();
  else
    exchange_dec_point(text, 0);
  only_one_digit_after_point(text);
  return text;
}

// The sum of the line totals of one VAT class, each less the discount.
double class_sum(const formgen_document& doc, int vat_class) {
  double sum = 0.0;
  for (int i = 0; i < printed_positions; ++i) {
    if (doc.vat_classes[static_cast<std::size_t>(i)] != vat_class) continue;
    double amount = doc.line_totals[static_cast<std::size_t>(i)];
    if (doc.discount_percent > 0) amount -= doc.discount_percent / 100.0 * amount;
    sum += amount;
  }
  return sum;
}

// ---------------------------------------------------------------- the sums

// The sums are computed in whole cents from the amounts as the lines print
// them: the net sum is the sum of the printed line totals, the discount and
// the VAT are rounded once, half a cent away from zero, from their exact
// values, and the total is the sum of the printed amounts, so that the
// printed invoice adds up. Rates and the discount are read to millionths of
// a percent, more than they are given with.
constexpr int64_t hundred_percent = 100000000;  // in millionths
constexpr double largest_percent = 100000.0;

struct invoice_cents {
  int64_t discount = 0, vat = 0, reduced_vat = 0, net_total = 0, total = 0;
};

double cents_amount(int64_t cents) { return static_cast<double>(cents) / 100; }

bool millionths(double percent, int64_t& out) {
  if (!(std::fabs(percent) <= largest_percent)) return false;
  out = std::llround(percent * 1e6);
  return true;
}

// n / d rounded half away from zero (d > 0).
int64_t rounded_quotient(__int128 n, __int128 d) {
  const __int128 size = n < 0 ? -n : n;
  __int128 q = size / d;
  if (2 * (size - q * d) >= d) ++q;
  return static_cast<int64_t>(n < 0 ? -q : q);
}

// The VAT contained in (gross prices) or added to (net prices) an amount
// of base / 10^8 cents at `rate` millionths of a percent.
bool vat_of(__int128 base, int64_t rate, bool contained, int64_t& vat) {
  if (contained && hundred_percent + rate == 0) return false;
  const __int128 d =
      static_cast<__int128>(hundred_percent) * (contained ? hundred_percent + rate : hundred_percent);
  vat = rounded_quotient(base * rate, d < 0 ? -d : d);
  if (d < 0) vat = -vat;
  return true;
}

// The sums in cents; false when an amount or a rate is beyond what they
// take, and the doubles compute them.
bool sums_in_cents(const formgen_document& doc, bool with_vat, int64_t net, invoice_cents& c) {
  int64_t discount = 0, rate = 0, reduced_rate = 0, surcharges[2] = {0, 0};
  if ((doc.discount_percent > 0 && !millionths(doc.discount_percent, discount)) ||
      !millionths(doc.vat_rate, rate) || !millionths(doc.reduced_vat_rate, reduced_rate) ||
      !printed_cents(doc.surcharge1, surcharges[0]) || !printed_cents(doc.surcharge2, surcharges[1]))
    return false;
  // The bases of the two rates in 10^-8 cents: the line totals less the discount.
  const int64_t kept = hundred_percent - discount;
  const int64_t extra = surcharges[0] + surcharges[1];
  __int128 full = static_cast<__int128>(extra) * hundred_percent, reduced = 0;
  for (int i = 0; i < printed_positions; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    int64_t line = 0;
    if (doc.vat_classes[k] != 1 && doc.vat_classes[k] != 2) continue;
    if (!printed_cents(doc.line_totals[k], line)) return false;
    (doc.vat_classes[k] == 2 ? full : reduced) += static_cast<__int128>(line) * kept;
  }
  c.discount = rounded_quotient(static_cast<__int128>(net) * discount, hundred_percent);
  c.vat = 0;
  if (with_vat && !vat_of(full, rate, doc.gross_prices != 0, c.vat)) return false;
  if (!vat_of(reduced, reduced_rate, true, c.reduced_vat)) return false;
  c.net_total = net + extra - c.discount;
  c.total = doc.gross_prices ? c.net_total : c.net_total + c.vat;
  return true;
}

// The same in doubles, for amounts and rates beyond the cents.
void sums_in_doubles(print_job& job) {
  const formgen_document& doc = *job.doc;
  job.discount = doc.discount_percent > 0 ? doc.discount_percent / 100.0 * job.net_sum : 0.0;
  job.discount_amount = voq::round(doc.discount_percent / 100.0 * job.net_sum * -1);
  const double extra = doc.surcharge1 + doc.surcharge2;
  job.vat = 0.0;
  if (has_entry(job, cat_vat)) {
    const double x = class_sum(doc, 2) + extra;
    const double factor = 1.0 + doc.vat_rate / 100.0;
    job.vat = voq::round(doc.gross_prices ? x - x / factor : x * factor - x);
  }
  const double reduced = class_sum(doc, 1);
  job.reduced_vat = voq::round(reduced - reduced / (1.0 + doc.reduced_vat_rate / 100.0));

  job.total = job.net_sum + extra - job.discount;
  if (!doc.gross_prices) job.total += job.vat;
  job.net_total = job.net_sum + extra - job.discount;
}

void write_entry(print_job& job, int index, const std::string& value) {
  const catalogue_entry& e = entry_of(job, index);
  write_at(job, e.y, e.x, value);
}

void blank_entry_line(print_job& job, int index) { blank_line(entry_of(job, index).y); }

void print_payment_terms(print_job& job) {
  if (job.pay_condition < 0) return;
  const formgen_document& doc = *job.doc;
  const catalogue_entry& e = entry_of(job, cat_payment_terms);
  write_entry(job, cat_payment_terms, job.conditions[static_cast<std::size_t>(job.pay_condition)].name);
  if (doc.document_type != doc_invoice && doc.document_type != doc_invoice_6) return;
  pay_condition_lines lines;
  calculate_pay_conditions2(job.conditions, job.pay_condition, doc.document_date, job.total,
                            doc.document_type, lines);
  for (int i = 0; i < 2; ++i)
    if (!lines[static_cast<std::size_t>(i)].empty())
      write_at(job, e.y + 1 + i, e.x, lines[static_cast<std::size_t>(i)]);
}

void insert_codes(print_job& job) {
  if (has_entry(job, cat_margin)) {
    for (const code_marker& m : job.margins) {
      std::string code = job.codes[code_left_margin];
      // The width byte; a 0 would end the code.
      if ((m.number & 0xFF) != 0) code += static_cast<char>(m.number & 0xFF);
      insert_at(m.y, m.x, code);
    }
  }
  if (has_entry(job, cat_font)) {
    for (const code_marker& m : job.fonts)
      if (m.number >= 0 && m.number < printer_code_count)
        insert_at(m.y, m.x, job.codes[static_cast<std::size_t>(m.number)]);
  }
}

}  // namespace

bool printed_cents(double value, int64_t& cents) {
  cents = 0;
  if (!std::isfinite(value) || !(std::fabs(value) < 1e11)) return false;
  if (value == 0) return true;
  // As money_text reads it: d.ddddddddddddde±xx, 14 digits.
  char text[64];
  std::snprintf(text, sizeof text, "%.13e", std::fabs(value));
  const int digits = std::atoi(text + 16) + 3;  // up to the second decimal
  int64_t c = 0;
  for (int k = 0; k < digits; ++k) c = c * 10 + (text[k == 0 ? 0 : k + 1] - '0');
  cents = value < 0 ? -c : c;
  return true;
}

int compute_sums(print_job& job) {
  const formgen_document& doc = *job.doc;
  printed_sum net;
  for (int i = 0; i < printed_positions; ++i)
    if (doc.quantities[static_cast<std::size_t>(i)] != 0)
      net.add(doc.line_totals[static_cast<std::size_t>(i)]);
  job.net_sum = net.amount();
  // Out of range the print is given up; the program goes on, so that the
  // form being edited is not lost.
  if (!(job.net_sum <= highest_net_sum && job.net_sum >= lowest_net_sum)) {
    critical_error(net_sum_error, -1);
    return -1;
  }
  invoice_cents c;
  if (net.exact && sums_in_cents(doc, has_entry(job, cat_vat), net.cents, c)) {
    job.discount = cents_amount(c.discount);
    job.discount_amount = -job.discount;
    job.vat = cents_amount(c.vat);
    job.reduced_vat = cents_amount(c.reduced_vat);
    job.net_total = cents_amount(c.net_total);
    job.total = cents_amount(c.total);
    return 0;
  }
  sums_in_doubles(job);
  return 0;
}

void fill_document_fields(print_job& job) {
  const formgen_document& doc = *job.doc;
  for (int t = 0; t < catalogue_table_size; ++t) {
    if (!has_entry(job, t)) continue;
    switch (t) {
      case cat_document_number: write_entry(job, t, cut_to_length(doc.document_number, short_text_length)); break;
      case cat_document_date: write_entry(job, t, doc.document_date); break;
      case cat_reference: write_entry(job, t, cut_to_length(doc.reference, short_text_length)); break;
      case cat_net_sum: {
        write_entry(job, t, money_text(job.net_sum));
        const int column =
            entry_of(job, cat_line_total).x - static_cast<int>(get_message(carry_message).size()) - 2;
        job.carry_label_column = column > 0 ? column : 0;
        break;
      }
      case cat_surcharge1:
      case cat_surcharge2: {
        const double amount = t == cat_surcharge1 ? doc.surcharge1 : doc.surcharge2;
        if (amount > 0)
          write_entry(job, t, money_text(amount));
        else
          blank_entry_line(job, t);
        break;
      }
      case cat_vat: write_entry(job, t, doc.gross_prices ? vat_text(job.vat) : money_text(job.vat)); break;
      case cat_total:
        job.total_printed = true;
        if (job.total != 0)
          write_entry(job, t, money_text(job.total));
        else
          blank_entry_line(job, t);
        break;
      case cat_text:
        // Only the catalogue's 10 texts exist.
        if (doc.text_number >= 1 && doc.text_number <= document_text_count)
          write_entry(job, t, job.texts[static_cast<std::size_t>(doc.text_number - 1)]);
        else
          blank_entry_line(job, t);
        break;
      case cat_discount_percent:
        if (doc.discount_percent > 0)
          write_entry(job, t, percent_text(doc.discount_percent));
        else
          blank_entry_line(job, t);
        break;
      case cat_discount_amount:
        if (doc.discount_percent > 0)
          write_entry(job, t, money_text(job.discount_amount));
        else
          blank_entry_line(job, t);
        break;
      case cat_payment_terms: print_payment_terms(job); break;
      case cat_reduced_vat:
        if (doc.gross_prices) write_entry(job, t, vat_text(job.reduced_vat));
        if (job.vat == 0 && job.reduced_vat == 0) blank_entry_line(job, t);
        break;
      case cat_margin:
      case cat_font: break;
      default:
        if (t >= cat_first_document_text && t <= cat_last_document_text)
          write_entry(
              job, t,
              cut_to_length(doc.document_texts[static_cast<std::size_t>(t - cat_first_document_text)], text_length));
        break;
    }
  }
  insert_codes(job);
}
