// KAVRO's chart data file, and the scaling of what it read.
#include "fuzz_support.h"
#include "kavro/chart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = (fuzz::private_dir() / "GRAFIK.DAT").string();
  fuzz::write_file(name, data, size);
  const int result = read_chart_file(name);
  if (result != 0) {
    // A refused file must come with a reason, and nothing it left behind is scaled.
    FUZZ_CHECK(result == -2 && !chart_refusal.empty());
    return 0;
  }
  FUZZ_CHECK(max_bars >= 1 && max_bars <= chart_max_bars);
  FUZZ_CHECK(values_readed >= 0 && values_readed <= chart_max_values);
  FUZZ_CHECK(headline1.size() <= static_cast<size_t>(chart_headline_length));
  FUZZ_CHECK(headline2.size() <= static_cast<size_t>(chart_headline_length));
  for (const std::string& l : bottom_line) FUZZ_CHECK(l.size() <= static_cast<size_t>(chart_label_length));
  // Scaling works in place on the values just read, so it has to come after the limits are
  // checked.
  const long step = scale_values();
  FUZZ_CHECK(step >= 1 && step <= 1000000);
  // After scaling, no bar is higher than 10. A value that is not a number fails too, since any
  // comparison with it is false.
  for (int i = 0; i < max_bars; ++i) FUZZ_CHECK(values[static_cast<size_t>(i)] <= 10.0f);
  return 0;
}
