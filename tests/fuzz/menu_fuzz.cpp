// The menu option file: the menu bar and its pull-down menus.
#include "common/config_entries.h"
#include "dialogs/pulldown.h"
#include "olbrix_support.h"

namespace {

// More than 80 menus end the program by design (fatal error 4): such inputs
// are read over here.
bool too_many_menus(const std::string& name) {
  FILE* f = std::fopen(name.c_str(), "r");
  FUZZ_CHECK(f != nullptr);
  std::string entry;
  int menus = 0;
  while (read_config_file_entry(f, entry) == 1)
    if (entry.find('#') != std::string::npos) ++menus;
  std::fclose(f);
  return menus > 80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  init_language();
  const std::string name = "MELDUNG/" + options;
  fuzz::write_file(name, data, size);
  if (too_many_menus(name)) return 0;
  FUZZ_CHECK(read_options() == 0);
  FUZZ_CHECK(files_open == 0);
  for (int m = 0; m < max_menus; ++m) {
    FUZZ_CHECK(menu_option_count(m) >= 0 && menu_option_count(m) <= 18);
    menu_text(pulldown[static_cast<size_t>(m)].title);
    for (const std::string& o : pulldown[static_cast<size_t>(m)].option_text) menu_text(o);
  }
  return 0;
}
