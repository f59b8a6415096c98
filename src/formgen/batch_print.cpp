#include "formgen/batch_print.h"

#include "common/file_helpers.h"
#include "printing/form_files.h"
#include "formgen/test_print.h"
#include "alerts/alerts.h"

namespace {

constexpr int missing_form_error = 223;
constexpr int short_form_error = 226;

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
  int result = 1;
  vars = 0;
  if (read_formgen_file(name) != 0)
    critical_error(short_form_error, -1);
  else if (make_test_print(output_file) == 0)
    result = 0;
  free_memory_for_formgen_vars();
  free_memory_for_formgen_file();
  return result;
}
