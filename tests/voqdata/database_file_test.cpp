// The database file reader: record count, record places, the end mark, short files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "voqdata/database_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test works through the one handle db_, which TearDown closes. That also happens after a
// refused open, so close_database_file has to cope with a handle whose last open failed.
class DatabaseFile : public ::testing::Test {
 protected:
  void TearDown() override {
    close_database_file(db_);
  }
  // Writes the count as two bytes, low byte first (30000 is 0x7530, so 0x30 then 0x75), and the
  // records behind it. The count is taken as given and need not match the records. The name is
  // fixed, so a second call replaces the file. The stream is a temporary and closes the file
  // before the path is returned.
  std::string write(unsigned count, const std::string& records) {
    const std::string p = (dir_ / "DBASE1.DAT").string();
    std::ofstream(p, std::ios::binary)
        << static_cast<char>(count & 0xFF) << static_cast<char>(count >> 8) << records;
    return p;
  }
  temp_dir tmp_{"database_test"};
  // Must stay below tmp_, since members are initialised in the order of their declaration.
  fs::path dir_ = tmp_.path();
  voq_database db_;
  int err_ = 0;
};

// Fields of 10, 8 and 2 bytes: records of 21 bytes.
std::string record(const std::string& a, const std::string& b, const std::string& c, char mark = '\xDB') {
  // Fills a short value with NULs and cuts a long one, so the fields keep their widths: 10 + 8 + 2
  // and the mark make 21.
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, '\0');
    return s;
  };
  return pad(a, 10) + pad(b, 8) + pad(c, 2) + mark;
}

TEST_F(DatabaseFile, RecordsSitAtTheirOffsets) {
  std::string records;
  for (int k = 0; k < 5; ++k) records += record("Satz" + std::to_string(k), "x", "7");
  ASSERT_EQ(open_database_file(write(5, records), 21, db_, err_), database_ok);
  EXPECT_EQ(db_.record_count, 5);
  std::string_view r;
  ASSERT_EQ(read_database_record(db_, 3, r, err_), database_ok);
  // Record 3 starts at 2 + 3 * 21 = 65 in the file.
  EXPECT_EQ(record_field_value(r, 0, 10), "Satz3");
  EXPECT_EQ(record_field_value(r, 10, 8), "x");
  EXPECT_EQ(record_field_value(r, 18, 2), "7");
  EXPECT_TRUE(record_is_valid(r));
  // Five records have the numbers 0 to 4; the count itself is already out of range, as is a
  // negative number.
  EXPECT_EQ(read_database_record(db_, 5, r, err_), database_read_error);
  EXPECT_EQ(read_database_record(db_, -1, r, err_), database_read_error);
}

TEST_F(DatabaseFile, OnlyTheEndMarkMakesARecordValid) {
  const std::string records =
      record("gilt", "", "") + record("gel\x94scht", "", "", ' ') + record("auch weg", "", "", '\0');
  ASSERT_EQ(open_database_file(write(3, records), 21, db_, err_), database_ok);
  const bool expected[] = {true, false, false};
  for (long k = 0; k < 3; ++k) {
    std::string_view r;
    // Reading succeeds for all three. The read does not filter out records without the mark, so a
    // caller has to ask record_is_valid.
    ASSERT_EQ(read_database_record(db_, k, r, err_), database_ok);
    EXPECT_EQ(record_is_valid(r), expected[k]) << k;
  }
}

TEST_F(DatabaseFile, ValuesEndAtTheirFirstNulAndTakeAllBytesOtherwise) {
  ASSERT_EQ(
      open_database_file(write(1, std::string("ganz voll!") + std::string("ab\0cdefg", 8) + "zz" + "\xDB"),
                         21, db_, err_),
      database_ok);
  std::string_view r;
  ASSERT_EQ(read_database_record(db_, 0, r, err_), database_ok);
  EXPECT_EQ(record_field_value(r, 0, 10), "ganz voll!");
  EXPECT_EQ(record_field_value(r, 10, 8), "ab");
  EXPECT_EQ(record_field_value(r, 18, 2), "zz");
  // Offset 30 lies beyond the 21 bytes of the record and gives an empty value.
  EXPECT_EQ(record_field_value(r, 30, 2), "");
}

TEST_F(DatabaseFile, CountZeroMeansNoRecordsWhateverFollows) {
  ASSERT_EQ(open_database_file(write(0, record("Rest", "", "")), 21, db_, err_), database_ok);
  EXPECT_EQ(db_.record_count, 0);
}

TEST_F(DatabaseFile, AFileShorterThanItsCountIsRefused) {
  // Three records need 2 + 3 * 21 = 65 bytes and the file has 44, so the open itself fails, before
  // a record is read.
  EXPECT_EQ(open_database_file(write(3, record("a", "", "") + record("b", "", "")), 21, db_, err_),
            database_too_short);
  const std::string p = (dir_ / "DBASE2.DAT").string();
  // One byte is not even a whole count.
  std::ofstream(p, std::ios::binary) << "\x01";
  EXPECT_EQ(open_database_file(p, 21, db_, err_), database_too_short);
  EXPECT_EQ(open_database_file((dir_ / "DBASE9.DAT").string(), 21, db_, err_), database_cannot_open);
}

TEST_F(DatabaseFile, ManyRecordsAreReadAcrossThePieces) {
  std::string records;
  const unsigned count = 30000;  // several pieces of the reader's buffer
  for (unsigned k = 0; k < count; ++k) records += record(std::to_string(k), "", "");
  ASSERT_EQ(open_database_file(write(count, records), 21, db_, err_), database_ok);
  // Counted from the start of the file, record 12482 covers bytes 262124 to 262144 and so crosses
  // the 256 KiB mark by one byte; counted from the first record, 12483 crosses it. The 5 at the
  // end makes the reader go back after the last record.
  for (long k : {0L, 12482L, 12483L, 29999L, 5L}) {
    std::string_view r;
    ASSERT_EQ(read_database_record(db_, k, r, err_), database_ok);
    EXPECT_EQ(record_field_value(r, 0, 10), std::to_string(k));
  }
}

}  // namespace
