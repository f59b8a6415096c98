// TUNDEX's mask reader on masks of every version and on masks beyond its tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "voqdata/mask_format.h"
#include "voqdata/mask_reader.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// What the tests vary in a field; mask_text fills in the other lines itself.
struct field_def {
  std::string name;
  int type, length;
};

// A mask file as VOQ writes it, with every line of the given version.
std::string mask_text(int version, const std::vector<field_def>& fields, const char* eol = "\r\n") {
  // The first line holds version and field count in one number: version 3 with 3 fields is 2003.
  // The version is used as an index, so it must be 0 to 3.
  const int offsets[] = {0, 100, 1000, 2000};
  std::string m = std::to_string(offsets[version] + static_cast<int>(fields.size())) + eol;
  int row = 2;
  for (const field_def& f : fields) {
    // Six lines for a field in each version: name, column, row, type and the length twice. Rows
    // count up from 2, so the third field has y 4.
    m += f.name + eol + "20" + eol + std::to_string(row++) + eol + std::to_string(f.type) + eol +
         std::to_string(f.length) + eol + std::to_string(f.length) + eol;
    // Each version keeps the lines of the earlier ones and adds its own: 6, 7, 9 and 12 lines a
    // field for versions 0 to 3. A reader that skips the wrong number goes astray from the second
    // field on.
    if (version >= 1) m += std::string(200, 'v') + eol;  // a long default value, read over whole
    if (version >= 2) m += std::string("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX") + eol + "m" + eol;
    if (version >= 3) m += std::string("Zusatztext") + eol + "kurz" + eol + "255" + eol;
  }
  m += std::string("0") + eol + "0" + eol + "79" + eol + "24" + eol + "1" + eol + "Maske$" + eol;
  return m;
}

class MaskReader : public ::testing::Test {
 protected:
  // The name is fixed, so each call replaces the mask of the one before; the temporary stream has
  // closed the file when the path is returned.
  std::string write(const std::string& text) {
    const std::string p = (dir_ / "TEST.MSK").string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  temp_dir tmp_{"mask_test"};
  fs::path dir_ = tmp_.path();
};

TEST(MaskFormat, HeaderHoldsVersionAndCount) {
  struct header_case {
    long value;
    int version, count;
  };
  // The limits belong to the lower version: 100 is version 0 with 100 fields, 2000 is version 2
  // with 1000, and 101 is the first value of version 1. A negative number passes through as
  // version 0.
  const header_case cases[] = {{2003, 3, 3},    {103, 1, 3}, {100, 0, 100}, {1001, 2, 1},
                               {2000, 2, 1000}, {101, 1, 1}, {0, 0, 0},     {-5, 0, -5}};
  for (const header_case& c : cases) {
    // Starting at -1 shows a result that was never set, even where 0 is expected.
    int version = -1, count = -1;
    split_mask_header(c.value, version, count);
    EXPECT_EQ(version, c.version) << c.value;
    EXPECT_EQ(count, c.count) << c.value;
  }
  // Leading blanks are skipped and reading stops at the first character that is no digit. Text
  // without a leading number gives 0, and a number too large for a long gives LONG_MAX.
  EXPECT_EQ(mask_number("  42abc"), 42);
  EXPECT_EQ(mask_number("-7"), -7);
  EXPECT_EQ(mask_number("x1"), 0);
  EXPECT_EQ(mask_number("99999999999999999999999"), LONG_MAX);
}

TEST_F(MaskReader, EveryVersionGivesTheSameFields) {
  const std::vector<field_def> fields = {{"Name", 1, 30}, {"Kundennummer", 2, 6}, {"Datum", 5, 8}};
  for (int version = 0; version <= 3; ++version) {
    for (const char* eol : {"\r\n", "\n"}) {
      SCOPED_TRACE("version " + std::to_string(version) + (eol[0] == '\r' ? " CR LF" : " LF"));
      voq_mask mask;
      int bad = 0;
      ASSERT_EQ(read_mask_fields(write(mask_text(version, fields, eol)), mask, bad), mask_ok);
      // Success sets the field number to -1; it started as 0, which would mean the first field.
      EXPECT_EQ(bad, -1);
      EXPECT_EQ(mask.version, version);
      ASSERT_EQ(mask.fields.size(), 3u);
      EXPECT_EQ(mask.fields[1].name, "Kundennummer");
      EXPECT_EQ(mask.fields[1].type, 2);
      EXPECT_EQ(mask.fields[1].length, 6);
      EXPECT_EQ(mask.fields[2].y, 4);
      EXPECT_EQ(mask.fields[0].x, 20);
      EXPECT_EQ(mask.record_length, 30 + 6 + 8 + 1);
    }
  }
}

TEST_F(MaskReader, RecordLengthIsTheSumPlusTheEndMark) {
  voq_mask mask;
  int bad = 0;
  ASSERT_EQ(read_mask_fields(write(mask_text(0, {{"Aa", 1, 10}, {"Bb", 1, 8}, {"Cc", 1, 2}})), mask, bad),
            mask_ok);
  EXPECT_EQ(mask.record_length, 21);
}

TEST_F(MaskReader, LongNamesAreCutTo20AndCtrlZEndsTheFile) {
  voq_mask mask;
  int bad = 0;
  std::string text = mask_text(0, {{"Ein sehr langer Feldname mit Umlauten \x84\x94\x81", 1, 5}});
  // Finds the first of the closing lines behind the fields. Cutting there and putting a Ctrl-Z in
  // their place shows that the reader needs none of them.
  const std::size_t end = text.find("0\r\n0\r\n79");
  text = text.substr(0, end) + "\x1A" + "Rest, der nicht mehr gelesen wird";
  ASSERT_EQ(read_mask_fields(write(text), mask, bad), mask_ok);
  // These are exactly 20 characters; the umlauts lie behind the cut.
  EXPECT_EQ(mask.fields[0].name, "Ein sehr langer Feld");
}

TEST_F(MaskReader, MasksBeyondTheTablesAreRefused) {
  struct refuse_case {
    const char* what;
    std::string text;
    int result, field;
  };
  // The lengths keep the two limits apart: 60 fields of 33 make a record of 1981 bytes, and 61
  // fields of 1 only 62, so the second mask fails by its field count alone.
  std::vector<field_def> sixty(60, {"Feld", 1, 33}), sixty_one(61, {"Feld", 1, 1});
  // 7 * 255 + 218 = 2003, and the end mark makes 2004, the longest record accepted. One byte more
  // is refused at the last field, number 7 counted from 0.
  std::vector<field_def> just_fits = {{"A", 1, 255}, {"B", 1, 255}, {"C", 1, 255}, {"D", 1, 255},
                                      {"E", 1, 255}, {"F", 1, 255}, {"G", 1, 255}, {"H", 1, 218}};
  std::vector<field_def> one_more = just_fits;
  one_more.back().length = 219;
  // The cut 8 characters from "Ort" leaves its name line and "20" with the CR, so the file ends
  // inside the second field, number 1.
  const std::string whole = mask_text(2, {{"Name", 1, 10}, {"Ort", 1, 10}});
  const refuse_case cases[] = {
      {"60 fields", mask_text(0, sixty), mask_ok, -1},
      {"61 fields", mask_text(0, sixty_one), mask_too_many_fields, -1},
      {"2004 bytes", mask_text(0, just_fits), mask_ok, -1},
      {"2005 bytes", mask_text(0, one_more), mask_record_too_long, 7},
      {"length 0", mask_text(0, {{"Name", 1, 10}, {"Leer", 1, 0}}), mask_bad_length, 1},
      {"length 256", mask_text(0, {{"Name", 1, 256}}), mask_bad_length, 0},
      {"no count", "Maske\r\nName\r\n", mask_bad_header, -1},
      {"count 0", "0\r\n", mask_bad_header, -1},
      {"empty file", "", mask_bad_header, -1},
      {"ends in field 2", whole.substr(0, whole.find("Ort") + 8), mask_file_ends, 1},
  };
  for (const refuse_case& c : cases) {
    voq_mask mask;
    // No case expects -2, so the reader must set the field number on success and on each refusal
    // here; -1 stands for a fault that belongs to no single field.
    int bad = -2;
    EXPECT_EQ(read_mask_fields(write(c.text), mask, bad), c.result) << c.what;
    EXPECT_EQ(bad, c.field) << c.what;
  }
}

// A missing file has a result of its own, unlike an empty one, which opens and then fails as
// mask_bad_header.
TEST_F(MaskReader, MissingFileCannotBeOpened) {
  voq_mask mask;
  int bad = 0;
  EXPECT_EQ(read_mask_fields((dir_ / "NICHTDA.MSK").string(), mask, bad), mask_cannot_open);
}

}  // namespace
