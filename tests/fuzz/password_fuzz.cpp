// PASSWORT.DAT: OLBRIX's check of a typed password against its hash lines,
// and the reading of olbrix-passwort, which keeps the other password when it
// sets one. The first line of the input is the password typed, the rest the file.
#include "dialogs/password.h"
#include "olbrix_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\n');
  const std::string typed(input.substr(0, std::min<std::size_t>(end, 20)));
  const std::string_view file = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  fuzz::write_file(password_file, file);

  check_protect_password(typed);
  FUZZ_CHECK(files_open == 0);

  std::vector<std::string> lines(2);
  FUZZ_CHECK(read_password_lines(lines));
  std::string kept;
  for (const std::string& l : lines) {
    FUZZ_CHECK(l.find('\n') == std::string::npos);
    kept += l;
  }
  FUZZ_CHECK(kept.size() <= file.size());
  // Written back as olbrix-passwort writes them, the lines read the same.
  fuzz::write_file(password_file, lines[0] + "\r\n" + lines[1] + "\r\n");
  std::vector<std::string> again(2);
  FUZZ_CHECK(read_password_lines(again) && again == lines);
  return 0;
}
