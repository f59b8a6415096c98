/*
 * Writes small mask files in DOS form, has the mask reader load them and checks the globals it
 * fills, chiefly SMGEN_fields. A test passes a header number and field_spec values to write_mask,
 * which always writes ADRESSEN.MSK in the test directory, then calls read_mask, which returns the
 * version or -1 and can hand back the error number printed on stderr. The order matters: each
 * write replaces the previous file, and the globals carry over from one read to the next, which
 * some tests use by planting a value first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_fixture.h"

namespace {

// One field of a mask file as written.
struct field_spec {
  std::string name;
  int length;
  std::string pattern;
  std::string must;
  int type;
  std::string default_value;
};

// The defaults make a field the reader accepts, so a test names only the value it is about.
// Pattern, must and default value reach the file only if the header's version has lines for them.
field_spec field(const std::string& name, int length = 10, const std::string& pattern = "",
                 const std::string& must = "-", int type = 1, const std::string& default_value = "") {
  return field_spec{name, length, pattern, must, type, default_value};
}

class AddressMaskTest : public PrintFixture {
 protected:
  // A mask file with the given header value and fields; `window` are the
  // five window lines.
  void write_mask(long header, const std::vector<field_spec>& fields, std::vector<std::string> window = {},
                  bool finish = true) {
    // The header carries version and field count in one number: 3, 103, 1003 and 2003 all mean
    // three fields, in versions 0 to 3. The comparisons are strict, so 100 is still version 0.
    int version = header > 2000 ? 3 : header > 1000 ? 2 : header > 100 ? 1 : 0;
    std::vector<std::string> lines = {std::to_string(header)};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const field_spec& f = fields[i];
      // The third line is the field's row, counted from 2, so the second field lands on row 3.
      lines.insert(lines.end(), {f.name, "20", std::to_string(i + 2), std::to_string(f.type),
                                 std::to_string(f.length), std::to_string(f.length)});
      // The version lines add up: a version 3 field has the lines of versions 1 and 2 as well, in
      // this order.
      if (version >= 1) lines.push_back(f.default_value);
      if (version >= 2) lines.insert(lines.end(), {f.pattern, f.must});
      if (version >= 3)
        lines.insert(lines.end(), {"Zusatztext " + f.name + std::string(80, 'z'), "kurz", "300"});
    }
    // Stops right after the last field, so the reader meets the end of the file before any window
    // line.
    if (!finish) {
      write_dos_file(dir_ / "ADRESSEN.MSK", lines);
      return;
    }
    if (window.empty()) window = {"1", "1", "60", "15", "1"};
    lines.insert(lines.end(), window.begin(), window.end());
    lines.insert(lines.end(), {"Name :", "Ort  :", "$"});
    // The input sequence runs backwards, so with three fields its first entry is 3 and cannot be
    // mistaken for the order in the file.
    for (std::size_t i = 0; i < fields.size(); ++i) lines.push_back(std::to_string(fields.size() - i));
    lines.push_back("-");
    // Only the first field gets the second flag.
    for (std::size_t i = 0; i < fields.size(); ++i) lines.push_back(i == 0 ? "1" : "0");
    write_dos_file(dir_ / "ADRESSEN.MSK", lines);
  }

  // The version read, or -1 with the error number reported.
  static int read_mask(int* error = nullptr) {
    testing::internal::CaptureStderr();
    const int result = read_mask_data_and_print_mask(0, 100);
    const std::string err = testing::internal::GetCapturedStderr();
    // The number follows the word "Fehler " and its seven characters; nothing on stderr gives 0.
    if (error) *error = err.empty() ? 0 : std::atoi(err.c_str() + err.find("Fehler ") + 7);
    return result;
  }
};

TEST_F(AddressMaskTest, HeaderGivesVersionAndCount) {
  const std::vector<field_spec> three = {field("NAME"), field("VORNAME"), field("ORT")};
  struct Case {
    long header;
    int version;
  };
  for (const Case& c : std::vector<Case>{{3, 0}, {103, 1}, {1003, 2}, {2003, 3}}) {
    write_mask(c.header, three);
    EXPECT_EQ(read_mask(), c.version) << c.header;
    EXPECT_EQ(max_fields_in_mask, 3) << c.header;
    EXPECT_EQ(new_mask_type, c.version);
    EXPECT_EQ(SMGEN_fields[2].name, "ORT");
    EXPECT_EQ(input_sequence[0], 3);
    EXPECT_EQ(SMGEN_fields[0].second_flag, 1);
    EXPECT_EQ(SMGEN_fields[1].second_flag, 0);
  }
  // These come from the third to fifth lines of the default window in write_mask.
  EXPECT_EQ(mask_x2, 60);
  EXPECT_EQ(mask_y2, 15);
  EXPECT_EQ(mask_type, 1);
}

TEST_F(AddressMaskTest, VersionLinesAreKeptOrReadOver) {
  write_mask(2003, {field("NAME", 10, "xxxxxxxxxxxxxxx", "m"), field("VORNAME", 10, "", "1"),
                    field("ORT", 10, "aa", "ja")});
  ASSERT_EQ(read_mask(), 3);
  EXPECT_EQ(SMGEN_fields[0].pattern, "XXXXXXXXXX");  // cut to the field length
  EXPECT_EQ(SMGEN_fields[2].pattern, "AA");
  EXPECT_EQ(SMGEN_fields[0].must, 1);
  EXPECT_EQ(SMGEN_fields[1].must, 1);
  EXPECT_EQ(SMGEN_fields[2].must, 0);
  // The text written has 95 characters (11 + 4 + 80); 70 are kept.
  EXPECT_EQ(SMGEN_fields[0].extra_text.size(), 70u);
  EXPECT_EQ(SMGEN_fields[0].extra_short_text, "kurz");
  // Only the low byte is kept: 300 becomes 44.
  EXPECT_EQ(SMGEN_fields[0].extra_number, 300 & 0xFF);

  // A default value of 200 characters is read over whole.
  write_mask(102, {field("NAME", 10, "", "-", 1, std::string(200, 'd')), field("ORT")});
  ASSERT_EQ(read_mask(), 1);
  // Had the rest of the long line been taken as a line of its own, all later lines would shift and
  // this name would be wrong.
  EXPECT_EQ(SMGEN_fields[1].name, "ORT");
}

TEST_F(AddressMaskTest, RecordLengthAndKeptValues) {
  write_mask(3, {field("NAME", 10), field("PLZ", 8), field("KZ", 2)});
  SMGEN_fields[0].value = "M\x81ller";
  ASSERT_EQ(read_mask(), 0);
  // One more than the sum of the field lengths, 10 + 8 + 2.
  EXPECT_EQ(bytes_in_record, 21);
  EXPECT_EQ(SMGEN_fields[0].value, "M\x81ller");  // values stay as they were
  EXPECT_EQ(SMGEN_fields[1].length, 8);
  EXPECT_EQ(SMGEN_fields[1].y, 3);
}

TEST_F(AddressMaskTest, FaultsAreReported) {
  struct Case {
    const char* what;
    long header;
    std::vector<field_spec> fields;
    std::vector<std::string> window;
    int error;
  };
  const std::vector<field_spec> ok = {field("NAME"), field("ORT")};
  const std::vector<Case> cases = {
      {"window without columns counts as missing", 2, ok, {"0", "1", "0", "15", "1"}, 1},
      {"no fields", 0, {}, {}, 8},
      {"more fields than the table holds", 61, std::vector<field_spec>(61, field("FELD")), {}, 8},
      {"100 is version 0 with 100 fields", 100, std::vector<field_spec>(100, field("FELD")), {}, 8},
      {"name of one character", 2, {field("N"), field("ORT")}, {}, 8},
      {"length 0", 2, {field("NAME", 0), field("ORT")}, {}, 8},
      {"length beyond the value member", 2, {field("NAME", 300), field("ORT")}, {}, 8},
      {"type 0", 2, {field("NAME", 10, "", "-", 0), field("ORT")}, {}, 8},
      {"right column below 4", 2, ok, {"1", "1", "3", "15", "1"}, 8},
      {"bottom row below 4", 2, ok, {"1", "1", "60", "3", "1"}, 8},
      {"mask type below 1", 2, ok, {"1", "1", "60", "15", "0"}, 8},
  };
  for (const Case& c : cases) {
    write_mask(c.header, c.fields, c.window);
    // Planted anew for every case, so that a name stored before the fault is noticed shows up
    // below.
    SMGEN_fields[0].name = "ALT";
    int error = 0;
    EXPECT_EQ(read_mask(&error), -1) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(SMGEN_fields[0].name, "ALT") << c.what;  // a refused mask changes nothing
  }

  // A file that ends inside the field list.
  write_mask(3, {field("NAME"), field("ORT")}, {}, false);
  // The header promises three fields but only two are there.
  int error = 0;
  EXPECT_EQ(read_mask(&error), -1);
  EXPECT_EQ(error, 8);

  std::filesystem::remove(dir_ / "ADRESSEN.MSK");
  // A missing file gives error 1, like the window without columns, and not the 8 of a malformed
  // mask.
  EXPECT_EQ(read_mask(&error), -1);
  EXPECT_EQ(error, 1);
}

TEST_F(AddressMaskTest, DemoMask) {
  // No mask is written here; the one read is already in the test directory when the test starts.
  ASSERT_EQ(read_mask(), 2);
  ASSERT_EQ(max_fields_in_mask, 10);
  const std::vector<std::string> names = {"KUNDENNR", "ANREDE",   "FIRMA", "VORNAME", "NACHNAME",
                                          "STRASSE",  "POSTFACH", "PLZ",   "ORT",     "TELEFON"};
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(SMGEN_fields[i].name, names[i]);
  EXPECT_EQ(SMGEN_fields[4].must, 1);
  EXPECT_EQ(SMGEN_fields[0].type, 2);
}

}  // namespace
