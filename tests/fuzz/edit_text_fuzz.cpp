// A text file opened in the built-in editor. What it reads is saved back as
// it was read: written and read again, the lines are the same. Only a last
// line of 130 characters without a line end is read but not read back: the
// file written gives it one.
#include "editor/text_store.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  FUZZ_CHECK(init_tvab_text_field() == 0);
  fuzz::write_file("TEXT.TXT", data, size);
  if (read_tvab_edit_text("TEXT.TXT", 0) != 0) {
    FUZZ_CHECK(tvab_text_length() == 0);
    free_tvab_text_field();
    return 0;
  }
  const std::vector<std::string> lines = tvab_text_field;
  tvab_lines = tvab_text_length();
  FUZZ_CHECK(tvab_lines <= tvab_file_lines);
  bool fits = true;
  for (const std::string& l : lines) {
    FUZZ_CHECK(static_cast<int>(l.size()) <= tvab_line_limit);
    fits = fits && static_cast<int>(l.size()) < tvab_line_limit;
  }
  FUZZ_CHECK(write_tvab_edit_text("SAVED.TXT") == 0);
  clear_tvab_text_field();
  FUZZ_CHECK((read_tvab_edit_text("SAVED.TXT", 0) == 0) == fits);
  if (fits) FUZZ_CHECK(tvab_text_field == lines);
  free_tvab_text_field();
  FUZZ_CHECK(files_open == 0);
  return 0;
}
