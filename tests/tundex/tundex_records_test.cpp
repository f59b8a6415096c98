// The quick way of turning VOQ records into dBASE records gives the bytes
// of the general way: random layouts of every field type and random records
// full of edge values (empty and full-width fields, bytes after the NUL
// that ends a value, umlauts, numbers of every form, dates that are none).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dbase/dbase_numbers.h"
#include "tundex/tundex_records.h"

namespace {

class record_maker {
 public:
  explicit record_maker(unsigned seed) : random_(seed) {}

  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  // Fields one after the other, as TUNDEX lays them out.
  record_layout layout() {
    record_layout l;
    std::size_t voq = 0, dbase = 1;
    for (std::size_t n = 1 + below(16); n > 0; --n) {
      record_field f;
      switch (below(5)) {
        case 0:
          f.type = 'N';
          f.length = 1 + below(19);
          f.decimals = f.length >= 3 && below(2) ? static_cast<int>(below(std::min<std::size_t>(f.length - 1, 16))) : 0;
          f.voq_length = f.length;
          break;
        case 1:
          f.type = 'D';
          f.length = 8;
          f.voq_length = below(4) ? 8 : 6 + below(6);
          break;
        case 2:
          f.type = 'L';
          f.length = 1;
          f.voq_length = 1 + below(3);
          break;
        default:
          f.type = 'C';
          f.length = below(8) ? 1 + below(40) : 1 + below(254);
          f.voq_length = f.length;
      }
      f.voq_offset = voq;
      f.offset = dbase;
      voq += f.voq_length;
      dbase += f.length;
      l.fields.push_back(f);
    }
    l.voq_length = voq + 1;
    l.dbase_length = dbase;
    return l;
  }

  // A VOQ record: the values NUL-padded (now and then with bytes after the
  // NUL), the end mark, and bytes of no meaning behind it.
  std::string record(const record_layout& l) {
    std::string r;
    for (const record_field& f : l.fields) {
      std::string v = value(f);
      v.resize(std::min(v.size(), f.voq_length));
      const bool full = v.size() == f.voq_length;
      v.resize(f.voq_length, '\0');
      if (!full && below(8) == 0) v.back() = 'x';
      r += v;
    }
    r += '\xDB';
    for (std::size_t k = 0; k < record_slack; ++k) r += static_cast<char>(below(256));
    return r;
  }

 private:
  std::string digits(std::size_t n) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k) s += static_cast<char>('0' + below(10));
    return s;
  }

  std::string value(const record_field& f) {
    if (below(10) == 0) return "";
    switch (f.type) {
      case 'N': {
        static const char* const fixed[] = {"0",     "-0",    "-0.00", "12.5",   "12.345",     "0012", ".5",
                                            "5.",    "1e3",   "-2E-2", "  7",    "12abc",      "+3",   "0.005",
                                            "9.995", "-9.99", "1.2.3", "abc",    "99999999999999999999",
                                            "123456789012.34",  "1e400", "00000000000000000000001"};
        if (below(3) == 0) return fixed[below(std::size(fixed))];
        std::string v = digits(1 + below(f.length));
        if (below(3)) v += "." + digits(below(4));
        return v;
      }
      case 'D': {
        static const char* const fixed[] = {"29.02.00", "29.02.97", "31.04.95",   "1.3.95",   "12.03.1995",
                                            "12.03.19x5", "aa.bb.cc", "00.01.95", "12-03-95", "12.03.9",
                                            "31.12.79", "01.01.80", "29.02.1900", "29.02.2000", "01.13.95"};
        if (below(3) == 0) return fixed[below(std::size(fixed))];
        return digits(2) + "." + digits(2) + "." + digits(below(4) ? 2 : 4);
      }
      case 'L': {
        static const char* const fixed[] = {"0", "1", "2", "-1", " 1", "J", "10", "00", "+1"};
        return fixed[below(std::size(fixed))];
      }
      default: {
        static const char letters[] = "abcXYZ 019.,-@\x81\x84\x94\x8E\x99\x9A\xE1";
        std::string v;
        const std::size_t n = below(4) == 0 ? f.length : below(f.length + 1);
        for (std::size_t k = 0; k < n; ++k) v += letters[below(sizeof letters - 1)];
        return v;
      }
    }
  }

  std::mt19937 random_;
};

// The number of an N field as dbf_get_double reads it, by the general reading.
double general_number_key(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  double value = 0;
  std::size_t used = 0;
  if (!parse_number_prefix(std::string_view(text).substr(start), value, &used) || start + used != text.size())
    return 0;
  return value;
}

TEST(TundexRecords, TheQuickWayGivesTheBytesOfTheGeneralWay) {
  record_maker maker(1994);
  long misfits = 0, records = 0;
  for (int l = 0; l < 300; ++l) {
    record_layout layout = maker.layout();
    check_record_layout(layout);
    ASSERT_TRUE(layout.quick) << "layout " << l;
    for (int r = 0; r < 200; ++r) {
      const std::string voq = maker.record(layout);
      std::string quick(layout.dbase_length + record_slack, '#');
      std::string general(layout.dbase_length + record_slack, '#');
      const int quick_bad = record_quick(layout, voq.data(), quick.data());
      const int general_bad = record_general(layout, voq.data(), general.data());
      ASSERT_EQ(quick_bad, general_bad) << "layout " << l << ", record " << r;
      ++records;
      if (general_bad >= 0) {
        // The fields before the one that does not fit are written alike.
        ++misfits;
        const std::size_t written = layout.fields[static_cast<std::size_t>(general_bad)].offset;
        ASSERT_EQ(quick.substr(0, written), general.substr(0, written)) << "layout " << l << ", record " << r;
        continue;
      }
      ASSERT_EQ(quick.substr(0, layout.dbase_length), general.substr(0, layout.dbase_length))
          << "layout " << l << ", record " << r;
      for (const record_field& f : layout.fields) {
        if (f.type != 'N') continue;
        const std::string field = general.substr(f.offset, f.length);
        ASSERT_EQ(number_key(field), general_number_key(field)) << '"' << field << '"';
      }
    }
  }
  // Both ways were taken: most records fit, some do not.
  EXPECT_GT(misfits, records / 50);
  EXPECT_LT(misfits, records / 2);
}

// Every day and month from 00 to 39 of every two-digit year, in date
// fields of 8 and 9 bytes and beside a number field, and with a byte in
// any place changed to what a date does not hold there: the quick way reads
// them as the general way does.
TEST(TundexRecords, DatesOfTwoDigitYearsAsTheGeneralWayReadsThem) {
  for (const std::size_t voq_length : {8, 9}) {
    record_layout layout;
    layout.fields.push_back({0, voq_length, 1, 8, 'D', 0});
    layout.fields.push_back({voq_length, 3, 9, 3, 'N', 0});
    layout.voq_length = voq_length + 4;
    layout.dbase_length = 12;
    check_record_layout(layout);
    ASSERT_TRUE(layout.quick);
    long checked = 0;
    for (int year = 0; year < 100; ++year) {
      for (int month = 0; month < 20; ++month) {
        for (int day = 0; day < 40; ++day) {
          char date[16];
          std::snprintf(date, sizeof date, "%02d.%02d.%02d", day, month, year);
          std::string record = std::string(date) + std::string(voq_length - 8, '\0') + "12\0\xDB";
          record += std::string(record_slack, '7');
          // Now and then one byte that makes it no date: a letter, a NUL, a blank.
          if ((day + month + year) % 7 == 0) record[static_cast<std::size_t>(day + year) % 8] = "x\0 /"[year % 4];
          std::string quick(layout.dbase_length + record_slack, '#');
          std::string general(layout.dbase_length + record_slack, '#');
          ASSERT_EQ(record_quick(layout, record.data(), quick.data()), -1);
          ASSERT_EQ(record_general(layout, record.data(), general.data()), -1);
          ASSERT_EQ(quick.substr(0, layout.dbase_length), general.substr(0, layout.dbase_length))
              << '"' << record.substr(0, voq_length) << '"';
          ++checked;
        }
      }
    }
    EXPECT_EQ(checked, 80000);
  }
}

// Text fields one after the other are blanked behind their NULs, 64 and 16
// bytes at a time: fields that begin and end on either side of those
// boundaries, a NUL as a field's first byte, on a boundary, and the last
// byte of one; behind it NULs only (as VOQ writes them) or other bytes too.
TEST(TundexRecords, TextRunsBlankEachFieldBehindItsOwnNul) {
  record_layout layout;
  std::size_t voq = 0, dbase = 1;
  for (const std::size_t length : {1, 63, 1, 64, 2, 130, 1}) {
    layout.fields.push_back({voq, length, dbase, length, 'C', 0});
    voq += length;
    dbase += length;
  }
  layout.voq_length = voq + 1;
  layout.dbase_length = dbase;
  check_record_layout(layout);
  ASSERT_TRUE(layout.quick);
  ASSERT_EQ(layout.steps.size(), 1u);
  std::mt19937 random(7);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int r = 0; r < 2000; ++r) {
    std::string record;
    for (const record_field& f : layout.fields) {
      std::string v(f.voq_length, 'a');
      for (char& c : v) c = static_cast<char>('a' + below(26));
      // The NUL at the start, at the end, on either side of a boundary of 64
      // or 16 bytes (any of those in the field), or anywhere; or none.
      const std::size_t to64 = (64 - record.size() % 64) % 64 + 64 * below(f.voq_length / 64 + 1);
      const std::size_t to16 = (16 - record.size() % 16) % 16 + 16 * below(f.voq_length / 16 + 1);
      const std::size_t choices[] = {0,   f.voq_length - 1, to64, to64 - 1, to16, to16 - 1, below(f.voq_length),
                                     f.voq_length};
      const std::size_t nul = choices[below(std::size(choices))];
      if (nul < f.voq_length) {
        v[nul] = '\0';
        if (below(2) == 0) std::fill(v.begin() + static_cast<std::ptrdiff_t>(nul), v.end(), '\0');
      }
      record += v;
    }
    record += '\xDB';
    record += std::string(record_slack, '\0');
    std::string quick(layout.dbase_length + record_slack, '#');
    std::string general(layout.dbase_length + record_slack, '#');
    ASSERT_EQ(record_quick(layout, record.data(), quick.data()), -1);
    ASSERT_EQ(record_general(layout, record.data(), general.data()), -1);
    ASSERT_EQ(quick.substr(0, layout.dbase_length), general.substr(0, layout.dbase_length)) << "record " << r;
  }
}

TEST(TundexRecords, LayoutsTheQuickWayCannotTakeGoTheGeneralWay) {
  record_layout layout;
  layout.fields.push_back({0, 10, 1, 10, 'C', 0});
  layout.voq_length = 11;
  layout.dbase_length = 11;
  check_record_layout(layout);
  EXPECT_TRUE(layout.quick);
  // A text field shorter in the data file than its value, a field beyond the VOQ record.
  record_layout shorter = layout;
  shorter.fields[0].length = 5;
  shorter.dbase_length = 6;
  check_record_layout(shorter);
  EXPECT_FALSE(shorter.quick);
  record_layout beyond = layout;
  beyond.voq_length = 8;
  check_record_layout(beyond);
  EXPECT_FALSE(beyond.quick);

  const std::string voq = std::string("Text\0\0\0\0\0\0\xDB", 11) + std::string(record_slack, 'z');
  std::string out(16 + record_slack, '#');
  EXPECT_EQ(record_quick(shorter, voq.data(), out.data()), -1);
  EXPECT_EQ(out.substr(0, 6), " Text ");
}

}  // namespace
