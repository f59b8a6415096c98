// The error file and its index, as the error box looks up a text: the
// first two bytes of the input give the error number, the next two the
// length of the index file that follows (0: none, it is built); the rest
// is the error file.
#include <filesystem>

#include "alerts/alerts.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh();
  fuzz::input in{data, size};
  const int number = static_cast<int16_t>(in.take_u16());
  const std::string_view index = in.take(in.take_u16());
  const std::string_view errors = in.rest();
  fuzz::write_file("MELDUNG/ERRORS.DTS", errors);
  if (index.empty())
    std::filesystem::remove("MELDUNG/ERRORS.IDX");
  else
    fuzz::write_file("MELDUNG/ERRORS.IDX", index);
  FUZZ_CHECK(critical_error(number, -1) == -1);
  // Once more through the index the first look-up may have built, and a neighbour.
  FUZZ_CHECK(critical_error(number, -1) == -1);
  FUZZ_CHECK(critical_error(number + 1, -1) == -1);
  FUZZ_CHECK(files_open == 0);
  bool title = false;
  const std::vector<std::string> lines = error_display_lines(std::string(errors.substr(0, 2000)), title);
  FUZZ_CHECK(!lines.empty() && lines.size() <= 20);
  for (const std::string& l : lines) FUZZ_CHECK(l.size() <= 66);
  return 0;
}
