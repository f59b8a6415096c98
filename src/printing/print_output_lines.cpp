// What the steps of a print do to the output form: catalogue look-ups, the
// line operations on buffer 2 and the money form. Below the steps, above
// the buffers only.
#include <algorithm>

#include "common/number_format.h"
#include "printing/print_engine_internal.h"
#include "printing/print_page_buffers.h"

// An index counts only when it lies inside the table and the entry's y is not negative; a negative
// y marks an entry as absent.
bool has_entry(const print_job& job, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < job.table.size() &&
         job.table[static_cast<std::size_t>(index)].y >= 0;
}

// Because `none` is static, the returned reference stays valid even for an absent index, and
// callers need no check of their own.
const catalogue_entry& entry_of(const print_job& job, int index) {
  static const catalogue_entry none;
  return has_entry(job, index) ? job.table[static_cast<std::size_t>(index)] : none;
}

std::string blanks(const print_job& job) { return std::string(static_cast<std::size_t>(job.width), ' '); }

// Overwrites from the 0-based column. An empty line first becomes job.width blanks, a shorter one
// is padded to the column. A value passing the end lengthens the line: five characters at column
// 78 of an 80-character line replace two and leave 83.
void write_at(print_job& job, int line, int column, const std::string& value) {
  if (column < 0) return;
  std::string text = get_formgen_line(line, 2);
  if (text.empty()) text = blanks(job);
  if (text.size() < static_cast<std::size_t>(column))
    text.append(static_cast<std::size_t>(column) - text.size(), ' ');
  const std::size_t at = static_cast<std::size_t>(column);
  text.replace(at, std::min(value.size(), text.size() - at), value);
  put_formgen_line(text, line, 2);
}

// Shifts the rest of the line right instead of overwriting it; whatever passes 134 characters is
// cut off by put_formgen_line.
void insert_at(int line, int column, const std::string& value) {
  if (column < 0) return;
  std::string text = get_formgen_line(line, 2);
  if (text.size() < static_cast<std::size_t>(column))
    text.append(static_cast<std::size_t>(column) - text.size(), ' ');
  text.insert(static_cast<std::size_t>(column), value);
  put_formgen_line(text, line, 2);
}

// Keeps the line's length; an empty line stays empty, so write_at can still fill it to the job's
// width.
void blank_line(int line) {
  std::string text = get_formgen_line(line, 2);
  if (text.empty()) return;
  put_formgen_line(std::string(text.size(), ' '), line, 2);
}

std::string money_text(double value) { return number_text(value, 1, -2); }
