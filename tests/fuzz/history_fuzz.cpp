// FILES.DAT: the input history, one line of entries split by '@' for each
// list. Enter picks the first entry of the line asked for.
#include "dialogs/history.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  fuzz::input in{data, size};
  const int n = static_cast<int>(in.take_u16() % 12);
  const std::string_view file = in.rest();
  fuzz::write_file("FILES.DAT", file);
  headless_push_bytes("\r");
  std::string chosen = "unchanged";
  const int result = get_history(chosen, n);
  FUZZ_CHECK(files_open == 0);
  if (result < 0) {
    FUZZ_CHECK(result == -1 && chosen == "unchanged");
    return 0;
  }
  FUZZ_CHECK(result >= 1 && result <= 5);
  FUZZ_CHECK(!chosen.empty() && chosen.size() < 254 && chosen.find('@') == std::string::npos);
  FUZZ_CHECK(file.find(chosen) != std::string_view::npos);
  return 0;
}
