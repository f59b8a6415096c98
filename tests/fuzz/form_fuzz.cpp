// A form (.FGN): its lines and the variables placed in them.
#include "olbrix_support.h"
#include "printing/form_files.h"

// Reads the input as a form, then has the variable list built a second time and compares the two,
// so name, column and line of each variable must come out the same both times.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  fuzz::write_file("FORMULAR/FUZZ.FGN", data, size);
  // Taken before the two reservations, so the check at the end shows that both were given back in
  // full.
  const long free_before = memory_free();
  FUZZ_CHECK(reserve_memory_for_formgen_file() == 0 && reserve_memory_for_formgen_vars() == 0);
  const int result = read_formgen_file(form_file_name("FUZZ.FGN"));
  FUZZ_CHECK(files_open == 0);
  FUZZ_CHECK(formgen_lines >= 0 && formgen_lines <= max_form_lines);
  // Success and a form of two or more lines go together: one line or none must give an error.
  FUZZ_CHECK((result == 0) == (formgen_lines >= 2));
  FUZZ_CHECK(vars >= 0 && vars <= max_fvars);
  for (int i = 0; i < formgen_lines; ++i) FUZZ_CHECK(form[static_cast<size_t>(i)].size() <= max_form_line_length);
  // The variables listed while reading are those the form text gives.
  const std::vector<fvar> listed(fvars.begin(), fvars.begin() + vars);
  // Works on the same globals, hence the copy in listed.
  read_fvars_again();
  FUZZ_CHECK(vars == static_cast<int>(listed.size()));
  for (int i = 0; i < vars; ++i) {
    const fvar& v = fvars[static_cast<size_t>(i)];
    FUZZ_CHECK(v.name == listed[static_cast<size_t>(i)].name && v.x == listed[static_cast<size_t>(i)].x &&
               v.y == listed[static_cast<size_t>(i)].y);
    FUZZ_CHECK(v.name.size() <= max_var_name_length && v.y < formgen_lines);
  }
  free_memory_for_formgen_vars();
  free_memory_for_formgen_file();
  FUZZ_CHECK(memory_free() == free_before);
  return 0;
}
