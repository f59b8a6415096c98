// A printer definition (TREIBER\*.PRN): its header for the driver list and
// the definition window, the font list, and the code table the print uses.
#include "common/config_entries.h"
#include "olbrix_support.h"
#include "printing/printer_definitions.h"
#include "printing/printer_selection.h"

// Puts the input in place as the only printer definition and sends it through each reader in turn:
// the code table, the font list, the driver list, then the definition and its font from one open
// file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once, before the first input. The installation is copied only once as well, so the files
  // removed here do not come back with a later olbrix_fresh.
  static const bool alone = [] {
    // The only definition in the driver directory.
    fuzz::olbrix_installation();
    for (const auto& item : std::filesystem::directory_iterator("TREIBER")) std::filesystem::remove(item.path());
    return true;
  }();
  (void)alone;
  fuzz::olbrix_fresh();
  fuzz::write_file("TREIBER/FUZZ.PRN", data, size);
  // Set after olbrix_fresh, which reads the defaults file and with it a font_file of its own.
  font_file = "TREIBER\\FUZZ.PRN";

  printer_code_table codes;
  FUZZ_CHECK(read_printer_codes(codes) == 0);
  for (const std::string& code : codes)
    FUZZ_CHECK(code.size() < printer_code_size && code.find('\0') == std::string::npos);

  std::vector<std::string> fonts;
  FUZZ_CHECK(read_printer_font_list(fonts) == 0);
  FUZZ_CHECK(fonts.size() <= static_cast<size_t>(max_font_descriptions));
  for (const std::string& f : fonts) FUZZ_CHECK(f.size() <= 79);

  const int kept_mode = convert_chars;
  std::vector<printer_name_row> rows;
  const int listed = read_printer_names(rows);
  // Listing the drivers must leave the current conversion mode as it was.
  FUZZ_CHECK(convert_chars == kept_mode);
  FUZZ_CHECK(listed == 0 || rows.empty());
  FUZZ_CHECK(rows.size() <= static_cast<size_t>(max_printer_models));
  for (const printer_name_row& r : rows) FUZZ_CHECK(!r.model.empty() && r.model.size() < printer_model_size);

  FILE* f = file_open(font_file, "r", 0);
  FUZZ_CHECK(f != nullptr);
  std::string entry;
  // Stops with the "Name:" entry still in entry, which read_printer_definition is handed along
  // with the file.
  while (read_config_file_entry(f, entry) == 1 && entry.find("Name:") == std::string::npos) {
  }
  if (entry.find("Name:") != std::string::npos) {
    const int models = read_printer_definition(f, entry, 1);
    FUZZ_CHECK(models >= 0 && models <= max_printer_models);
    FUZZ_CHECK(printer_definition.name.size() <= 19 && printer_definition.version.size() <= 4);
    for (const std::string& m : printer_definition.models) FUZZ_CHECK(m.size() < printer_model_size);
    // The definition has been read past its start, so the "Name:" entry is looked up afresh for
    // get_printer_font.
    std::rewind(f);
    while (read_config_file_entry(f, entry) == 1 && entry.find("Name:") == std::string::npos) {
    }
    get_printer_font(f, entry);
  }
  file_close(f, 0);
  FUZZ_CHECK(files_open == 0);
  return 0;
}
