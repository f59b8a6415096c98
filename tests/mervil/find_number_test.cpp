// Looking a booking number up in a batch file in large pieces: the same
// record that going through it record by record finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_number_lookup.h"
#include "mervil_fixture.h"

namespace {

class FindNumber : public mervil_test::temp_dir {};

TEST_F(FindNumber, TheFirstRecordWithTheNumberDeletedOrNot) {
  const std::string p = path("STAPEL.DBF");
  const std::vector<dbf_field> fields = {{"TEXT", 'C', 200, 0}, {"NUMMER", 'N', 10, 2}};
  db_init(20);
  ASSERT_EQ(dbf_create(p, fields), db_ok);
  int h = -1;
  ASSERT_EQ(dbf_open(p, dbf_read_write, h), db_ok);
  // More than a megabyte of records, so that the search reads several pieces.
  const long count = 8000;
  for (long n = 1; n <= count; ++n) {
    dbf_blank_record(h);
    dbf_put_text(h, 0, "Satz " + std::to_string(n));
    if (n != 5) dbf_put_double(h, 1, static_cast<double>(n % 7000));  // 5 stays blank
    long recno = 0;
    ASSERT_EQ(dbf_append(h, recno), db_ok);
  }
  ASSERT_EQ(dbf_go(h, 3), db_ok);
  ASSERT_EQ(dbf_delete(h), db_ok);
  ASSERT_EQ(dbf_close(h), db_ok);

  struct find_case {
    double value;
    long recno;
  };
  const find_case cases[] = {
      {1, 1},        // also in record 7001: the first counts
      {3, 3},        // marked deleted, still found
      {0, 5},        // a blank field reads as 0
      {6999, 6999},  // in the last piece
      {999, 999},   {1000.5, 0}, {7000, 0},
  };
  for (const find_case& c : cases) {
    long recno = -1;
    EXPECT_EQ(dbf_find_number(p, 1, c.value, recno), db_ok) << c.value;
    EXPECT_EQ(recno, c.recno) << c.value;
  }
  long recno = -1;
  EXPECT_EQ(dbf_find_number(p, 2, 1, recno), db_err_handle);
  EXPECT_EQ(dbf_find_number(path("FEHLT.DBF"), 1, 1, recno), db_err_open);
  write("KEINE.DBF", "Buchung@1@01.01.94\r\n");
  EXPECT_EQ(dbf_find_number(path("KEINE.DBF"), 1, 1, recno), db_err_format);
  // A header that promises more records than the file holds.
  std::string cut = read("STAPEL.DBF");
  cut.resize(cut.size() / 2);
  write("KURZ.DBF", cut);
  EXPECT_EQ(dbf_find_number(path("KURZ.DBF"), 1, 7999, recno), db_err_read);
  EXPECT_EQ(recno, 0);
}

}  // namespace
