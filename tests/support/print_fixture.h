// The demo installation in a temporary directory, for the tests of the
// forms, the print engine and the test print. Errors are written as lines to
// standard error (batch mode), so a test can read them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/address_mask.h"
#include "formgen/test_print.h"
#include "frame/defaults.h"
#include "olbrix_fixture.h"
#include "printing/form_files.h"
#include "printing/print_engine.h"

namespace print_test {

inline std::filesystem::path demo_dir() { return std::filesystem::path(TEST_SOURCE_DIR) / ".." / "demo"; }
inline std::filesystem::path expected_dir() {
  return std::filesystem::path(TEST_SOURCE_DIR) / "fixtures" / "print";
}

// The lines of a print file (CR LF ends).
inline std::vector<std::string> split_lines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A text with its trailing blanks cut, for comparing what a line shows.
inline std::string shown(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace print_test

class PrintFixture : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    namespace fs = std::filesystem;
    for (const auto& item : fs::directory_iterator(print_test::demo_dir())) {
      if (item.path().filename() == "tools") continue;
      fs::copy(item.path(), dir_ / item.path().filename(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::remove(dir_ / "MELDUNG" / "ERRORS.IDX");
    path.clear();
    init_messages();
    init_formgen_messages();
    read_formgen_defaults();
    batch_mode = 1;
    memory_base_ = memory_free();
  }

  void TearDown() override {
    free_memory_for_formgen_vars();
    free_memory_for_formgen_file();
    release_fakt_memory();
    batch_mode = 0;
    OlbrixFixture::TearDown();
  }

  // Puts a form into the editor's memory.
  static void set_form(const std::vector<std::string>& lines) {
    ASSERT_EQ(reserve_memory_for_formgen_file(), 0);
    ASSERT_EQ(reserve_memory_for_formgen_vars(), 0);
    for (std::size_t i = 0; i < form.size(); ++i) form[i] = i < lines.size() ? lines[i] : std::string();
    formgen_lines = static_cast<int>(lines.size());
    read_fvars_again();
  }

  // Loads the demo address mask with values.
  static void load_address(const std::vector<std::pair<std::string, std::string>>& values) {
    ASSERT_GE(read_mask_data_and_print_mask(0, 100), 0);
    for (const auto& [name, value] : values) {
      bool found = false;
      for (int k = 0; k < max_fields_in_mask; ++k)
        if (SMGEN_fields[static_cast<std::size_t>(k)].name == name) {
          put_mask_value(SMGEN_fields[static_cast<std::size_t>(k)], value);
          found = true;
        }
      ASSERT_TRUE(found) << name;
    }
  }

  // Prints the document with the form in memory; the print file's lines, or
  // none when it was not written.
  std::vector<std::string> print(formgen_document doc, double* result = nullptr,
                                 double* gross_total = nullptr, int* status = nullptr) {
    doc.output_file = "DRUCK.TXT";
    std::filesystem::remove(dir_ / "DRUCK.TXT");
    double total = gross_total ? *gross_total : 0.0, r = 0.0;
    const int written = print_formgen_document(doc, total, r);
    if (result) *result = r;
    if (gross_total) *gross_total = total;
    if (status) *status = written;
    if (written != 0) return {};
    return print_test::split_lines(read_whole_file(dir_ / "DRUCK.TXT"));
  }

  // Positions in the store and the arrays: text, quantity, unit price, line total.
  struct position {
    std::string text;
    double quantity, unit_price, line_total;
    int vat_class = 2;
  };
  static void put_positions(formgen_document& doc, const std::vector<position>& positions) {
    ASSERT_EQ(reserve_fakt_memory(), 0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
      put_rech_text(static_cast<int>(i), positions[i].text);
      doc.position_numbers[i] = static_cast<int16_t>(i + 1);
      doc.quantities[i] = positions[i].quantity;
      doc.unit_prices[i] = positions[i].unit_price;
      doc.line_totals[i] = positions[i].line_total;
      doc.vat_classes[i] = static_cast<uint8_t>(positions[i].vat_class);
    }
  }
};
