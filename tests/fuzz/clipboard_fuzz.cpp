// The clipboard kept from the last run (CLPBOARD.DAT).
#include "dialogs/clipboard.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  fuzz::write_file("CLPBOARD.DAT", data, size);
  FUZZ_CHECK(read_old_clipboard_strings() == 0);
  FUZZ_CHECK(files_open == 0);
  // The count is kept apart from the list, so both must agree even for a damaged file.
  FUZZ_CHECK(clipboard_lines == static_cast<int>(clipboard_strings.size()) && clipboard_lines <= 49);
  for (const std::string& l : clipboard_strings)
    FUZZ_CHECK(!l.empty() && l.size() <= 79 && l.find_first_of("\r\n") == std::string::npos);
  std::string last;
  // Kept lines may have 79 characters, so a limit of 40 also tries the shortening. An empty
  // clipboard gives -1.
  const int result = restore_last_string_from_clipboa(last, 40);
  FUZZ_CHECK(result == (clipboard_lines == 0 ? -1 : 0));
  FUZZ_CHECK(last.size() <= 40);
  return 0;
}
