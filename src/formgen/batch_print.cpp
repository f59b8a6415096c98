/*
 * Makes the test print of one form without user input, as a plain print file or, when the output
 * name ends in .PDF, as a PDF rendered from a temporary print file. The form and variable buffers
 * are reserved before the form is read, and each path after a successful reservation releases
 * them.
 */
#include "formgen/batch_print.h"

#include <unistd.h>

#include <cstdio>

#include "alerts/alerts.h"
#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "formgen/test_print.h"
#include "printing/form_files.h"
#include "printing/virtual_printer.h"

namespace {

constexpr int missing_form_error = 223;
constexpr int short_form_error = 226;
constexpr int write_error = 397;

bool names_pdf(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  // Only a to z are folded, so "x.Pdf" matches whatever the locale.
  for (char& c : end)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return end == ".PDF";
}

// The test print as the installed printer would print it, as a PDF: the
// print file is made in a directory of our own and rendered from there.
int make_test_print_pdf(const std::string& output_file) {
  const std::string directory = make_private_directory();
  if (directory.empty()) {
    critical_error(write_error, -1);
    return -1;
  }
  const std::string print_file = directory + "/TESTDRUK.TXT";
  int result = make_test_print(print_file);
  std::string content;
  if (result == 0) {
    FILE* f = std::fopen(print_file.c_str(), "rb");
    if (!f || !read_rest(f, content)) result = -1;
    if (f) std::fclose(f);
    if (result != 0) critical_error(write_error, -1);
  }
  // Runs after a failure too, and before rmdir, which removes only an empty directory.
  std::remove(print_file.c_str());
  rmdir(directory.c_str());
  if (result != 0) return -1;

  std::string pdf, why;
  if (print_file_as_pdf(content, pdf, why) != 0) {
    std::fprintf(stderr, "OLBRIX: %s\n", why.c_str());
    return -1;
  }
  // The output is written only once the whole PDF exists in memory, so a rendering failure leaves
  // an existing output file untouched.
  if (!write_file_atomically(output_file, pdf)) {
    critical_error(write_error, -1);
    return -1;
  }
  return 0;
}

}  // namespace

int batch_test_print(const std::string& form_name, const std::string& output_file) {
  const std::string name = form_file_name(form_name);
  if (name.empty() || !existfile(name)) {
    critical_error(missing_form_error, -1);
    return 1;
  }
  if (reserve_memory_for_formgen_file() != 0) return 1;
  if (reserve_memory_for_formgen_vars() != 0) {
    free_memory_for_formgen_file();
    return 1;
  }
  // Stays 1 unless both reading and printing succeed, so the shared release below serves success
  // and failure alike.
  int result = 1;
  vars = 0;
  if (read_formgen_file(name) != 0)
    critical_error(short_form_error, -1);
  else if ((names_pdf(output_file) ? make_test_print_pdf(output_file) : make_test_print(output_file)) == 0)
    result = 0;
  free_memory_for_formgen_vars();
  free_memory_for_formgen_file();
  return result;
}
