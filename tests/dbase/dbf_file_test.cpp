// The .DBF writer and reader: the bytes of the header, appending, reading
// back, the in-place operations and the failures the caller must hear of.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dbase/dbf_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own directory and a freshly initialised dBASE layer, since the layer's
// handles, limit and last error are shared by the whole process.
class DbfFile : public ::testing::Test {
 protected:
  void SetUp() override {
    db_init(20);
  }
  void TearDown() override {
    // Some tests end with a file still open and leave that handle to this call.
    db_exit();
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Reads the file as it is on disk. Appended records can still be waiting in memory, so tests
  // close the handle before they look at the bytes.
  static std::string bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static unsigned le16(const std::string& b, std::size_t at) {
    // Without the casts a byte from 0x80 up could be negative where char is signed. The header
    // length 193 is stored as C1 00 and would come out wrong.
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
  }
  static unsigned long le32(const std::string& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
  }

  // NAME C10, BETRAG N8.2, DATUM D, AKTIV L, MENGE N4.
  static std::vector<dbf_field> sample_fields() {
    // The tests address these fields by index, 0 to 4, and count on their widths: a record is 1 +
    // 10 + 8 + 8 + 1 + 4 = 32 bytes, the header 32 + 5 * 32 + 1 = 193. The first two names are not
    // in capitals, to show that the file stores them upper-cased.
    return {{"Name", 'C', 10, 0},
            {"betrag", 'N', 8, 2},
            {"DATUM", 'D', 8, 0},
            {"AKTIV", 'L', 1, 0},
            {"MENGE", 'N', 4, 0}};
  }
  // Creates the sample file with the given records (name, amount, date, flag, count).
  int make_sample(const std::string& p, const std::vector<std::vector<std::string>>& records) {
    // Creating does not give a handle, so the file is opened separately. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value. The handle comes back
    // open, and the caller closes it.
    EXPECT_EQ(dbf_create(p, sample_fields()), db_ok);
    int h = -1;
    EXPECT_EQ(dbf_open(p, dbf_read_write, h), db_ok);
    for (const auto& r : records) {
      // The record buffer keeps its contents after an append. Blanking it first leaves the fields
      // for which the list gives no value empty, instead of repeating those of the record before.
      dbf_blank_record(h);
      for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(dbf_put_text(h, static_cast<int>(i), r[i]), db_ok) << r[i];
      long recno = 0;
      EXPECT_EQ(dbf_append(h, recno), db_ok);
    }
    return h;
  }

  temp_dir tmp_{"dbf_test"};

  // Declared after tmp_ because its initialiser reads it.
  fs::path dir_ = tmp_.path();
};

TEST_F(DbfFile, HeaderAndRecordsAreTheDbaseIIIBytes) {
  const std::string p = path("KUNDEN.DBF");
  int h = make_sample(p, {{"M\x81ller", "12.5", "19931224", "T", "3"}, {"Adler", "", "", "", "-7"}});
  ASSERT_EQ(dbf_close(h), db_ok);

  const std::string b = bytes(p);
  // A fixed part of 32 bytes, 32 for each field, and the 0x0D that ends the list.
  const std::size_t header = 32 + 5 * 32 + 1;
  // The leading 1 is the deletion flag, a blank for a live record.
  const std::size_t record = 1 + 10 + 8 + 8 + 1 + 4;
  // 193 + 2 * 32 + 1 = 258 bytes; the last one is the 0x1A end mark.
  ASSERT_EQ(b.size(), header + 2 * record + 1);
  EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x03);
  EXPECT_EQ(le32(b, 4), 2u);
  EXPECT_EQ(le16(b, 8), header);
  EXPECT_EQ(le16(b, 10), record);
  EXPECT_EQ(static_cast<unsigned char>(b[29]), 0x01);  // code page 437
  // Second descriptor: the name upper-cased and NUL-padded, type, length, decimals.
  EXPECT_EQ(b.substr(64, 11), std::string("BETRAG\0\0\0\0\0", 11));
  // Offsets within a 32-byte descriptor: the type at 11, the length at 16, the decimals at 17. The
  // second descriptor starts at 32 + 32 = 64.
  EXPECT_EQ(b[64 + 11], 'N');
  EXPECT_EQ(b[64 + 16], 8);
  EXPECT_EQ(b[64 + 17], 2);
  EXPECT_EQ(b[header - 1], '\x0D');
  // Flag, C left-aligned, N right-aligned with its decimals, D, L, N.
  EXPECT_EQ(b.substr(header, record),
            std::string(" ") + "M\x81ller    " + "   12.50" + "19931224" + "T" + "   3");
  EXPECT_EQ(b.substr(header + record, record),
            std::string(" ") + "Adler     " + "        " + "        " + " " + "  -7");
  EXPECT_EQ(b.back(), '\x1A');
}

// The field list has its five fields; it is the records that are missing. Even so the file already
// carries its end mark, 194 bytes in all.
TEST_F(DbfFile, EmptyFieldListFileHasNoRecords) {
  const std::string p = path("LEER.DBF");
  ASSERT_EQ(dbf_create(p, sample_fields()), db_ok);
  const std::string b = bytes(p);
  EXPECT_EQ(b.size(), 32u + 5 * 32 + 1 + 1);
  EXPECT_EQ(le32(b, 4), 0u);
  int h = -1;
  ASSERT_EQ(dbf_open(p, dbf_read_only, h), db_ok);
  EXPECT_EQ(dbf_record_count(h), 0);
  EXPECT_EQ(dbf_go(h, 1), db_err_record);
}

TEST_F(DbfFile, ReadsFieldsAsTextAndNumbers) {
  const std::string p = path("LESEN.DBF");
  // The amount is rounded when it is stored, not when it is read, so 1234.567 is 1234.57 for both
  // the text and the number below. The second record gets only a name and so supplies the blank
  // fields.
  ASSERT_EQ(dbf_close(make_sample(p, {{"M\x81ller", "1234.567", "20050301", "f", "42"}, {"Leer"}})), db_ok);
  int h = -1;
  ASSERT_EQ(dbf_open(p, dbf_read_only, h), db_ok);
  EXPECT_EQ(dbf_record_count(h), 2);
  EXPECT_EQ(dbf_field_count(h), 5);
  // Field names are looked up without regard to case, and an unknown one gives -1.
  EXPECT_EQ(dbf_field_number(h, "betrag"), 1);
  EXPECT_EQ(dbf_field_number(h, "FEHLT"), -1);
  dbf_field info;
  ASSERT_EQ(dbf_field_info(h, 1, info), db_ok);
  EXPECT_EQ(info.name, "BETRAG");
  EXPECT_EQ(info.type, 'N');
  EXPECT_EQ(info.decimals, 2);

  ASSERT_EQ(dbf_go(h, 1), db_ok);
  std::string text;
  double number = 0;
  EXPECT_EQ(dbf_get_text(h, 0, text), db_ok);
  // Text comes back without the blanks that pad the field; dbf_get_raw() is the call that shows
  // them.
  EXPECT_EQ(text, "M\x81ller");
  EXPECT_EQ(dbf_get_text(h, 1, text), db_ok);
  EXPECT_EQ(text, "1234.57");
  EXPECT_EQ(dbf_get_double(h, 1, number), db_ok);
  EXPECT_DOUBLE_EQ(number, 1234.57);
  EXPECT_EQ(dbf_get_text(h, 3, text), db_ok);
  EXPECT_EQ(text, "F");
  EXPECT_EQ(dbf_get_double(h, 4, number), db_ok);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(dbf_get_double(h, 0, number), db_err_value);  // a name is no number

  ASSERT_EQ(dbf_go(h, 2), db_ok);
  EXPECT_EQ(dbf_get_double(h, 1, number), db_ok);  // blank reads as 0
  EXPECT_EQ(number, 0);
  EXPECT_EQ(dbf_get_text(h, 2, text), db_ok);
  EXPECT_EQ(text, "");
  EXPECT_EQ(dbf_go(h, 3), db_err_record);
  EXPECT_EQ(dbf_go(h, 0), db_err_record);
  // A field index out of range gives the same code as a bad handle.
  EXPECT_EQ(dbf_get_text(h, 5, text), db_err_handle);
  EXPECT_EQ(dbf_get_text(h + 7, 0, text), db_err_handle);
}

TEST_F(DbfFile, ValuesAreCheckedAgainstTheirField) {
  const std::string p = path("WERTE.DBF");
  int h = make_sample(p, {});
  dbf_blank_record(h);
  struct put_case {
    int field;
    const char* text;
    int result;
    const char* stored;
  };
  // The cases build on each other, since all of them write to one record. For a refused value the
  // last column is what the case before left there. "123456.7" is refused because its two decimals
  // make it nine characters wide. "1e3" is accepted here, although format_dbase_decimal() itself
  // takes no exponents.
  const put_case cases[] = {
      {0, "eine viel zu lange Zeile", db_ok, "eine viel "},
      {1, " 12.5 ", db_ok, "   12.50"},
      {1, "12,5", db_err_value, "   12.50"},  // refused, field unchanged
      {1, "123456.7", db_err_value, "   12.50"},
      {1, "1e3", db_ok, " 1000.00"},
      {1, "", db_ok, "        "},
      {2, "19930230", db_err_value, "        "},
      {2, "24.12.93", db_err_value, "        "},
      {2, "20240229", db_ok, "20240229"},
      {3, "y", db_ok, "Y"},
      {3, "Ja", db_err_value, "Y"},
      {3, "?", db_ok, "?"},
      {4, "-999", db_ok, "-999"},
      {4, "10000", db_err_value, "-999"},
  };
  for (const put_case& c : cases) {
    EXPECT_EQ(dbf_put_text(h, c.field, c.text), c.result) << c.text;
    std::string_view raw;
    ASSERT_EQ(dbf_get_raw(h, c.field, raw), db_ok);
    EXPECT_EQ(raw, c.stored) << c.text;
  }
  // The two amounts lie on either side of the limit: 99999.994 rounds to 99999.99, eight
  // characters, while 99999.995 rounds to 100000.00, which needs nine.
  EXPECT_EQ(dbf_put_double(h, 1, 99999.994), db_ok);
  std::string_view raw;
  dbf_get_raw(h, 1, raw);
  EXPECT_EQ(raw, "99999.99");
  EXPECT_EQ(dbf_put_double(h, 1, 99999.995), db_err_value);
  // The detail text names the field, so a caller can tell the user which value was refused.
  EXPECT_NE(db_error_detail.find("BETRAG"), std::string::npos);
  EXPECT_EQ(dbf_put_double(h, 2, 1.0), db_err_value);  // a date takes no number
}

TEST_F(DbfFile, InPlaceOperationsKeepTheHeaderCountRight) {
  const std::string p = path("BUCHUNG.DBF");
  ASSERT_EQ(dbf_close(make_sample(p, {{"eins", "1"}, {"zwei", "2"}, {"drei", "3"}})), db_ok);

  int h = -1;
  ASSERT_EQ(dbf_open(p, dbf_read_write, h), db_ok);
  // Overwrite record 2, mark record 3 deleted, append a fourth.
  ASSERT_EQ(dbf_go(h, 2), db_ok);
  ASSERT_EQ(dbf_put_text(h, 0, "ZWEI"), db_ok);
  ASSERT_EQ(dbf_put_double(h, 1, 22.25), db_ok);
  ASSERT_EQ(dbf_replace(h), db_ok);
  ASSERT_EQ(dbf_go(h, 3), db_ok);
  ASSERT_EQ(dbf_delete(h), db_ok);
  // The first append below writes "vier" as record 4. The second follows without blanking, so
  // record 5 is a copy of it. Record 4 is then changed and record 5 deleted, which is why the
  // expected names end in "VIER", "vier".
  dbf_blank_record(h);
  dbf_put_text(h, 0, "vier");
  long recno = 0;
  ASSERT_EQ(dbf_append(h, recno), db_ok);
  EXPECT_EQ(recno, 4);
  // A record not yet written out can be read, changed and deleted as well.
  ASSERT_EQ(dbf_append(h, recno), db_ok);
  ASSERT_EQ(dbf_go(h, 4), db_ok);
  std::string text;
  dbf_get_text(h, 0, text);
  EXPECT_EQ(text, "vier");
  dbf_put_text(h, 0, "VIER");
  ASSERT_EQ(dbf_replace(h), db_ok);
  ASSERT_EQ(dbf_go(h, 5), db_ok);
  ASSERT_EQ(dbf_delete(h), db_ok);
  ASSERT_EQ(dbf_close(h), db_ok);

  const std::string b = bytes(p);
  const std::size_t header = 32 + 5 * 32 + 1, record = 32;
  // Deleting only marks a record: it still counts in the header and keeps its place in the file,
  // so later record numbers do not move.
  EXPECT_EQ(le32(b, 4), 5u);
  EXPECT_EQ(b.size(), header + 5 * record + 1);
  EXPECT_EQ(b.back(), '\x1A');

  ASSERT_EQ(dbf_open(p, dbf_read_only, h), db_ok);
  const char* expected_names[] = {"eins", "ZWEI", "drei", "VIER", "vier"};
  const int expected_deleted[] = {0, 0, 1, 0, 1};
  for (long r = 1; r <= 5; ++r) {
    ASSERT_EQ(dbf_go(h, r), db_ok);
    dbf_get_text(h, 0, text);
    EXPECT_EQ(text, expected_names[r - 1]);
    EXPECT_EQ(dbf_is_deleted(h), expected_deleted[r - 1]);
  }
  dbf_go(h, 2);
  double amount = 0;
  dbf_get_double(h, 1, amount);
  EXPECT_DOUBLE_EQ(amount, 22.25);
  // Read-only means read-only.
  EXPECT_EQ(dbf_append(h, recno), db_err_write);
  EXPECT_EQ(dbf_replace(h), db_err_write);
  EXPECT_EQ(dbf_delete(h), db_err_write);
}

TEST_F(DbfFile, ManyRecordsGoOutInPiecesAndReadBack) {
  const std::string p = path("VIELE.DBF");
  int h = make_sample(p, {});
  for (long i = 1; i <= 20000; ++i) {
    dbf_blank_record(h);
    dbf_put_text(h, 0, "Satz " + std::to_string(i));
    // The remainder keeps the value within the four places of MENGE; 20000 itself would not fit.
    dbf_put_double(h, 4, static_cast<double>(i % 10000));
    long recno = 0;
    // Stops at the first failure instead of reporting thousands that follow from it.
    ASSERT_EQ(dbf_append(h, recno), db_ok);
    ASSERT_EQ(recno, i);
  }
  // Record 1 is in the file by now, record 20000 still in the buffer.
  std::string text;
  ASSERT_EQ(dbf_go(h, 1), db_ok);
  dbf_get_text(h, 0, text);
  EXPECT_EQ(text, "Satz 1");
  ASSERT_EQ(dbf_go(h, 20000), db_ok);
  dbf_get_text(h, 0, text);
  EXPECT_EQ(text, "Satz 20000");
  ASSERT_EQ(dbf_close(h), db_ok);
  EXPECT_EQ(le32(bytes(p), 4), 20000u);
  // 193 + 640000 + 1 bytes: the pieces leave no end marks or gaps between them.
  EXPECT_EQ(fs::file_size(p), 32u + 5 * 32 + 1 + 20000u * 32 + 1);
}

// Whole records filled by the caller go out at once, after and between
// records appended one by one, in the order they were given.
TEST_F(DbfFile, WholeRecordsAppendInOrderWithSingleOnes) {
  const std::string p = path("GANZ.DBF");
  int h = make_sample(p, {{"eins", "1"}});
  std::span<char> record;
  // The span covers the whole record, deletion flag included, which is the layout
  // dbf_append_records() expects of its input.
  ASSERT_EQ(dbf_record_span(h, record), db_ok);
  ASSERT_EQ(record.size(), 32u);
  std::string block;
  // A blank flag, the name, and blanks up to 31 characters after the flag make 32 bytes. A block
  // has no separators, so a record of another length would shift those behind it.
  for (const std::string name : {"zwei", "drei"}) block += " " + name + std::string(31 - name.size(), ' ');
  ASSERT_EQ(dbf_append_records(h, block.data(), 2), db_ok);
  dbf_blank_record(h);
  dbf_put_text(h, 0, "vier");
  long recno = 0;
  ASSERT_EQ(dbf_append(h, recno), db_ok);
  EXPECT_EQ(recno, 4);
  // A count of zero succeeds and changes nothing.
  ASSERT_EQ(dbf_append_records(h, block.data(), 0), db_ok);
  ASSERT_EQ(dbf_close(h), db_ok);

  const std::string b = bytes(p);
  EXPECT_EQ(le32(b, 4), 4u);
  EXPECT_EQ(b.size(), 32u + 5 * 32 + 1 + 4 * 32 + 1);
  EXPECT_EQ(b.back(), '\x1A');
  ASSERT_EQ(dbf_open(p, dbf_read_only, h), db_ok);
  const char* expected[] = {"eins", "zwei", "drei", "vier"};
  std::string text;
  for (long r = 1; r <= 4; ++r) {
    ASSERT_EQ(dbf_go(h, r), db_ok);
    dbf_get_text(h, 0, text);
    EXPECT_EQ(text, expected[r - 1]);
  }
  EXPECT_EQ(dbf_append_records(h, block.data(), 2), db_err_write);
  ASSERT_EQ(dbf_close(h), db_ok);

  // A write the file system refuses counts none of the records.
  ASSERT_EQ(dbf_open(p, dbf_read_write, h), db_ok);
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with EFBIG instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // The file has 322 bytes, so the limit is 362. Ten records need 320 bytes more, and the limit
  // falls in the middle of them. A partly written block must not count either.
  small.rlim_cur = fs::file_size(p) + 40;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string many(32 * 10, ' ');
  const int result = dbf_append_records(h, many.data(), 10);
  // Taken before the calls that follow can change it. The limit is lifted before the checks
  // because it holds for everything the process writes, a test report included.
  const int error_number = db_errno;
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, db_err_write);
  EXPECT_EQ(error_number, EFBIG);
  ASSERT_EQ(dbf_close(h), db_ok);
  // Closing after the failure must leave the old count in the header, not 14.
  EXPECT_EQ(le32(bytes(p), 4), 4u);
}

// Records composed in the file's own room go out as whole records given at
// once do: in pieces of every size (none, within a page, across many),
// after one appended by itself, with a record still waiting read back; and
// a write the file system refuses counts none of the records that waited.
TEST_F(DbfFile, RecordsComposedInPlaceGiveTheBytesOfWholeRecords) {
  // Adding 100000 and dropping the first digit pads the number to five places: 1951 becomes
  // "101951", then "01951". All records therefore have the same shape, and one that is missing or
  // out of order shows up.
  auto record = [](long n) {
    std::string r = " Satz" + std::to_string(100000 + n).substr(1);
    return r + std::string(32 - r.size(), ' ');
  };
  // The pieces add up to 1950, so with the first record n ends at 1951. The zero checks that an
  // empty piece is accepted by both ways of appending.
  const std::vector<long> pieces = {3, 200, 1, 0, 517, 128, 64, 1000, 37};
  const std::string whole = path("GANZ.DBF"), in_place = path("VORORT.DBF");
  int a = make_sample(whole, {{"eins", "1"}});
  int b = make_sample(in_place, {{"eins", "1"}});
  long n = 1;
  for (const long count : pieces) {
    std::string block;
    for (long k = 0; k < count; ++k) block += record(++n);
    ASSERT_EQ(dbf_append_records(a, block.data(), count), db_ok);
    std::span<char> room;
    // Asks for room for count records and 64 spare bytes behind them. The span is valid for
    // filling until dbf_add_records() takes over the records.
    ASSERT_EQ(dbf_record_room(b, count, 64, room), db_ok);
    ASSERT_EQ(room.size(), block.size() + 64);
    std::copy(block.begin(), block.end(), room.begin());
    // The spare bytes may be written to but are not part of the records. Any '#' that reached the
    // file would make it differ from the other one.
    std::fill(room.begin() + static_cast<std::ptrdiff_t>(block.size()), room.end(), '#');
    ASSERT_EQ(dbf_add_records(b, count), db_ok);
    EXPECT_EQ(dbf_record_count(b), n);
  }
  // The last record may still wait in the room.
  std::string text;
  ASSERT_EQ(dbf_go(b, n), db_ok);
  dbf_get_text(b, 0, text);
  EXPECT_EQ(text, "Satz01951");
  std::span<char> room;
  // The extra record goes in after a read, which shows that moving to a record does not disturb
  // those still waiting.
  ASSERT_EQ(dbf_record_room(b, 1, 0, room), db_ok);
  std::copy_n(record(++n).begin(), 32, room.begin());
  ASSERT_EQ(dbf_add_records(b, 1), db_ok);
  ASSERT_EQ(dbf_append_records(a, record(n).data(), 1), db_ok);
  // Only records for which room was requested can be added, and that room was used up by the call
  // before.
  EXPECT_EQ(dbf_add_records(b, 2), db_err_record);  // more than there is room for
  ASSERT_EQ(dbf_close(a), db_ok);
  ASSERT_EQ(dbf_close(b), db_ok);
  // Comparing whole files covers the header, the order of the records and the end mark at once.
  EXPECT_EQ(bytes(in_place), bytes(whole));
  EXPECT_EQ(le32(bytes(in_place), 4), 1952u);

  // A page's worth of records that the file system refuses: none of them counts.
  ASSERT_EQ(dbf_open(in_place, dbf_read_write, b), db_ok);
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // 40 bytes leave space for one record more, far less than the 310 that follow.
  small.rlim_cur = fs::file_size(in_place) + 40;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ASSERT_EQ(dbf_record_room(b, 10, 0, room), db_ok);
  // db_ok means here that the records were taken over, not that they are in the file.
  ASSERT_EQ(dbf_add_records(b, 10), db_ok);  // they wait
  // These 300 records bring the waiting ones to the point where they are written, and the error
  // appears only now.
  ASSERT_EQ(dbf_record_room(b, 300, 0, room), db_ok);
  std::fill(room.begin(), room.end(), ' ');
  const int result = dbf_add_records(b, 300);
  const int error_number = db_errno;
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, db_err_write);
  EXPECT_EQ(error_number, EFBIG);
  // The count also drops the ten records that were accepted before, because they never reached the
  // file as a whole.
  EXPECT_EQ(dbf_record_count(b), 1952);
  ASSERT_EQ(dbf_close(b), db_ok);
  EXPECT_EQ(le32(bytes(in_place), 4), 1952u);
}

TEST_F(DbfFile, FieldListsDbaseIIIRefuses) {
  struct list_case {
    std::vector<dbf_field> fields;
    bool ok;
  };
  // One field more than the 128 that dBASE III allows. Each gets its own name, so that the number
  // of fields and not a duplicate is the reason for the refusal.
  std::vector<dbf_field> too_many(129, dbf_field{"F", 'C', 1, 0});
  for (std::size_t i = 0; i < too_many.size(); ++i) too_many[i].name = "F" + std::to_string(i);
  // Each of these fields is allowed by itself, but together they make a record of 16 * 254 + 1 =
  // 4065 bytes, more than the 4000 of dBASE III.
  std::vector<dbf_field> too_long(16, dbf_field{"F", 'C', 254, 0});
  for (std::size_t i = 0; i < too_long.size(); ++i) too_long[i].name = "F" + std::to_string(i);
  // The pairs mark the limits: N 4.2 can hold "0.00", N 3.2 cannot. Names may have ten characters,
  // must not start with a digit or contain an umlaut or sharp s, and are compared after
  // upper-casing, so "name" and "NAME" clash.
  const list_case cases[] = {
      {{{"TEXT", 'C', 254, 0}}, true},
      {{{"TEXT", 'C', 255, 0}}, false},
      {{{"TEXT", 'C', 0, 0}}, false},
      {{{"ZAHL", 'N', 19, 0}}, true},
      {{{"ZAHL", 'N', 20, 0}}, false},
      {{{"ZAHL", 'N', 4, 2}}, true},
      {{{"ZAHL", 'N', 3, 2}}, false},
      {{{"DATUM", 'D', 10, 0}}, false},
      {{{"JANEIN", 'L', 2, 0}}, false},
      {{{"MEMO", 'M', 10, 0}}, false},
      {{{"ELFZEICHEN1", 'C', 1, 0}}, false},
      {{{"1ZAHL", 'C', 1, 0}}, false},
      {{{"STRA\xE1"
         "E",
         'C', 1, 0}},
       false},
      {{{"", 'C', 1, 0}}, false},
      {{{"name", 'C', 1, 0}, {"NAME", 'C', 1, 0}}, false},
      {{}, false},
      {too_many, false},
      {too_long, false},
  };
  for (const list_case& c : cases) {
    const std::string p = path("LISTE.DBF");
    // An accepted list leaves a file behind, which would spoil the check that a refused one
    // creates none.
    fs::remove(p);
    EXPECT_EQ(dbf_create(p, c.fields) == db_ok, c.ok) << (c.fields.empty() ? "" : c.fields[0].name);
    if (!c.ok) {
      EXPECT_EQ(db_status, db_err_field_list);
      EXPECT_FALSE(db_error_detail.empty());
      EXPECT_FALSE(fs::exists(p));  // nothing is created for a refused list
    }
  }
}

TEST_F(DbfFile, FailuresOfTheFileSystemAreReported) {
  EXPECT_EQ(dbf_create(path("FEHLT/X.DBF"), sample_fields()), db_err_create);
  EXPECT_EQ(db_errno, ENOENT);
  // On Linux this device can be opened, but every write to it fails with ENOSPC, which imitates a
  // full disk.
  EXPECT_EQ(dbf_create("/dev/full", sample_fields()), db_err_write);
  EXPECT_EQ(db_errno, ENOSPC);
  // Messages are in code page 437, where 0x84 is the a umlaut.
  EXPECT_NE(db_error_detail.find("Datentr\x84ger voll"), std::string::npos);

  int h = -1;
  EXPECT_EQ(dbf_open(path("NICHTDA.DBF"), dbf_read_only, h), db_err_open);
  std::ofstream(path("KEINE.DBF")) << "Das ist keine DBASE-Datei, sondern Text.";
  EXPECT_EQ(dbf_open(path("KEINE.DBF"), dbf_read_only, h), db_err_format);
  // A failed open leaves the caller's handle as it was.
  EXPECT_EQ(h, -1);
}

TEST_F(DbfFile, OpenFilesAreLimited) {
  const std::string p = path("GRENZE.DBF");
  ASSERT_EQ(dbf_create(p, sample_fields()), db_ok);
  // Replaces the limit of 20 from SetUp() with 2.
  db_init(2);
  int a = -1, b = -1, c = -1;
  EXPECT_EQ(dbf_open(p, dbf_read_only, a), db_ok);
  EXPECT_EQ(dbf_open(p, dbf_read_only, b), db_ok);
  EXPECT_EQ(dbf_open(p, dbf_read_only, c), db_err_too_many_files);
  EXPECT_EQ(dbf_close(a), db_ok);
  EXPECT_EQ(dbf_open(p, dbf_read_only, c), db_ok);
  // Handles are plain numbers that are given out again. From here on a and c mean the same open
  // file, so closing a ends c too, and the second close finds nothing open.
  EXPECT_EQ(c, a);  // the freed handle is used again
  EXPECT_EQ(dbf_close(a), db_ok);
  EXPECT_EQ(dbf_close(a), db_err_handle);
}

TEST_F(DbfFile, ResetPutsStatusAndFileLimitBack) {
  const std::string p = path("RESET.DBF");
  ASSERT_EQ(dbf_create(p, sample_fields()), db_ok);
  // This limit and the failed open below give the reset something to undo: a limit other than 20,
  // a status, an error number and a detail text.
  db_init(1);
  int h = -1;
  EXPECT_EQ(dbf_open(path("NICHTDA.DBF"), dbf_read_only, h), db_err_open);
  EXPECT_EQ(db_errno, ENOENT);
  db_exit();

  reset_dbase_state();
  EXPECT_EQ(db_status, db_ok);
  EXPECT_EQ(db_errno, 0);
  EXPECT_TRUE(db_error_detail.empty());
  // 20 files again, as at program start, and not one more.
  std::vector<int> handles(20, -1);
  // Opening exactly 20 files and failing on the next proves the limit from both sides.
  for (int& handle : handles) EXPECT_EQ(dbf_open(p, dbf_read_only, handle), db_ok);
  EXPECT_EQ(dbf_open(p, dbf_read_only, h), db_err_too_many_files);
  for (int handle : handles) EXPECT_EQ(dbf_close(handle), db_ok);
}

// Runs a script with one argument and returns what it printed. Error output is mixed in and a
// failing exit code adds a note, so one string comparison covers the output and the success of the
// run. An empty result means the script ran through in silence.
std::string run_python(const std::string& script, const std::string& argument) {
  const std::string command = std::string(SYSTEM_PYTHON) + " " + script + " " + argument + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  if (pclose(pipe) != 0) out += "(exit code not 0)";
  return out;
}

// A file another program made: read, changed in place and added to by us,
// then read back by that program.
TEST_F(DbfFile, FilesOfOtherProgramsAreReadAndChanged) {
  const std::string p = path("FREMD.DBF");
  const std::string make = path("make.py");
  std::ofstream(make) << "import dbf, sys, datetime\n"
                         "t = dbf.Table(sys.argv[1], 'KONTO C(8); BETRAG N(10,2); DATUM D; OK L',"
                         " codepage='cp437', dbf_type='db3')\n"
                         "t.open(dbf.READ_WRITE)\n"
                         "t.append(('4711', 12.5, datetime.date(1994, 2, 1), True))\n"
                         "t.append(('\u00c4nderung', -3.0, None, False))\n"
                         "t.close()\n";
  // Nothing printed means the file was made; any Python error would show in the comparison.
  ASSERT_EQ(run_python(make, p), "");

  int h = -1;
  ASSERT_EQ(dbf_open(p, dbf_read_write, h), db_ok);
  ASSERT_EQ(dbf_record_count(h), 2);
  std::string text;
  double number = 0;
  ASSERT_EQ(dbf_go(h, 2), db_ok);
  dbf_get_text(h, 0, text);
  // The script wrote the umlaut as Unicode; in the file it is the single byte 0x8E of code page
  // 437.
  EXPECT_EQ(text, "\x8Enderung");
  dbf_get_double(h, 1, number);
  EXPECT_EQ(number, -3.0);
  ASSERT_EQ(dbf_go(h, 1), db_ok);
  dbf_get_text(h, 2, text);
  EXPECT_EQ(text, "19940201");
  dbf_put_double(h, 1, 100.255);
  ASSERT_EQ(dbf_replace(h), db_ok);
  ASSERT_EQ(dbf_go(h, 2), db_ok);
  ASSERT_EQ(dbf_delete(h), db_ok);
  // Clears the values of record 2, which are still in the buffer. BETRAG and OK stay blank in the
  // new record, and the script prints the blank amount as None, where dbf_get_double() would give
  // 0.
  dbf_blank_record(h);
  dbf_put_text(h, 0, "neu");
  dbf_put_text(h, 2, "20050301");
  long recno = 0;
  ASSERT_EQ(dbf_append(h, recno), db_ok);
  EXPECT_EQ(recno, 3);
  ASSERT_EQ(dbf_close(h), db_ok);

  const std::string read = path("read.py");
  std::ofstream(read) << "import dbf, sys\n"
                         "t = dbf.Table(sys.argv[1]); t.open()\n"
                         "for r in t:\n"
                         "    print(dbf.is_deleted(r), r[0].strip(), r[1], r[2])\n";
  EXPECT_EQ(run_python(read, p),
            "False 4711 100.26 1994-02-01\n"
            "True \xC3\x84nderung -3.0 None\n"
            "False neu None 2005-03-01\n");
}

// What we wrote, in place operations included, as python3-dbf reads it.
TEST_F(DbfFile, PythonDbfReadsTheChangedFile) {
  const std::string p = path("PEER.DBF");
  // The literal is split after \xE1 because a hex escape takes in all hex digits that follow, and
  // the "e" is one.
  int h = make_sample(p, {{"M\x81ller", "12.5", "19931224", "T", "3"},
                          {"Gr\x94\xE1"
                           "e",
                           "-0.5", "", "F", ""},
                          {"weg", "1"}});
  ASSERT_EQ(dbf_go(h, 3), db_ok);
  ASSERT_EQ(dbf_delete(h), db_ok);
  // Replacing record 1 after deleting record 3 checks that neither change touches the other record
  // or the count of 3.
  ASSERT_EQ(dbf_go(h, 1), db_ok);
  dbf_put_text(h, 4, "4");
  ASSERT_EQ(dbf_replace(h), db_ok);
  ASSERT_EQ(dbf_close(h), db_ok);

  const std::string script = path("read.py");
  std::ofstream(script) << "import dbf, sys\n"
                           "t = dbf.Table(sys.argv[1]); t.open()\n"
                           "print(t.codepage.name, len(t))\n"
                           "for r in t:\n"
                           "    print(dbf.is_deleted(r), [r[i] for i in range(5)])\n";
  const std::string command = std::string(SYSTEM_PYTHON) + " " + script + " " + p + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  // The script's output goes into the failure message, so a Python error can be read there.
  ASSERT_EQ(pclose(pipe), 0) << out;
  EXPECT_EQ(out,
            "cp437 3\n"
            "False ['M\xC3\xBCller    ', 12.5, datetime.date(1993, 12, 24), True, 4]\n"
            "False ['Gr\xC3\xB6\xC3\x9F"
            "e     ', -0.5, None, False, None]\n"
            "True ['weg       ', 1.0, None, None, None]\n");
}

}  // namespace
