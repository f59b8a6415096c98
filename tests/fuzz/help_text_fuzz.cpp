// MELDUNG\QUENTIR.HLP: the help viewer's texts, looked up by number. The
// first two bytes of the input give the number, the rest is the file.
#include "fuzz_support.h"
#include "quentir/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = (fuzz::private_dir() / "QUENTIR.HLP").string();
  fuzz::input in{data, size};
  const int number = static_cast<int>(in.take_u16() % 1000);
  const std::string_view file = in.rest();
  fuzz::write_file(name, file);
  HelpText text;
  FUZZ_CHECK(read_help_text(name, number, text));
  if (!text.found) FUZZ_CHECK(text.title.empty() && text.lines.empty());
  for (const std::string& l : text.lines) FUZZ_CHECK(l.find('\n') == std::string::npos);
  return 0;
}
