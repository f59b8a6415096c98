// Looking a booking number up by quick ways: the batch file's number fields
// read without a general conversion where they are plain, and /SINGLE
// passing over the lines of other bookings by the digits of their first
// token. Both must find what reading everything in full finds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dbase/dbase_numbers.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_number_lookup.h"
#include "mervil/mervil.h"
#include "mervil_fixture.h"

namespace {

class NumberLookup : public mervil_test::temp_dir {};

// A field's number as dbf_get_double reads it, by the general reading only;
// false for a field that holds no number.
bool general_number(std::string text, double& value) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) {
    value = 0;
    return true;
  }
  std::size_t used = 0;
  return parse_number_prefix(std::string_view(text).substr(start), value, &used) &&
         start + used == text.size();
}

TEST_F(NumberLookup, FieldsOfEveryFormAreReadAsTheGeneralReadingReadsThem) {
  std::vector<std::string> texts = {
      "12",         "  12",    "12  ",     "+12",  "-12.50",  "012",  "1e2",   "100",    "1.",   ".5",
      "0.5",        "-0",      "0",        "",     "   ",     "1.2.3", "12a",  "-",      ".",    "1e",
      "\t5",        "5\t",     "-.25",     "+.25", "0.25",    "00000000000000000000000012",
      "123456789012345",       "1234567890123456", "99999999999999999999", "0000000000000001",
      "9007199254740993",      "0.1",      "0.10000000000000001", "1e-320", "1e400", "12 34"};
  std::mt19937 random(99);
  for (int k = 0; k < 300; ++k) {
    std::string t = random() % 4 == 0 ? "-" : "";
    for (std::size_t d = 1 + random() % 18; d > 0; --d) t += static_cast<char>('0' + random() % 10);
    if (random() % 2) t.insert(1 + random() % t.size(), ".");
    texts.push_back(std::string(random() % 3, ' ') + t);
  }
  // Fields up to 16 bytes are looked at 16 bytes at a time: fields of those
  // widths too, with the numbers also right-aligned as the batch file has them.
  for (const int width : {40, 16, 10, 5, 1}) {
    std::vector<std::string> fitting;
    for (const std::string& t : texts) {
      if (t.size() > static_cast<std::size_t>(width)) continue;
      fitting.push_back(t);
      fitting.push_back(std::string(static_cast<std::size_t>(width) - t.size(), ' ') + t);
    }
    const std::string p = path("ZAHLEN" + std::to_string(width) + ".DBF");
    db_init(20);
    ASSERT_EQ(dbf_create(p, {{"TEXT", 'C', width, 0}}), db_ok);
    int h = -1;
    ASSERT_EQ(dbf_open(p, dbf_read_write, h), db_ok);
    for (const std::string& t : fitting) {
      dbf_blank_record(h);
      ASSERT_EQ(dbf_put_text(h, 0, t), db_ok) << t;
      long recno = 0;
      ASSERT_EQ(dbf_append(h, recno), db_ok);
    }
    ASSERT_EQ(dbf_close(h), db_ok);

    std::vector<double> values = {0, 5, 12, 100, 1e15, 123456789012345, -12, 0.25};
    for (const std::string& t : fitting) {
      double value = 0;
      if (general_number(t, value)) values.push_back(value);
    }
    for (const double value : values) {
      long expected = 0;
      for (std::size_t j = 0; j < fitting.size() && expected == 0; ++j) {
        double other = 0;
        if (general_number(fitting[j], other) && other == value) expected = static_cast<long>(j) + 1;
      }
      long recno = -1;
      EXPECT_EQ(dbf_find_number(p, 0, value, recno), db_ok);
      EXPECT_EQ(recno, expected) << "width " << width << ", value " << value;
    }
  }
}

// /SINGLE on random booking files, once passing over lines by their digits
// and once reading every line in full: the same batch file and exit code.
TEST_F(NumberLookup, SingleFindsTheBookingEitherWay) {
  std::mt19937 random(2024);
  auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  auto digits = [&](unsigned n) {
    std::string s;
    for (unsigned k = 0; k < n; ++k) s += static_cast<char>('0' + below(10));
    return s;
  };
  // Numbers with leading zeros, more than 15 digits, digits between letters, none at all.
  // Numbers wider than the batch file's field stop the export: only in some files.
  bool wide = false;
  auto number = [&]() -> std::string {
    const unsigned kind = below(8);
    switch (!wide && kind == 2 ? 1 : kind) {
      case 0: return "RE-" + digits(1 + below(4));
      case 1: return "000" + digits(1 + below(3));
      case 2: return "RE-" + digits(16 + below(4));
      case 3: return "0000000000000000" + digits(1 + below(3));
      case 4: return "A1B" + digits(below(3)) + "-" + digits(1);
      case 5: return "GS";
      case 6: return "@@RE-" + digits(2);
      default: return digits(1 + below(3));
    }
  };
  const std::string config = mervil_test::config_text();
  for (int file = 0; file < 12; ++file) {
    SCOPED_TRACE("file " + std::to_string(file));
    wide = file % 3 == 2;
    std::vector<std::string> numbers;
    std::string bookings;
    for (int k = 0; k < 80; ++k) {
      const std::string n = number();
      numbers.push_back(n);
      bookings += n + "@17@0" + std::to_string(1 + below(9)) + ".03.95@" + std::to_string(below(900)) +
                  ".50@15@Text " + std::to_string(k) + "\r\n";
      if (below(15) == 0) bookings += below(2) ? "\r\n" : "@@@\r\n";
    }
    write("GSFIBU.CNF", config);
    write("BUCHUNG.DAT", bookings);
    gsfibu_config parsed;
    std::string fault;
    ASSERT_EQ(read_gsfibu_config(path("GSFIBU.CNF"), parsed, fault), config_ok) << fault;
    export_request all;
    all.booking_name = path("BUCHUNG.DAT");
    all.batch_name = path("STAPEL.DBF");
    std::string detail;
    if (export_bookings(parsed, all) != mervil_done) {
      ASSERT_TRUE(create_batch_file(all.batch_name, parsed.fields, detail)) << detail;
    }
    const std::string batch = read("STAPEL.DBF");

    // One number no line may carry (each costs a message with a beep), the others from the lines.
    static const char* const absent[] = {"0", "99999", "12345678901234567890", "00000000000000000000007"};
    std::vector<std::string> wanted = {absent[file % 4]};
    for (int w = 0; w < 6; ++w) wanted.push_back(numbers[below(static_cast<unsigned>(numbers.size()))]);
    for (const std::string& number_wanted : wanted) {
      std::string results[2];
      int codes[2];
      for (int quick = 0; quick < 2; ++quick) {
        write("STAPEL.DBF", batch);
        export_request single;
        single.single = true;
        single.booking_name = path("BUCHUNG.DAT");
        single.batch_name = path("STAPEL.DBF");
        single.number = number_wanted;
        single.quick = quick == 1;
        std::fflush(stdout);
        codes[quick] = export_bookings(parsed, single);
        std::fflush(stdout);
        results[quick] = read("STAPEL.DBF");
      }
      EXPECT_EQ(codes[0], codes[1]) << number_wanted;
      EXPECT_TRUE(results[0] == results[1]) << number_wanted;
    }
    if (HasFailure()) return;
  }
}

}  // namespace
