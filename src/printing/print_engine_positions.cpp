// The position table of the engine: one line per position below the
// template line, page breaks with carried amounts after every 20 positions,
// the footer pushed down, and the print file.
#include "alerts/alerts.h"
#include "common/atomic_file.h"
#include "common/number_format.h"
#include "common/string_helpers.h"
#include "printing/position_texts.h"
#include "printing/print_engine_internal.h"
#include "printing/print_page_buffers.h"
#include "texts/messages.h"

namespace {

constexpr int footer_end = 74;  // the footer is saved up to line 73
constexpr int shifted_lines = 14;
constexpr int carry_message = 71, carry_from_page_message = 139, page_message = 297;
constexpr int write_error = 397;
constexpr unsigned char rule_char = 0xC4;
constexpr std::size_t separator_min_length = 61;

// The line fields are places on the first page: b is added to reach the current page, p to step
// past the positions already on it. c runs on over page breaks, while p and page_sum start again.
struct table_state {
  int a = -1;   // A, the position line
  int h = -1;   // H, anchor of the page-break lines
  int f = 0;    // F, the footer line
  int s3 = -1;  // S3, the continuation header (-1: the form has no third address line)
  int b = 0;    // first line of the page
  int p = 0;    // positions on this page
  int c = 0;    // positions printed
  int page = 1;
  printed_sum page_sum, carry;
};

std::string quantity_text(double q) {
  std::string text = number_text(q, 0, 0);
  only_one_digit_after_point(text);
  // Drops a zero decimal: "2,0" becomes "2" and is then padded to four characters; "12,5" stays as
  // it is.
  if (!text.empty() && text.back() == '0' && text.find(',') != std::string::npos && text.size() >= 2)
    text.erase(text.size() - 2);
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  return text;
}

std::string document_type_name(int type) {
  switch (type) {
    case doc_invoice:
    case doc_invoice_6:
    case doc_invoice_12: return get_message(622);
    case doc_delivery_note: return get_message(618);
    case doc_credit_note: return get_message(614);
    case doc_offer: return get_message(809);
    case doc_order_confirmation: return get_message(634);
    default: return std::string();
  }
}

bool starts_with_rule(const std::string& line) {
  return !line.empty() && (static_cast<unsigned char>(line[0]) == rule_char || line[0] == '-');
}

// A blank line at A + p + B; the 13 lines below it move down by one.
void open_position_line(print_job& job, const table_state& s) {
  const int at = s.a + s.p + s.b;
  // Runs from the bottom up; the other way round, one line would be copied over the whole range.
  for (int j = at + shifted_lines - 1; j >= at; --j)
    if (j - 1 >= 0) put_formgen_line(get_formgen_line(j - 1, 2), j, 2);
  put_formgen_line(blanks(job), at, 2);
}

// i must lie within the document's arrays, which the caller checks. The blank line has to be open
// already, as the values are written into it.
void fill_position(print_job& job, const table_state& s, int i) {
  const formgen_document& doc = *job.doc;
  const std::size_t k = static_cast<std::size_t>(i);
  const double q = doc.quantities[k];
  auto put = [&](int index, const std::string& value) {
    if (!has_entry(job, index)) return;
    const catalogue_entry& e = entry_of(job, index);
    write_at(job, e.y + s.p + s.b, e.x, value);
  };
  const int number = doc.position_numbers[k];
  if (number >= 1) put(cat_position_number, (number < 10 ? " " : "") + std::to_string(number));
  if (q != 0) put(cat_quantity, quantity_text(q));
  put(cat_position_text, get_rech_text(i));
  // With quantity zero, a price or total appears only if it is not zero itself; with a quantity,
  // even a zero amount is printed.
  if (q != 0 || doc.unit_prices[k] != 0) put(cat_unit_price, money_text(doc.unit_prices[k]));
  if (q != 0 || doc.line_totals[k] != 0) put(cat_line_total, money_text(doc.line_totals[k]));
}

// A carry line: label text at `label_column`, the amount at `amount_column`,
// emphasized when the printer's end-of-emphasis code is ESC F or ESC ( ...
std::string carry_line(const print_job& job, const std::string& label, int label_column, int amount_column,
                       double amount) {
  std::string line = blanks(job);
  // Overwrites in place; text that runs past the end lengthens the line instead of being cut. A
  // missing marker has column -1 and writes nothing.
  auto put = [&line](int column, const std::string& text) {
    if (column < 0) return;
    const std::size_t at = static_cast<std::size_t>(column);
    if (line.size() < at) line.append(at - line.size(), ' ');
    line.replace(at, std::min(text.size(), line.size() - at), text);
  };
  const std::string& off = job.codes[code_emphasis_off];
  int shift = 0;
  // The amount moves 2 or 5 columns right, depending on the end code. With any other code shift
  // stays 0 and the line gets no emphasis codes.
  if (off.size() >= 2 && off[1] == 'F') shift = 2;
  if (off.size() >= 2 && off[1] == '(') shift = 5;
  put(label_column, label);
  if (amount_column >= 0) put(amount_column + shift, money_text(amount));
  if (shift > 0) {
    line.insert(0, job.codes[code_emphasis_on]);
    // The end code must not fall off the line's end.
    while (line.size() + off.size() > engine_line_length && !line.empty() && line.back() == ' ')
      line.pop_back();
    line += off;
  }
  return line;
}

void break_page(print_job& job, table_state& s) {
  const formgen_document& doc = *job.doc;
  const bool carries = doc.document_type != doc_delivery_note;
  // Must precede the carry lines, which show the sum of all pages so far: pages of 100,00 and
  // 50,00 carry 150,00 after the second.
  s.carry.add(s.page_sum);
  put_formgen_line(get_formgen_line(0, 3), s.h + s.b + positions_per_page, 2);
  if (carries)
    put_formgen_line(carry_line(job, get_message(carry_message), job.carry_label_column,
                                entry_of(job, cat_net_sum).x, s.carry.amount()),
                     s.h + s.b + positions_per_page + 1, 2);

  s.b += page_length;
  put_formgen_line("\f", s.b, 2);
  if (carries)
    put_formgen_line(
        carry_line(job, get_message(carry_from_page_message) + " " + std::to_string(s.page),
                   entry_of(job, cat_position_text).x, entry_of(job, cat_line_total).x, s.carry.amount()),
        s.h + s.b - 1, 2);
  // The two lines above H are read from the first page, hence without B, and repeated just above
  // the line for the carried amount.
  put_formgen_line(get_formgen_line(s.h - 2, 2), s.h + s.b - 3, 2);
  put_formgen_line(get_formgen_line(s.h - 1, 2), s.h + s.b - 2, 2);
  // Raised between its two uses: the carry line names the page just left, the continuation header
  // the page now begun.
  ++s.page;

  // The continuation header stands where the third address line stood.
  if (s.s3 >= 0) {
    std::string separator = get_formgen_line(0, 3);
    if (!starts_with_rule(separator)) {
      separator.clear();
      for (int i = 0; i < 50; ++i) {
        const std::string line = get_formgen_line(i, 2);
        if (starts_with_rule(line) && line.size() >= separator_min_length) {
          separator = line;
          break;
        }
      }
    }
    if (!separator.empty()) put_formgen_line(separator, s.s3 + s.b + 1, 2);
    put_formgen_line(get_message(page_message) + " " + std::to_string(s.page) + " " +
                         document_type_name(doc.document_type) + "  " + doc.document_number,
                     s.s3 + s.b, 2);
  }
  s.p = 0;
  // This sum is already in carry; keeping it would count the page twice at the next break.
  s.page_sum = {};
}

// The caller passes the footer line before t, so a match means that t is the first line after the
// totals. The case t == 3 goes by position alone, whatever the line says.
bool footer_line_closes_totals(const print_job& job, const std::string& line, int t) {
  const formgen_document& doc = *job.doc;
  if (t == 3 && (doc.document_type == doc_delivery_note ||
                 (doc.gross_prices && doc.document_type == doc_order_confirmation)))
    return true;
  if (t < 1) return false;
  if (doc.gross_prices)
    return line.find("Mehrw") != std::string::npos || line.find("teuer") != std::string::npos;
  return line.find("\xCD\xCD\xCD") != std::string::npos || line.find("===") != std::string::npos;
}

}  // namespace

void lay_out_positions(print_job& job) {
  const formgen_document& doc = *job.doc;
  // A form without a quantity or number column has no position table.
  if (!has_entry(job, cat_position_number) && !has_entry(job, cat_quantity)) return;
  if (!has_entry(job, cat_position_number)) {
    catalogue_entry& e = job.table[cat_position_number];
    e.y = entry_of(job, cat_quantity).y;
    e.x = 0;
  }
  table_state s;
  s.a = entry_of(job, cat_position_number).y;
  s.h = has_entry(job, cat_position_text) ? entry_of(job, cat_position_text).y : s.a;
  s.f = has_entry(job, cat_net_sum) ? entry_of(job, cat_net_sum).y : entry_of(job, cat_quantity).y + 3;
  if (job.address.size() >= 3) s.s3 = job.address[2].y;

  for (int t = 0; t <= footer_end - s.f; ++t) {
    put_formgen_line(get_formgen_line(s.f - 1 + t, 2), t, 3);
    if (s.f - 1 + t >= 0) put_formgen_line(blanks(job), s.f - 1 + t, 2);
  }

  for (int slot = 0; slot < printed_positions; ++slot) {
    if (get_rech_text(slot).empty()) continue;
    const int i = s.c + doc.first_position;
    if (i < 0 || i >= document_slots) break;
    open_position_line(job, s);
    fill_position(job, s, i);
    ++s.c;
    ++s.p;
    s.page_sum.add(doc.line_totals[static_cast<std::size_t>(i)]);
    if (s.c - doc.first_position >= 2 && s.c % positions_per_page == 0 && !get_rech_text(s.c).empty())
      break_page(job, s);
  }

  int r = 0;
  for (int t = 0; t <= footer_end - s.f;) {
    // Without the test of p, a match with no positions would add 0 to t and loop forever.
    if (footer_line_closes_totals(job, get_formgen_line(t - 1, 3), t) && s.p > 0) {
      t += s.p;
      continue;
    }
    put_formgen_line(get_formgen_line(t, 3), s.f + r + s.b + s.p - 1, 2);
    ++r;
    ++t;
  }
}

int write_print_file(const print_job& job) {
  // Empty lines after the last filled one are dropped, those between are kept as bare line ends. A
  // line of blanks counts as filled.
  int last = -1;
  for (int i = 0; i < output_lines; ++i)
    if (!get_formgen_line(i, 2).empty()) last = i;
  std::string content;
  for (int i = 0; i <= last; ++i) content += get_formgen_line(i, 2) + "\r\n";
  if (!write_file_atomically(job.doc->output_file, content)) {
    critical_error(write_error, -1);
    return -1;
  }
  return 0;
}
