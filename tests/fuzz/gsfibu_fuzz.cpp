// GSFIBU.CNF: the batch layout, the source text, the account base, the tax keys.
#include "fuzz_support.h"
#include "mervil/mervil.h"

// Reads the input as the configuration and holds the reader to one of two outcomes: config_ok with
// an empty fault and every limit kept, or config_refused with a fault text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = (fuzz::private_dir() / "GSFIBU.CNF").string();
  fuzz::write_file(name, data, size);
  gsfibu_config config;
  std::string fault;
  const int result = read_gsfibu_config(name, config, fault);
  if (result == config_ok) {
    FUZZ_CHECK(fault.empty());
    std::string layout_fault;
    // The layout check is run again on the fields returned, so a layout that does not fit cannot
    // pass as config_ok.
    FUZZ_CHECK(batch_layout_fits(config.fields, layout_fault));
    FUZZ_CHECK(config.fields.size() <= static_cast<size_t>(max_batch_fields));
    FUZZ_CHECK(config.source_text.size() <= max_source_text);
    FUZZ_CHECK(config.tax_keys.size() <= static_cast<size_t>(max_tax_keys));
    for (const dbf_field& f : config.fields) FUZZ_CHECK(f.name.size() <= max_field_name);
    // Even a one-digit key must give a text of two characters or more.
    for (long key : config.tax_keys) FUZZ_CHECK(tax_key_text(std::to_string(key)).size() >= 2);
  } else {
    FUZZ_CHECK(result == config_refused && !fault.empty());
  }
  return 0;
}
