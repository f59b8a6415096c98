// The real mervil binary: the four ways of starting with their messages and
// exit codes, the date range, amounts and tax keys, /SINGLE replacing in
// place or appending, /DELETE, /ZE, input beyond the tables, and writing
// failures, which must never end as success or cost the previous batch file.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dbase/dbf_file.h"
#include "mervil_fixture.h"

#include "run_program.h"

namespace fs = std::filesystem;
using mervil_test::batch_field_entries;
using mervil_test::batch_rows;
using mervil_test::config_text;
using mervil_test::row;

namespace {

// The form without a switch prints this line before anything else, even when it then fails. The
// forms /SINGLE, /DELETE and /ZE leave it out, so their expected outputs begin with the message
// itself.
const std::string banner = "MERVIL Vers. 1.0   (C) 1994";

using test_run::quote;
using test_run::result;
using test_run::run_in;

// The result must stand as one complete shell command, because it is run directly and also
// appended to a mount command with && further down.
std::string mervil_command(const std::vector<std::string>& args) {
  return test_run::command_line(MERVIL_BINARY, args);
}

// The booking numbers (field 1) of the records.
std::vector<std::string> numbers_of(const std::vector<row>& rows) {
  // The checked at() makes a record with fewer than two fields an exception instead of a read past
  // the end.
  std::vector<std::string> n;
  for (const row& r : rows) n.push_back(r.values.at(1));
  return n;
}

// The last line gets its CR LF too, and an empty string gives an empty line. The single-booking
// files are built with this as well, one field per line.
std::string booking_file(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

// The tokens are number, account offset, date, net amount, tax rate and text. The literal is
// broken after \x81 because the following c is a hex digit and would be taken into the escape. The
// year 00 of the third booking means 2000.
const std::vector<std::string> three_bookings = {
    "RE-1001@17@03.01.94@100.00@15@Miete Lagerhalle@",
    "RE-1002@23@14.02.94@250.50@7@Fachb\x81"
    "cher@",
    "RE-1003@5@01.01.00@80.00@16@Wartung@",
};

struct cli_case {
  std::vector<std::string> args;
  std::string output;  // the whole output; a trailing '*' means "starts with"
  int code;
};

// Every test starts with the standard GSFIBU.CNF and three bookings in its directory, runs the
// program there and reads the batch file back to see what it did. Tests that need other input
// overwrite these files first.
class MervilCli : public mervil_test::temp_dir {
 protected:
  // The cases run in order in one directory, so the files that one leaves behind are the starting
  // point of the next.
  void check(const std::vector<cli_case>& cases) const {
    for (const cli_case& c : cases) {
      const result r = run(c.args);
      std::string label;
      for (const std::string& a : c.args) label += a + " ";
      EXPECT_EQ(r.code, c.code) << label;
      // back() must not be called on an empty string, so an expected empty output goes to the
      // exact comparison. For the others the '*' is cut off and as many characters of the real
      // output are compared.
      if (!c.output.empty() && c.output.back() == '*')
        EXPECT_EQ(r.out.substr(0, c.output.size() - 1), c.output.substr(0, c.output.size() - 1)) << label;
      else
        EXPECT_EQ(r.out, c.output) << label;
    }
  }
  void SetUp() override {
    temp_dir::SetUp();
    write("GSFIBU.CNF", config_text());
    write("BUCHUNG.DAT", booking_file(three_bookings));
  }
  // The fixture's directory is the working directory of the program, which is why the tests can
  // give bare file names and GSFIBU.CNF is found.
  result run(const std::vector<std::string>& args) const { return run_in(dir_, mervil_command(args)); }
  // The output after the banner line of the first form.
  static std::string after_banner(const result& r) {
    // A missing banner is reported but does not stop the test. Output shorter than the banner is
    // returned whole, because substr with a start beyond the end would throw.
    EXPECT_EQ(r.out.substr(0, banner.size()), banner);
    return r.out.size() >= banner.size() ? r.out.substr(banner.size()) : r.out;
  }
  std::vector<row> rows(const std::string& name = "STAPEL.DBF") const { return batch_rows(path(name)); }
};

// The order of the first table matters. No batch file exists until the case with "Buchung.Dat"
// writes three records; only then can /DELETE open the file, miss number 4711 and end with 252.
// The cases naming neu.dbf rely on that file not being there at all.
TEST_F(MervilCli, CommandLinesMessagesAndExitCodes) {
  // A start without arguments is no error: it shows this help and ends with 0. The umlaut is
  // written in UTF-8, as in the other console messages.
  const std::string usage =
      banner +
      "\nMERVIL erzeugt aus einer VOQ-Buchungsdatei eine DBASE-III-kompatible\n"
      "Stapeldatei f\xC3\xBCr den Import in GSFIBU.\n\n"
      "Aufruf: MERVIL <Buchungsdatei> <Stapeldatei> <Erstes Datum> <Letztes Datum>\n\n\n";
  // The same text goes with two exit codes: 0 after the banner in the form without a switch, 4 in
  // the forms with one.
  const std::string too_few = "\nZuwenig Parameter !\n\n\n";
  const std::string info = "\nDieses Programm ist Bestandteil von VOQ.\n";
  // "/?" as the sole argument counts as too few parameters; with more arguments it brings the info
  // text, whether it stands first or last. A missing booking file ends with 1 in the plain form
  // and with 2 under /SINGLE, while a missing batch file gives 10.
  const std::vector<cli_case> cases = {
      {{}, usage, 0},
      {{"buchung.dat"}, banner + too_few, 0},
      {{"/?"}, banner + too_few, 0},
      {{"buchung.dat", "STAPEL.DBF", "/?"}, banner + info + "*", 1},
      {{"/?", "STAPEL.DBF", "01.01.94", "31.12.94", "mehr"}, banner + info + "*", 1},
      {{"fehlt.dat", "STAPEL.DBF"}, banner + "\nBuchungsdatei nicht gefunden !\n\n\n", 1},
      // The switch must be spelled exactly; in lower case it is the booking file's name.
      {{"/single", "buchung.dat", "STAPEL.DBF"}, banner + "\nBuchungsdatei nicht gefunden !\n\n\n", 1},
      {{"buchung.dat", "STAPEL.DBF", "32.01.94"},
       banner + "\nUng\xC3\xBCltiges Datum \"32.01.94\" !\n\n\n",
       4},
      {{"buchung.dat", "Buchung.Dat"},
       banner + "\nStapeldatei muss eine andere Datei sein als Buchungsdatei und GSFIBU.CNF !\n\n\n",
       4},
      // Names are upper-cased and found in any case of letters; arguments after the fourth do not count.
      {{"Buchung.Dat", "STAPEL.DBF", "", "", "weiter"}, banner + "\nDatensatz Nr.: 3\n", 0},
      {{"/SINGLE"}, too_few, 4},
      {{"/SINGLE", "buchung.dat"}, too_few, 4},
      {{"/DELETE", "buchung.dat", "STAPEL.DBF"}, too_few, 4},
      {{"/ZE", "einzel.dat"}, too_few, 4},
      {{"/SINGLE", "fehlt.dat", "STAPEL.DBF", "1001"}, "\nBuchungsdatei nicht gefunden !\n\n\n", 2},
      {{"/SINGLE", "buchung.dat", "neu.dbf", "1001"}, "\nStapeldatei nicht gefunden !\n\n\n", 10},
      {{"/SINGLE", "buchung.dat", "STAPEL.DBF", "RE-"},
       "\nBuchungsnummer \"RE-\" enth\xC3\xA4lt keine Ziffer !\n\n\n",
       4},
      {{"/DELETE", "", "neu.dbf", "1001"}, "\nStapeldatei nicht gefunden !\n\n\n", 10},
      {{"/DELETE", "buchung.dat", "STAPEL.DBF", "4711"}, "", 252},
      {{"/ZE", "fehlt.dat", "STAPEL.DBF"}, "\nEinzelbuchungsdatei nicht gefunden !\n\n\n", 2},
  };
  check(cases);
  // Still the three records of the one successful export: the cases after it, with and without a
  // switch, added and removed nothing.
  EXPECT_EQ(numbers_of(rows()), (std::vector<std::string>{"1001", "1002", "1003"}));
  // Neither /SINGLE with a number nor /DELETE may create the batch file it was looking for, so
  // both the upper-case and the typed spelling are checked.
  EXPECT_FALSE(fs::exists(path("NEU.DBF")));
  EXPECT_FALSE(fs::exists(path("neu.dbf")));

  // Without GSFIBU.CNF nothing can be exported: every form says so and fails.
  fs::remove(path("GSFIBU.CNF"));
  const std::string no_config = "\nFIBU-Konfigurationsdatei (GSFIBU.CNF) nicht gefunden !\n\n\n";
  const std::vector<cli_case> without = {
      {{"buchung.dat", "STAPEL.DBF"}, banner + no_config, 4},
      {{"/SINGLE", "buchung.dat", "STAPEL.DBF"}, no_config, 4},
      {{"/DELETE", "buchung.dat", "STAPEL.DBF", "1001"}, no_config, 4},
      {{"/ZE", "einzel.dat", "STAPEL.DBF"}, no_config, 4},
  };
  // This test wrote no einzel.dat, so the message expected for /ZE also shows that the
  // configuration is looked for before the input file.
  check(without);
  EXPECT_EQ(rows().size(), 3u);
}

TEST_F(MervilCli, TheRangeWithAndWithoutDates) {
  // The bookings 1 and 6 sit on the two ends of the window: 01.01.80 is in 1980 and 31.12.79 in
  // 2079. They are not in order of date, so a range has to be tested booking by booking.
  write("BUCHUNG.DAT",
        booking_file({"1@0@01.01.80@1@7@a", "2@0@31.12.99@1@7@b", "3@0@01.01.00@1@7@c", "4@0@29.02.00@1@7@d",
                      "5@0@15.06.05@1@7@e", "6@0@31.12.79@1@7@f", "7@0@24.12.1993@1@7@g"}));
  struct range_case {
    std::vector<std::string> dates;
    std::vector<std::string> numbers;
  };
  // Both ends of a range belong to it: 01.01.00 to 01.01.00 still finds booking 3. From 01.01.99
  // to 31.12.00 come 31.12.1999, 01.01.2000 and 29.02.2000, the bookings 2, 3 and 4. With one date
  // the range runs to the end of the window, and a range whose end lies before its start finds
  // nothing.
  const range_case cases[] = {
      // The whole window of two-digit years, 1980 to 2079.
      {{}, {"1", "2", "3", "4", "5", "6", "7"}}, {{"01.01.99", "31.12.00"}, {"2", "3", "4"}},
      {{"01.01.00"}, {"3", "4", "5", "6"}},      {{"01.01.00", "01.01.00"}, {"3"}},
      {{"24.12.93", "31.12.1999"}, {"2", "7"}},  {{"01.01.06", "31.12.05"}, {}},
  };
  for (const range_case& c : cases) {
    std::vector<std::string> args = {"buchung.dat", "STAPEL.DBF"};
    args.insert(args.end(), c.dates.begin(), c.dates.end());
    const result r = run(args);
    EXPECT_EQ(r.code, 0);
    // The progress line ends with the count of exported bookings, and stays without a number when
    // there were none. An empty range still ends with 0 and leaves a batch file without records.
    EXPECT_EQ(after_banner(r),
              "\nDatensatz Nr.: " + (c.numbers.empty() ? "" : std::to_string(c.numbers.size())) + "\n");
    EXPECT_EQ(numbers_of(rows()), c.numbers) << (c.dates.empty() ? "ohne Datum" : c.dates[0]);
  }
  // The dates of fields 12, 15 and 16 take their century from the same window.
  run({"buchung.dat", "STAPEL.DBF"});
  const std::vector<row> all = rows();
  // In the order of the bookings, as dBASE stores dates: year, month, day without separators.
  const char* const dates[] = {"19800101", "19991231", "20000101", "20000229",
                               "20050615", "20791231", "19931224"};
  for (std::size_t i = 0; i < all.size(); ++i)
    for (int k : {12, 15, 16})
      EXPECT_EQ(all[i].values[static_cast<std::size_t>(k)], dates[i]) << i << " " << k;
}

TEST_F(MervilCli, AmountsSignsAndTaxKeys) {
  // The first key, 3, goes with rates above 13 percent and the second, 2, with the rest; the third
  // is not used by these cases. The account base of 10000 is added to the offset in each line.
  write("GSFIBU.CNF", config_text(batch_field_entries(), "Faktura", "10000", {"3", "2", "9"}));
  struct amount_case {
    const char* net_and_rate;
    const char* gross;
    const char* net;
    const char* tax;
    const char* key;
    const char* rate;
  };
  // The signs are turned: a net of 100.00 at 15 percent gives -100.00, a gross of -100 * 1.15 =
  // -115.00 and a tax of -115 + 100 = -15.00. A negative net of -80.00 comes out positive, 92.00
  // gross. At 7 percent 19.99 makes 21.3893, stored as -21.39, with 1.3993 rounded to a tax of
  // -1.40.
  const amount_case cases[] = {
      {"100.00@15", "-115.00", "-100.00", "-15.00", "03", "15.00"},
      {"100.00@7", "-107.00", "-100.00", "-7.00", "02", "7.00"},
      // Exactly 13 percent is not above 13: the second key.
      {"100.00@13", "-113.00", "-100.00", "-13.00", "02", "13.00"},
      {"100.00@13.01", "-113.01", "-100.00", "-13.01", "03", "13.01"},
      {"-80.00@15", "92.00", "80.00", "12.00", "03", "15.00"},
      {"19.99@7", "-21.39", "-19.99", "-1.40", "02", "7.00"},
      {"0@15", "0.00", "0.00", "0.00", "03", "15.00"},
      {"@", "0.00", "0.00", "0.00", "02", "0.00"},
      {"1234.565@0", "-1234.57", "-1234.57", "0.00", "02", "0.00"},
  };
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    lines.push_back("RE-" + std::to_string(i + 1) + "@" + std::to_string(i) + "@01.02.94@" +
                    cases[i].net_and_rate + "@Text " + std::to_string(i + 1) +
                    (cases[i].net_and_rate[0] == '@' ? "" : "@"));
  // The booking text may lack its closing separator: the line end is not part of it.
  lines.back() = "RE-0009@-10@01.02.94@1234.565@0@ohne Trenner";
  write("BUCHUNG.DAT", booking_file(lines));
  ASSERT_EQ(run({"buchung.dat", "STAPEL.DBF"}).code, 0);
  const std::vector<row> all = rows();
  // Records and cases are matched by index below, so a differing count has to stop the test here.
  ASSERT_EQ(all.size(), std::size(cases));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::vector<std::string>& v = all[i].values;
    const amount_case& c = cases[i];
    EXPECT_EQ(v[4], c.gross) << c.net_and_rate;
    EXPECT_EQ(v[5], c.net) << c.net_and_rate;
    EXPECT_EQ(v[6], c.tax) << c.net_and_rate;
    EXPECT_EQ(v[7], c.key) << c.net_and_rate;
    // The tax key stands in the record twice, in fields 7 and 9, with the rate between them.
    EXPECT_EQ(v[9], c.key) << c.net_and_rate;
    EXPECT_EQ(v[8], c.rate) << c.net_and_rate;
  }
  // The other fields of a record.
  const std::vector<std::string> first = {"VOQ",      "1",  "Faktura", "10000",    "-115.00",  "-100.00",
                                          "-15.00",   "03", "15.00",   "03",       "0.00",     "0.00",
                                          "19940201", "1",  "Text 1",  "19940201", "19940201", ""};
  EXPECT_EQ(all[0].values, first);
  // The account is the base plus the offset, and the offset may be negative: 10000 - 10 = 9990.
  EXPECT_EQ(all[8].values[3], "9990");
  // "RE-0009" loses its letters and its leading zeros.
  EXPECT_EQ(all[8].values[13], "9");
  EXPECT_EQ(all[8].values[14], "ohne Trenner");
}

// The bytes of the file, with the last-update date of the header blanked out.
std::string without_update_date(std::string bytes) {
  // Bytes 1 to 3 of a dBASE header hold year, month and day of the last update. They are replaced
  // by as many characters so that all later offsets stay valid, and two files written on different
  // days still compare equal.
  if (bytes.size() > 4) bytes.replace(1, 3, "***");
  return bytes;
}

// A number that the batch file already holds must lead to the same record being rewritten, with
// nothing moved and nothing outside the booking's own 17 fields lost.
TEST_F(MervilCli, SingleReplacesTheRecordInPlace) {
  ASSERT_EQ(run({"buchung.dat", "STAPEL.DBF"}).code, 0);
  // A field after the 17th that GSFIBU filled in record 2, which must stay.
  db_init(20);
  // Records are counted from 1 and fields from 0, so this fills the eighteenth field of the second
  // record. The file is closed before its bytes are taken for comparison.
  int h = -1;
  ASSERT_EQ(dbf_open(path("STAPEL.DBF"), dbf_read_write, h), db_ok);
  ASSERT_EQ(dbf_go(h, 2), db_ok);
  ASSERT_EQ(dbf_put_text(h, 17, "K-42"), db_ok);
  ASSERT_EQ(dbf_replace(h), db_ok);
  ASSERT_EQ(dbf_close(h), db_ok);
  const std::string before = read("STAPEL.DBF");

  std::vector<std::string> changed = three_bookings;
  // New date, amount and rate for booking 1002, so that changes in several fields can be seen:
  // 300.00 at 15 percent makes a gross of -345.00.
  changed[1] =
      "RE-1002@23@15.02.94@300.00@15@Fachb\x81"
      "cher neu@";
  write("BUCHUNG.DAT", booking_file(changed));
  const result r = run({"/SINGLE", "buchung.dat", "STAPEL.DBF", "1002"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  const std::string after = read("STAPEL.DBF");
  // An equal size shows that no record was appended, and lets the loop below index both texts
  // alike.
  ASSERT_EQ(after.size(), before.size());
  // Only the bytes of record 2 changed, and the date of the last update.
  const std::size_t header = 32 * 19 + 1;
  // The header takes 32 bytes, 32 more for each of the 18 fields and one closing byte, 609 in all.
  // The byte taken off at the end is the end-of-file mark, and the rest is three records of equal
  // length, each with its deletion flag in front.
  const std::size_t length = (after.size() - header - 1) / 3;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const bool in_record_2 = i >= header + length && i < header + 2 * length;
    // Bytes 1 to 3 are excepted because writing the record also renews the update date in the
    // header.
    if (!in_record_2 && (i < 1 || i > 3)) {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  // The header stores the year less 1900, which is also how tm_year counts. The cast is needed
  // because from 2028 on the value is above 127 and a signed char would turn negative.
  EXPECT_EQ(static_cast<unsigned char>(after[1]), today.tm_year);
  const std::vector<row> all = rows();
  EXPECT_EQ(all[1].values[4], "-345.00");
  EXPECT_EQ(all[1].values[12], "19940215");
  EXPECT_EQ(all[1].values[14],
            "Fachb\x81"
            "cher neu");
  // The value put in above is still there, so the old record was the basis of the new one instead
  // of a blank record.
  EXPECT_EQ(all[1].values[17], "K-42");

  // A record marked deleted becomes the booking's record again.
  EXPECT_EQ(run({"/DELETE", "buchung.dat", "STAPEL.DBF", "1002"}).code, 0);
  // Deleting only sets the flag and leaves the record in its place. /SINGLE still finds the number
  // there, given here as "RE-1002" of which just the digits count, and clears the flag instead of
  // appending a fourth record.
  EXPECT_TRUE(rows()[1].deleted);
  EXPECT_EQ(run({"/SINGLE", "buchung.dat", "STAPEL.DBF", "RE-1002"}).code, 0);
  EXPECT_FALSE(rows()[1].deleted);
  EXPECT_EQ(rows().size(), 3u);
}

TEST_F(MervilCli, SingleAppendsANewBookingOrTheLastOne) {
  ASSERT_EQ(run({"buchung.dat", "STAPEL.DBF"}).code, 0);
  std::vector<std::string> more = three_bookings;
  more.push_back("RE-1004@8@20.03.94@10.00@7@Porto@");
  more.push_back("RE-1005@9@21.03.94@20.00@15@Werbung@");
  more.push_back("");  // an empty last line is no booking
  write("BUCHUNG.DAT", booking_file(more));

  // A number the batch file does not hold yet: appended, exit 10.
  result r = run({"/SINGLE", "buchung.dat", "STAPEL.DBF", "1004"});
  // Exit code 10 does not mean failure here: the booking was appended, and the code says that the
  // batch file did not have its number before.
  EXPECT_EQ(r.code, 10);
  EXPECT_EQ(r.out, "");
  // Without a number: the last booking of the file, appended, exit 0.
  r = run({"/SINGLE", "buchung.dat", "STAPEL.DBF"});
  EXPECT_EQ(r.code, 0);
  // The last booking taken is 1005, although an empty line follows it in the file.
  EXPECT_EQ(numbers_of(rows()), (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005"}));
  EXPECT_EQ(rows()[4].values[14], "Werbung");
  EXPECT_EQ(rows()[4].values[17], "");  // fields after the 17th are blank in a new record

  // A number the booking file does not hold: nothing is written, exit 10.
  const std::string before = read("STAPEL.DBF");
  r = run({"/SINGLE", "buchung.dat", "STAPEL.DBF", "4711"});
  // The same code as for an appended booking; here the message is what tells the two outcomes
  // apart.
  EXPECT_EQ(r.code, 10);
  EXPECT_EQ(r.out, "\nBuchung Nr. 4711 nicht in der Buchungsdatei gefunden !\n\n\n");
  r = run({"/SINGLE", "buchung.dat", "STAPEL.DBF", "1001"});
  EXPECT_EQ(r.code, 0);
  // The reverse situation: the batch file has 1001 but the booking file no longer does. The record
  // must stay, and the five records counted below show that none was added.
  write("BUCHUNG.DAT", booking_file({"RE-1002@1@01.01.94@1@7@x"}));
  r = run({"/SINGLE", "buchung.dat", "STAPEL.DBF", "1001"});
  EXPECT_EQ(r.code, 10);
  EXPECT_EQ(rows().size(), 5u);

  // Without a number and without a batch file: it is made; an empty booking file writes nothing.
  write("LEER.DAT", "");
  r = run({"/SINGLE", "leer.dat", "neu.dbf"});
  EXPECT_EQ(r.code, 0);
  // The batch file was made although there was no booking to put in, and the next run appends to
  // it.
  EXPECT_EQ(rows("neu.dbf").size(), 0u);
  r = run({"/SINGLE", "buchung.dat", "neu.dbf"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(numbers_of(rows("neu.dbf")), std::vector<std::string>{"1002"});
}

TEST_F(MervilCli, DeleteMarksTheRecord) {
  ASSERT_EQ(run({"buchung.dat", "STAPEL.DBF"}).code, 0);
  const std::string before = read("STAPEL.DBF");
  // The booking file is named but not needed: /DELETE succeeds although fehlt.dat does not exist.
  result r = run({"/DELETE", "fehlt.dat", "STAPEL.DBF", "RE-1003"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  const std::string after = read("STAPEL.DBF");
  ASSERT_EQ(after.size(), before.size());
  const std::size_t header = 32 * 19 + 1;
  const std::size_t length = (after.size() - header - 1) / 3;
  // The flag is the first byte of a record, so the third record's flag lies two record lengths
  // after the header; '*' marks a deleted record.
  EXPECT_EQ(after[header + 2 * length], '*');
  EXPECT_EQ(without_update_date(after).substr(0, header + 2 * length),
            without_update_date(before).substr(0, header + 2 * length));
  // Everything after the flag is unchanged: the values of a deleted record stay readable.
  EXPECT_EQ(after.substr(header + 2 * length + 1), before.substr(header + 2 * length + 1));
  // Marking again finds the same record; a number no record carries gives 252.
  EXPECT_EQ(run({"/DELETE", "x", "STAPEL.DBF", "1003"}).code, 0);
  EXPECT_EQ(run({"/DELETE", "x", "STAPEL.DBF", "1004"}).code, 252);
  const std::vector<row> all = rows();
  EXPECT_FALSE(all[0].deleted);
  EXPECT_FALSE(all[1].deleted);
  EXPECT_TRUE(all[2].deleted);
}

TEST_F(MervilCli, ZeAppendsThePreparedRecord) {
  const std::vector<std::string> lines = {"VOQ",
                                          "GS-2001",
                                          "Gutschrift",
                                          "10042",
                                          "-57.50",
                                          "-50.00",
                                          "-7.50",
                                          "5",
                                          "15",
                                          "",
                                          "1.5",
                                          "2",
                                          "20.03.00",
                                          "2001",
                                          "R\x81"
                                          "ckgabe"};
  write("EINZEL.DAT", booking_file(lines));
  // The batch file is made when it does not exist.
  result r = run({"/ZE", "einzel.dat", "STAPEL.DBF"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  // The same record a second time: /ZE does not look for the number but appends, so two equal
  // records are expected.
  r = run({"/ZE", "einzel.dat", "STAPEL.DBF"});
  EXPECT_EQ(r.code, 0);
  const std::vector<row> all = rows();
  ASSERT_EQ(all.size(), 2u);
  // Amounts are taken with the sign they have, unlike the export, which turns it. What changes is
  // the form: "GS-2001" becomes 2001, the key "5" becomes "05", the empty key "0", the rate "15"
  // becomes 15.00 and the date 20.03.00 becomes 20000320.
  const std::vector<std::string> expected = {"VOQ",
                                             "2001",
                                             "Gutschrift",
                                             "10042",
                                             "-57.50",
                                             "-50.00",
                                             "-7.50",
                                             "05",
                                             "15.00",
                                             "0",
                                             "1.50",
                                             "2.00",
                                             "20000320",
                                             "2001",
                                             "R\x81"
                                             "ckgabe",
                                             "20000320",
                                             "20000320",
                                             ""};
  EXPECT_EQ(all[1].values, expected);
}

TEST_F(MervilCli, ALowerCaseNDeclaresANumberWithoutDecimals) {
  std::vector<std::string> fields = batch_field_entries();
  fields.push_back("NAME,n,8,2");
  write("GSFIBU.CNF", config_text(fields));
  ASSERT_EQ(run({"buchung.dat", "STAPEL.DBF"}).code, 0);
  db_init(20);
  int h = -1;
  ASSERT_EQ(dbf_open(path("STAPEL.DBF"), dbf_read_only, h), db_ok);
  dbf_field info;
  // Field 18, counted from 0, is the added one. Its decimals are read from the header of the
  // written file, so the 0 has to survive from the configuration through to the export.
  ASSERT_EQ(dbf_field_info(h, 18, info), db_ok);
  EXPECT_EQ(info.name, "NAME");
  EXPECT_EQ(info.type, 'N');
  EXPECT_EQ(info.length, 8);
  EXPECT_EQ(info.decimals, 0);
  dbf_close(h);
}

// Each refused run leaves the previous batch file as it was.
TEST_F(MervilCli, InputBeyondTheTablesIsRefused) {
  ASSERT_EQ(run({"buchung.dat", "STAPEL.DBF"}).code, 0);
  const std::string before = read("STAPEL.DBF");
  std::vector<std::string> sixty_one = batch_field_entries();
  while (sixty_one.size() < 61) sixty_one.push_back("FELD" + std::to_string(sixty_one.size() + 1) + ",C,1");
  // Faults met while exporting bookings end with this sentence. Faults in GSFIBU.CNF do not, since
  // they stop the program before it reaches the bookings.
  const std::string not_written = "STAPEL.DBF wurde nicht geschrieben.\n";
  struct refuse_case {
    std::string config;   // empty: the standard one
    std::string booking;  // the second booking line
    std::string message;  // after the banner (and the progress line when there is one)
    int code;
  };
  const refuse_case cases[] = {
      {"", "RE-2@1@02.01.94@1@7@" + std::string(21, 'T') + "@",
       "\nDatensatz Nr.: 2\nBuchungsdatei, Zeile 2: Buchungstext l\xC3\xA4nger als 20 Zeichen \"" +
           std::string(21, 'T') + "\" !\n" + not_written + "\n\n",
       4},
      {"", "RE-2@1@02.01.1994xx@1@7@a",
       "\nDatensatz Nr.: 1\nBuchungsdatei, Zeile 2: Datum l\xC3\xA4nger als 11 Zeichen \"02.01.1994xx\" !\n" +
           not_written + "\n\n",
       4},
      {"", "RE-2@1@31.02.94@1@7@a",
       "\nDatensatz Nr.: 1\nBuchungsdatei, Zeile 2: \"31.02.94\" ist kein g\xC3\xBCltiges Datum !\n" +
           not_written + "\n\n",
       4},
      {"", "RE-2@1@@1@7@a",
       "\nDatensatz Nr.: 1\nBuchungsdatei, Zeile 2: \"1\" ist kein g\xC3\xBCltiges Datum !\n" + not_written +
           "\n\n",
       4},
      {"", "RE-2@1@02.01.94@1@7@" + std::string(240, 'x'),
       "\nDatensatz Nr.: 1\nBuchungsdatei, Zeile 2: l\xC3\xA4nger als 253 Zeichen !\n" + not_written + "\n\n",
       4},
      // Values that do not fit their fields: not cut, not left blank.
      {"", "RE-2@1@02.01.94@9999999999@15@a",
       "\nDatensatz Nr.: 2\nBuchungsdatei, Zeile 2: Wert \"-11499999998.85\" passt nicht in das Feld BRUTTO "
       "(N, "
       "L\xC3\xA4nge 12, 2 Nachkommastellen) !\n" +
           not_written + "\n\n",
       3},
      {"", "RE-12345678901@1@02.01.94@1@7@a",
       "\nDatensatz Nr.: 2\nBuchungsdatei, Zeile 2: Wert \"12345678901\" passt nicht in das Feld BELEGNR (N, "
       "L\xC3\xA4nge 10) !\n" +
           not_written + "\n\n",
       3},
      {config_text(batch_field_entries(), "VOQ", "99999999990"), "RE-2@1@02.01.94@1@7@a",
       "\nDatensatz Nr.: 1\nBuchungsdatei, Zeile 1: Wert \"100000000007\" passt nicht in das Feld KONTO (C, "
       "L\xC3\xA4nge 10) !\n" +
           not_written + "\n\n",
       3},
      {config_text(sixty_one), "RE-2@1@02.01.94@1@7@a",
       "\nGSFIBU.CNF: mehr als 60 Felder (Feldeintrag 61 (\"FELD61,C,1\")) !\n\n\n", 4},
      {config_text(batch_field_entries(), "VOQ", "0", std::vector<std::string>(14, "1")),
       "RE-2@1@02.01.94@1@7@a",
       "\nGSFIBU.CNF: mehr als 13 Steuerschl\xC3\xBCssel (Steuerschl\xC3\xBCssel 14 (\"1\")) !\n\n\n", 4},
      {config_text(batch_field_entries(), std::string(22, 'Q')), "RE-2@1@02.01.94@1@7@a",
       "\nGSFIBU.CNF: Herkunftstext l\xC3\xA4nger als 21 Zeichen (\"" + std::string(22, 'Q') + "\") !\n\n\n",
       4},
      {config_text(batch_field_entries(), "VOQ", "0", {"3"}), "RE-2@1@02.01.94@1@7@a",
       "\nGSFIBU.CNF: weniger als zwei Steuerschl\xC3\xBCssel !\n\n\n", 4},
  };
  for (const refuse_case& c : cases) {
    // Written anew each round, because the case before may have left its own configuration.
    write("GSFIBU.CNF", c.config.empty() ? config_text() : c.config);
    // The bad line stands between two good ones, so the first booking has usually been accepted
    // when the fault appears. It must not reach the batch file on its own.
    write("FEHLER.DAT", booking_file({three_bookings[0], c.booking, three_bookings[2]}));
    const result r = run({"fehler.dat", "STAPEL.DBF"});
    EXPECT_EQ(r.code, c.code) << c.booking;
    EXPECT_EQ(after_banner(r), c.message);
    // The comparison is byte for byte, so even a renewed update date in the header would be
    // noticed.
    EXPECT_EQ(read("STAPEL.DBF"), before) << c.booking;
  }
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();

  // The single-booking file.
  write("GSFIBU.CNF", config_text());
  // "1" is acceptable in all lines but the thirteenth, which must be a date. Each variant below
  // spoils a single line of this valid set.
  std::vector<std::string> lines(15, "1");
  lines[12] = "01.02.94";
  std::vector<std::string> long_line = lines;
  // One character more than the 78 that a line may have.
  long_line[3] = std::string(79, '4');
  std::vector<std::string> bad_date = lines;
  // Day and month need two digits each, so this is refused although the meaning would be clear.
  bad_date[12] = "1.2.94";
  std::vector<std::string> too_wide = lines;
  // Eleven digits for KONTO, which takes ten characters: short enough as a line, too long for the
  // field, and therefore code 3 instead of 4.
  too_wide[3] = "12345678901";
  const struct {
    std::string text;
    std::string message;
    int code;
  } single_cases[] = {
      {booking_file(std::vector<std::string>(lines.begin(), lines.begin() + 14)),
       "\nEinzelbuchungsdatei hat nur 14 Zeilen, erwartet 15 !\n\n\n", 4},
      {booking_file(long_line), "\nEinzelbuchungsdatei, Zeile 4: l\xC3\xA4nger als 78 Zeichen !\n\n\n", 4},
      {booking_file(bad_date),
       "\nEinzelbuchungsdatei, Zeile 13: \"1.2.94\" ist kein g\xC3\xBCltiges Datum !\n\n\n", 4},
      {booking_file(too_wide),
       "\nEinzelbuchungsdatei, Zeile 4: Wert \"12345678901\" passt nicht in das Feld KONTO (C, L\xC3\xA4nge "
       "10) !\n\n\n",
       3},
  };
  for (const auto& c : single_cases) {
    write("EINZEL.DAT", c.text);
    const result r = run({"/ZE", "einzel.dat", "STAPEL.DBF"});
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_EQ(r.out, c.message);
    // The batch file exists in these runs, so a refused single booking must not leave a partial
    // record at its end.
    EXPECT_EQ(read("STAPEL.DBF"), before);
  }
}

bool can_mount_in_namespace() {
  // unshare -rm opens a user and a mount namespace in which an ordinary user may mount file
  // systems. Some systems forbid this. The static keeps the answer, so the attempt is made once.
  static const int ok = std::system("unshare -rm true >/dev/null 2>&1") == 0 ? 1 : 0;
  return ok == 1;
}

TEST_F(MervilCli, WritingFailuresEndWithCode3AndKeepThePreviousBatchFile) {
  result r = run({"buchung.dat", "FEHLT/STAPEL.DBF"});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(after_banner(r),
            "\nStapeldatei kann nicht angelegt werden: FEHLT/STAPEL.DBF: Verzeichnis nicht gefunden !\n"
            "FEHLT/STAPEL.DBF wurde nicht geschrieben.\n\n\n");
  // buchung.dat has three lines and would be refused with code 4 as a single-booking file; code 3
  // shows that the missing directory is noticed first.
  r = run({"/ZE", "buchung.dat", "FEHLT/STAPEL.DBF"});
  EXPECT_EQ(r.code, 3);

  // The checks above have run by now; the rest needs mounts and is skipped where they are not
  // allowed.
  if (!can_mount_in_namespace()) GTEST_SKIP() << "no mount namespace for a small or read-only file system";
  // Many bookings onto a small file system that already holds a batch file.
  std::string many;
  // 3000 records are more than the 128k of the file system below can hold, while the three
  // bookings written there first fit easily.
  for (int i = 0; i < 3000; ++i) many += "RE-" + std::to_string(i) + "@1@01.02.94@12.50@15@Viele@\r\n";
  write("VIELE.DAT", many);
  fs::create_directory(path("ZIEL"));
  const std::string m = quote(MERVIL_BINARY);
  // The mount exists just for this shell and vanishes with it, so both states of the batch file
  // and the directory listing are copied out beforehand. The exit code is kept in rc because cp
  // and ls would replace it, and semicolons let the copying go on after the export has failed. ls
  // -A also lists names that begin with a dot, so a leftover temporary file would show.
  const std::string inner = "mount -t tmpfs -o size=128k tmpfs ZIEL && " + m +
                            " buchung.dat ZIEL/STAPEL.DBF >/dev/null && cp ZIEL/STAPEL.DBF VORHER.DBF && " +
                            m +
                            " viele.dat ZIEL/STAPEL.DBF; rc=$?; cp ZIEL/STAPEL.DBF NACHHER.DBF; ls -A ZIEL > "
                            "inhalt.txt; exit $rc";
  r = run_in(dir_, "unshare -rm sh -c " + quote(inner));
  EXPECT_EQ(r.code, 3);
  // Searched for instead of compared as a whole, because progress output comes before the message.
  EXPECT_NE(after_banner(r).find(
                "\nFehler beim Schreiben der Stapeldatei: ZIEL/STAPEL.DBF: Datentr\xC3\xA4ger voll !\n"
                "ZIEL/STAPEL.DBF wurde nicht geschrieben.\n"),
            std::string::npos)
      << r.out;
  // The file with three records came through the failed export unchanged, and the listing shows
  // nothing beside it.
  EXPECT_EQ(read("VORHER.DBF"), read("NACHHER.DBF"));
  EXPECT_EQ(read("inhalt.txt"), "STAPEL.DBF\n");

  // A read-only file system: /SINGLE and /ZE cannot write, /DELETE cannot mark.
  write("EINZEL.DAT",
        booking_file({"VOQ", "1", "a", "1", "1", "1", "1", "1", "1", "1", "1", "1", "01.02.94", "1", "a"}));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/SINGLE", "buchung.dat", "ZIEL/STAPEL.DBF", "1001"},
        std::vector<std::string>{"/ZE", "einzel.dat", "ZIEL/STAPEL.DBF"},
        std::vector<std::string>{"/DELETE", "buchung.dat", "ZIEL/STAPEL.DBF", "1001"}}) {
    // Each form gets a new mount of its own. The batch file has to be written while the file
    // system still allows it, and the remount to read-only follows. Booking 1001 is in it, so
    // /SINGLE and /DELETE have a record they would change.
    const std::string ro = "mount -t tmpfs tmpfs ZIEL && " + m +
                           " buchung.dat ZIEL/STAPEL.DBF >/dev/null && mount -o remount,ro ZIEL && " +
                           mervil_command(args);
    r = run_in(dir_, "unshare -rm sh -c " + quote(ro));
    // /DELETE reports a batch file it cannot open for writing with 10, the code it also uses for
    // one that is not found; the other two give 3. The message is the same for all three.
    EXPECT_EQ(r.code, args[0] == "/DELETE" ? 10 : 3) << args[0];
    EXPECT_EQ(r.out,
              "\nStapeldatei kann nicht ge\xC3\xB6"
              "ffnet werden: ZIEL/STAPEL.DBF: Datentr\xC3\xA4ger ist "
              "schreibgesch\xC3\xBCtzt !\n\n\n")
        << args[0];
  }
}

}  // namespace
