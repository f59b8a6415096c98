/*
 * Holds one form in memory as text lines, together with a table of the "&&NAME&" markers found in
 * them and a catalogue of names with comments read from a configuration file. The reserve
 * functions size the shared vectors, and the readers fill only what has been sized, so both
 * reservations come before read_formgen_file if its markers are to be listed. formgen_lines and
 * vars say how much of form and fvars is in use. After the lines change, read_fvars_again rebuilds
 * the marker table from them.
 */
#include "printing/form_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "alerts/alerts.h"
#include "common/atomic_file.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "common/memory_account.h"
#include "common/string_helpers.h"

const char* const formgen_directory = "FORMULAR\\";

namespace {

constexpr long min_free_memory = 50000;
constexpr long form_bytes = 15000;
constexpr long formgen_vars_bytes = 8000;
constexpr long fvars_bytes = 2200;
constexpr int memory_error = 211;
constexpr int catalogue_error = 212;
constexpr int write_error = 397;

// Reports the failure itself, so callers only pass on -1. The minimum is tested before the
// booking: with exactly 50000 bytes free a reservation may still go ahead and leave less than
// that.
bool reserve_with_minimum_free(long bytes) {
  if (memory_free() < min_free_memory || !memory_reserve(bytes)) {
    critical_error(memory_error, -1);
    return false;
  }
  return true;
}

// Lists the markers of form line y after those already listed.
void scan_line(const std::string& line, int y) {
  std::size_t rest = 0;
  for (;;) {
    const std::size_t at = line.find("&&", rest);
    if (at == std::string::npos) return;
    // A name without its closing '&' ends with the line.
    std::size_t end = line.find('&', at + 2);
    if (end == std::string::npos) end = line.size();
    if (vars < max_fvars && static_cast<std::size_t>(vars) < fvars.size()) {
      fvar& v = fvars[static_cast<std::size_t>(vars)];
      v.name = cut_to_length(line.substr(at + 2, end - at - 2), max_var_name_length);
      v.x = static_cast<uint8_t>(at);
      v.y = static_cast<uint8_t>(y);
      ++vars;
    }
    // The search goes on at the name, not after the closing '&'.
    rest = at + 2;
  }
}

// Lower-case letters lie above 'Z', so "Total" is refused and "TOTAL" accepted; digits and blanks
// lie below and pass, as does an empty entry.
bool catalogue_name(const std::string& entry) {
  for (unsigned char c : entry)
    if (c > 'Z' && c != 0x8E && c != 0x99 && c != 0x9A) return false;
  return true;
}

}  // namespace

int reserve_memory_for_formgen_file() {
  if (formgen_file_reserved) return 0;
  if (!reserve_with_minimum_free(form_bytes)) return -1;
  form.assign(max_form_lines, std::string());
  formgen_file_reserved = true;
  return 0;
}

void free_memory_for_formgen_file() {
  if (!formgen_file_reserved) return;
  form.clear();
  form.shrink_to_fit();
  formgen_lines = 0;
  memory_release(form_bytes);
  formgen_file_reserved = false;
}

int reserve_memory_for_formgen_vars() {
  if (formgen_vars_reserved) return 0;
  // Both tables are one booking of 10200 bytes; free_memory_for_formgen_vars must give back the
  // same sum.
  if (!reserve_with_minimum_free(formgen_vars_bytes + fvars_bytes)) return -1;
  formgen_vars.assign(max_formgen_vars, formgen_var{});
  fvars.assign(max_fvars, fvar{});
  vars = 0;
  formgen_vars_reserved = true;
  return 0;
}

void free_memory_for_formgen_vars() {
  if (!formgen_vars_reserved) return;
  formgen_vars.clear();
  formgen_vars.shrink_to_fit();
  fvars.clear();
  fvars.shrink_to_fit();
  vars = 0;
  memory_release(formgen_vars_bytes + fvars_bytes);
  formgen_vars_reserved = false;
}

int read_formgen_file(const std::string& name) {
  // Reset before the checks, so a file that cannot be opened leaves an empty form, not the
  // previous one.
  formgen_lines = 0;
  vars = 0;
  if (form.size() < static_cast<std::size_t>(max_form_lines)) return -1;
  FILE* f = file_open(name, "rt", 0);
  if (f == nullptr) return -1;
  std::string entry;
  while (formgen_lines < max_form_lines && read_config_file_entry(f, entry) == 1) {
    std::string& line = form[static_cast<std::size_t>(formgen_lines)];
    // Cut before the scan, so marker positions always refer to the stored line.
    line = cut_to_length(entry, max_form_line_length);
    scan_line(line, formgen_lines);
    ++formgen_lines;
  }
  file_close(f, 3);
  // A form of fewer than two lines counts as failed, though what was read stays in form.
  return formgen_lines < 2 ? -1 : 0;
}

void init_formgen_field() {
  if (form.size() < static_cast<std::size_t>(max_form_lines)) return;
  for (int i = 0; i < new_form_lines; ++i) form[static_cast<std::size_t>(i)].clear();
  formgen_lines = new_form_lines;
}

int save_formgen_file(const std::string& name) {
  std::string content;
  for (int i = 0; i < formgen_lines && static_cast<std::size_t>(i) < form.size(); ++i)
    content += form[static_cast<std::size_t>(i)] + "\r\n";
  if (!write_file_atomically(name, content)) {
    critical_error(write_error, -1);
    return -1;
  }
  return 0;
}

int read_formgen_vars() {
  if (!existfile(formgen_config_file)) {
    critical_error(catalogue_error, -1);
    return -1;
  }
  FILE* f = file_open(formgen_config_file, "r", 0);
  if (f == nullptr) {
    critical_error(catalogue_error, -1);
    return -1;
  }
  // Cleared only once the file is open: on either error above the old catalogue survives.
  for (auto& v : formgen_vars) v = formgen_var{};
  std::size_t count = 0;
  std::string entry;
  // Entries beyond the 100 records are read over.
  while (read_config_file_entry(f, entry) == 1) {
    if (!catalogue_name(entry) || count >= formgen_vars.size()) continue;
    formgen_vars[count].name = cut_to_length(entry, max_var_name_length);
    formgen_vars[count].comment = cut_to_length(last_config_comment, max_var_comment_length);
    ++count;
  }
  file_close(f, 3);
  return 0;
}

int read_fvars_again() {
  // scan_line appends, so without this the markers would be listed twice.
  vars = 0;
  for (int y = 0; y < formgen_lines && static_cast<std::size_t>(y) < form.size(); ++y)
    scan_line(form[static_cast<std::size_t>(y)], y);
  return 0;
}

std::string form_file_name(const std::string& name) { return typed_file_name(name, formgen_directory); }

bool has_form_extension(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.find(".FGN") != std::string::npos;
}
