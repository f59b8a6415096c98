// The payment conditions file, and the term lines of every condition.
#include "olbrix_support.h"
#include "printing/payment_conditions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The texts are read here, since that includes the defaults file, one of whose values is
  // pay_condition_file, the name written to next.
  fuzz::olbrix_fresh();
  fuzz::write_file(pay_condition_file, data, size);
  pay_condition_table table;
  FUZZ_CHECK(get_pay_conditions(table) == 0);
  FUZZ_CHECK(files_open == 0);
  for (const pay_condition_record& r : table) FUZZ_CHECK(r.name.size() <= 39 && r.terms_text.size() <= 39);
  // Real dates, a leap day among them, beside an empty one, a month of 99, zeros and negative
  // parts.
  static const char* const dates[] = {"29.02.96", "31.12.99", "01.01.00", "15.06.79", "31.01.2000", "00.00.00",
                                      "99.12.99", "1.3.5",    "",         "-5.-1.-9"};
  // Runs from one below the first index to one past the last; out there too the result must be 0
  // or -1.
  for (int index = -1; index <= pay_condition_count; ++index)
    for (const char* date : dates) {
      pay_condition_lines lines;
      const int result = calculate_pay_conditions2(table, index, date, 1234.56, 1, lines);
      FUZZ_CHECK(result == 0 || result == -1);
      for (const std::string& l : lines) FUZZ_CHECK(l.size() <= 79);
    }
  return 0;
}
