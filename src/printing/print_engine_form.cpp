// The engine's call and the preparation of the form: the variable table,
// the markers and the address fields.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "alerts/alerts.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/memory_account.h"
#include "common/number_format.h"
#include "common/string_helpers.h"
#include "dialogs/address_mask.h"
#include "printing/form_files.h"
#include "printing/print_engine_internal.h"
#include "printing/print_page_buffers.h"
#include "texts/messages.h"

namespace {

constexpr int memory_error = 211;
constexpr int catalogue_error = 9, catalogue_help = 4557;
constexpr int unclosed_marker_error = 285;
constexpr int post_box_message = 498;
constexpr std::size_t catalogue_name_length = 20;
constexpr std::size_t catalogue_text_length = 79;
constexpr long code_bytes = printer_code_count * static_cast<long>(printer_code_size);
constexpr long condition_bytes = pay_condition_count * 88L;

// Only a to z are folded; other characters, umlauts among them, must match exactly.
bool starts_without_case(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char a = text[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// Columns outside the line read as blanks, so callers can scan past its end.
char char_at(const std::string& line, int column) {
  return column >= 0 && static_cast<std::size_t>(column) < line.size()
             ? line[static_cast<std::size_t>(column)]
             : ' ';
}

// Blanks every marker of output line i; false when one has no closing '&'
// before column W.
bool blank_markers(const print_job& job, int i) {
  std::string line = get_formgen_line(i, 2);
  // Each pass overwrites the "&&" it found, which is what ends the loop. Blanks replace the marker
  // one for one, so the text behind it keeps its column.
  for (std::size_t at; (at = line.find("&&")) != std::string::npos;) {
    const std::size_t close = line.find('&', at + 2);
    if (close == std::string::npos || close >= static_cast<std::size_t>(job.width)) return false;
    for (std::size_t j = at; j <= close; ++j) line[j] = ' ';
  }
  put_formgen_line(line, i, 2);
  return true;
}

// Looks for each mask field's name in the line and accepts it behind "&&" or "&<". Only the first
// occurrence of a name in a line is tested. The record keeps column, line and field number; the
// value is fetched later, by fill_address_fields.
void find_address_fields(print_job& job, const std::string& line, int y) {
  if (y >= address_area_lines) return;
  for (int k = 0; k < max_fields_in_mask && k < max_mask_field_table; ++k) {
    const std::string& name = SMGEN_fields[static_cast<std::size_t>(k)].name;
    if (name.empty()) continue;
    const std::size_t found = line.find(name);
    if (found == std::string::npos || found < 2) continue;
    const int p = static_cast<int>(found);
    const char before = line[found - 1];
    if (line[found - 2] != '&' || (before != '&' && before != '<')) continue;
    address_record r;
    r.aligned = before == '<';
    if (r.aligned && p < 3) continue;
    // Only 10 address markers are kept.
    if (job.address.size() >= static_cast<std::size_t>(max_address_records)) return;
    // The marker starts two characters before the name, or three when a '<' stands between: a name
    // at column 12 gives 10 or 9. The check for p < 3 above keeps the column from going negative.
    r.x = r.aligned ? p - 3 : p - 2;
    r.y = y;
    r.field = k;
    // A filled post box takes the place of the street: the record points to the first "Postf"
    // field with a value, and the flag makes fill_address_fields add the label.
    if (starts_without_case(name, "Stra")) {
      for (int j = 0; j < max_fields_in_mask && j < max_mask_field_table; ++j) {
        const mask_field& box = SMGEN_fields[static_cast<std::size_t>(j)];
        if (starts_without_case(box.name, "Postf") && !box.value.empty()) {
          r.field = j;
          r.post_box = true;
          break;
        }
      }
    }
    job.address.push_back(r);
  }
}

// Notes where each catalogue variable stands. The place in the table is the variable's number, so
// the order of the catalogue matters. A marker on a later line replaces the position found before,
// while margin and font markers are also collected in lists, one per variable and line.
void find_catalogue_markers(print_job& job, const std::string& line, int y) {
  // Up to, not including, the last entry read.
  const int last = static_cast<int>(job.table.size()) - 1;
  for (int t = 0; t < last; ++t) {
    catalogue_entry& e = job.table[static_cast<std::size_t>(t)];
    if (e.name.empty()) continue;
    const std::size_t found = line.find(e.name);
    if (found == std::string::npos || found < 2 || line[found - 1] != '&') continue;
    e.x = static_cast<int>(found) - 2;
    e.y = y;
    if (t == cat_margin || t == cat_font) {
      // The number is read from the text right behind the name, and is 0 when no digits follow.
      const code_marker m{e.x, e.y, std::atoi(line.c_str() + found + e.name.size())};
      (t == cat_margin ? job.margins : job.fonts).push_back(m);
    }
  }
}

// Works on the output copy after all markers are blanked; otherwise the search for the text before
// an aligned field would stop at the marker itself.
void fill_address_fields(print_job& job) {
  for (const address_record& r : job.address) {
    const std::string& value = SMGEN_fields[static_cast<std::size_t>(r.field)].value;
    std::string line = get_formgen_line(r.y, 2);
    int column = r.x;
    if (r.aligned) {
      // Two blanks after the text before the field.
      while (column > 0 && char_at(line, column) == ' ') --column;
      // The loop stops on the last character of the text. If that is column 6, the value starts at
      // 9 and columns 7 and 8 stay blank.
      column += 3;
    }
    write_at(job, r.y, column, value);
    if (r.post_box) {
      // The label goes before the box number; the rest of the line keeps
      // its columns.
      const std::string label = get_message(post_box_message) + " ";
      line = get_formgen_line(r.y, 2);
      // Inserting beyond the end of the string would throw.
      if (static_cast<std::size_t>(column) <= line.size()) {
        line.insert(static_cast<std::size_t>(column), label);
        const std::size_t after = static_cast<std::size_t>(column) + label.size() + value.size();
        // Takes out as many characters behind the value as the label added. With a label of 9 at
        // column 10 and a value of 5, the value ends at column 23, and the text that stood from
        // column 24 on is back there.
        if (after < line.size()) line.erase(after, label.size());
        put_formgen_line(line, r.y, 2);
      }
    }
  }
}

}  // namespace

// Reads the catalogue in file order: first the variable names, then the texts. A short file is no
// error; the table and the texts are then just filled less far.
int read_variable_table(print_job& job) {
  job.table.clear();
  job.texts = {};
  if (!existfile(formgen_config_file)) {
    critical_error(catalogue_error, catalogue_help);
    return -1;
  }
  FILE* f = file_open(formgen_config_file, "r", 0);
  if (f == nullptr) {
    critical_error(catalogue_error, catalogue_help);
    return -1;
  }
  std::string entry;
  // The size is tested before reading, so the entry after the last name is left in the file for
  // the texts.
  while (job.table.size() < static_cast<std::size_t>(catalogue_table_size) &&
         read_config_file_entry(f, entry) == 1)
    job.table.push_back(catalogue_entry{cut_to_length(entry, catalogue_name_length)});
  // The texts: "frei" entries are passed over up to the first text.
  bool first = true;
  // The index moves only when a text is stored. Entries "frei", "A", "frei" give "A" as the first
  // text and "frei" as the second.
  for (std::size_t i = 0; i < job.texts.size();) {
    if (read_config_file_entry(f, entry) != 1) break;
    if (first && entry == "frei") continue;
    first = false;
    job.texts[i++] = cut_to_length(entry, catalogue_text_length);
  }
  file_close(f, 3);
  return 0;
}

// Fills two copies of the form: copy 1 keeps the markers and is searched for them, copy 2 is
// blanked and receives the values. The -1 for an unclosed marker comes before any value is
// written.
int prepare_form(print_job& job) {
  const int lines = std::min(formgen_lines, static_cast<int>(org_formular.size()));
  int longest = 0;
  for (int i = 0; i < lines && static_cast<std::size_t>(i) < form.size(); ++i) {
    put_formgen_line(form[static_cast<std::size_t>(i)], i, 1);
    put_formgen_line(form[static_cast<std::size_t>(i)], i, 2);
    longest = std::max(longest, static_cast<int>(get_formgen_line(i, 1).size()));
  }
  job.width = std::max(80, longest);

  // All lines are blanked before the first value goes in, so an "&&" inside an address is not
  // taken for a marker.
  for (int i = 0; i < lines; ++i) {
    if (!blank_markers(job, i)) {
      critical_error(unclosed_marker_error, -1);
      return -1;
    }
  }

  const std::string font_marker =
      "&&" + (static_cast<std::size_t>(cat_font) < job.table.size() ? job.table[cat_font].name
                                                                    : std::string("FONT"));
  for (int i = 0; i < lines; ++i) {
    const std::string line = get_formgen_line(i, 1);
    if (line.find("&&") == std::string::npos) continue;
    find_address_fields(job, line, i);
    find_catalogue_markers(job, line, i);
    // The text after a font marker that starts the line moves to column 0,
    // where the font code goes.
    if (line.compare(0, font_marker.size(), font_marker) == 0) {
      const std::string out = get_formgen_line(i, 2);
      put_formgen_line(out.size() > 10 ? out.substr(10) : std::string(), i, 2);
    }
  }
  fill_address_fields(job);
  return 0;
}

// Runs the whole print: reserve memory, read the definitions, prepare the form, compute, fill and
// write. The sums come after prepare_form, because whether VAT is computed depends on the form's
// entries, and before fill_document_fields, which writes them and hands the total to the payment
// terms.
int print_formgen_document(const formgen_document& doc, double& gross_total, double& result) {
  result = 0.0;
  print_job job;
  job.doc = &doc;

  if (!memory_reserve(code_bytes)) {
    critical_error(memory_error, -1);
    return -1;
  }
  if (read_printer_codes(job.codes) != 0) {
    memory_release(code_bytes);
    result = -1.0;
    return -1;
  }
  // Everything reserved from here on is given back on every way out.
  long held = code_bytes;
  // Captures by reference, so it releases whatever has been added to held by the time it runs.
  // Pass true only once reserve_form_memory has succeeded.
  auto give_up = [&](bool buffers) {
    if (buffers) release_form_memory();
    memory_release(held);
    return -1;
  };

  job.pay_condition = doc.pay_condition;
  if (job.pay_condition >= 0) {
    if (!memory_reserve(condition_bytes)) {
      critical_error(memory_error, -1);
      return give_up(false);
    }
    held += condition_bytes;
    // The conditions are loaded before the document type is looked at, so a missing file ends the
    // print for a delivery note too.
    if (get_pay_conditions(job.conditions) != 0) return give_up(false);
  }
  // Only 10 conditions exist.
  if (job.pay_condition >= pay_condition_count) job.pay_condition = -1;
  switch (doc.document_type) {
    case doc_delivery_note:
    case doc_credit_note:
    case doc_offer:
    case doc_order_confirmation: job.pay_condition = -1; break;
    default: break;
  }

  if (read_variable_table(job) != 0) return give_up(false);
  if (reserve_form_memory(page_length) != 0) return give_up(false);
  if (prepare_form(job) != 0) return give_up(true);
  if (compute_sums(job) != 0) return give_up(true);
  fill_document_fields(job);
  lay_out_positions(job);
  const int written = write_print_file(job);
  release_form_memory();
  memory_release(held);

  if (job.total_printed) gross_total = job.total;
  result = job.total_printed ? job.net_total : 0.0;
  // With gross prices the net is worked back from the total: 119.00 at 19 percent gives 100.00.
  // The sign for a credit note is turned last, so it applies to either way of computing.
  if (doc.gross_prices) result = voq::round(gross_total / (1.0 + doc.vat_rate / 100.0));
  if (doc.document_type == doc_credit_note) result = -result;
  return written;
}

// Drops the write status; after a failed write the caller still gets the computed net total.
double print_formgen_rech(const formgen_document& doc, double& gross_total) {
  double result = 0.0;
  print_formgen_document(doc, gross_total, result);
  return result;
}
