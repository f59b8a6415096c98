// The real tundex binary: every message and exit code of the command line,
// the masks and database files it refuses, and the dBASE writing failures
// (disk full, read-only target, field lists and values dBASE III does not
// take), which must never end as success or leave a half-written file.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tundex_fixture.h"

#include "run_program.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using tundex_test::field;
using tundex_test::write_database;
using tundex_test::write_mask;

namespace {

// Output is expected to begin with exactly this text and no newline after it, which is why the
// expected strings further down start with the "\n" that ends the banner line.
const std::string banner = "TUNDEX Vers. 1.0   (C) 1994";

using test_run::quote;
using test_run::result;
using test_run::run_in;

// Returns shell text rather than starting anything, so that a test can put an environment setting
// or ulimit in front of it or wrap it in unshare.
std::string tundex_command(const std::vector<std::string>& args) {
  return test_run::command_line(TUNDEX_BINARY, args);
}

// One text and two number fields of 12, 6 and 10 bytes: a VOQ record written from them takes 28
// bytes plus its end mark, 29 in all.
const std::vector<field> customer_fields = {{"Name", 1, 12}, {"Nummer", 2, 6}, {"Betrag", 6, 10}};

// Gives each test a directory of its own with a mask and a database of three customers. The files
// have upper-case names while the tests mostly pass lower-case ones, so nearly every run also
// depends on names being found in another case.
class TundexCli : public ::testing::Test {
 protected:
  // The third customer has empty number fields, so an ordinary export has to cope with a missing
  // number; \x81 is the u umlaut of code page 437.
  void SetUp() override {
    write_mask(path("KUNDEN.MSK"), 0, customer_fields);
    write_database(path("DBASE0.DAT"), customer_fields,
                   {{"M\x81ller", "17", "12.5"}, {"Adler", "3", "99.99"}, {"Zorn", "", ""}});
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The program runs inside the test's directory, so the bare file names in the arguments, and
  // those in its messages, are relative to it.
  result run(const std::vector<std::string>& args) { return run_in(dir_, tundex_command(args)); }
  // The output after the banner line.
  static std::string after_banner(const result& r) {
    // An EXPECT is needed here because the fatal ASSERT macros return without a value and cannot
    // stand in a function that returns a string.
    EXPECT_EQ(r.out.substr(0, banner.size()), banner);
    // Output shorter than the banner comes back whole, since substr would throw when asked to
    // start beyond the end; the caller's comparison then shows what was really printed.
    return r.out.size() >= banner.size() ? r.out.substr(banner.size()) : r.out;
  }
  temp_dir tmp_{"tundex_cli"};
  // Must stay declared after tmp_: members are initialised in the order of declaration, and this
  // one reads the path from tmp_.
  fs::path dir_ = tmp_.path();
};

TEST_F(TundexCli, CommandLineMessagesAndExitCodes) {
  const std::string usage =
      "\nTUNDEX erzeugt aus Datenbankdateien von VOQ/VOQKASSE DBASE-III-kompatible\n"
      "Daten- und Indexdateien.\n\n"
      "Aufruf: TUNDEX <Maskendatei> <VOQ/VOQKASSE-Datendatei> <DBASE-Datendatei>\n"
      "                 [DBASE-Indexdatei]\n\n"
      "[DBASE-Indexdatei] kann entfallen. Es wird dann kein Index erzeugt.\n\n"
      "Beispiel: TUNDEX kunden.msk dbase0.dat dbase0.dbf dbase0.ndx\n\n\n";
  const std::string too_few = "\nZuwenig Parameter !\n\n\n";
  struct cli_case {
    std::vector<std::string> args;
    // The star lets a case check the start of a long text without repeating all of it.
    std::string output;  // after the banner; a trailing '*' means "starts with"
    int code;
  };
  // A lone "/?" counts as one parameter and gets the message for too few, whereas in fourth or
  // fifth place it leads to the other text and code 1. The accepted call stays last, as it is the
  // only one that writes aus.dbf.
  const cli_case cases[] = {
      {{}, usage, 0},
      {{"kunden.msk"}, too_few, 0},
      {{"kunden.msk", "dbase0.dat"}, too_few, 0},
      {{"/?"}, too_few, 0},
      {{"kunden.msk", "dbase0.dat", "aus.dbf", "/?"}, "\nDieses Programm ist Bestandteil von VOQ.*", 1},
      {{"kunden.msk", "dbase0.dat", "aus.dbf", "aus.ndx", "/?"},
       "\nDieses Programm ist Bestandteil von VOQ.*",
       1},
      {{"kunden.txt", "dbase0.dat", "aus.dbf"}, "\nUng\xC3\xBCltiger Maskenname !\n\n\n", 1},
      {{"kunden.msk", "kunden.dat", "aus.dbf"}, "\nUng\xC3\xBCltige VOQ/VOQKASSE-Datendatei !\n\n\n", 1},
      {{"kunden.msk", "dbase0.txt", "aus.dbf"}, "\nUng\xC3\xBCltige VOQ/VOQKASSE-Datendatei !\n\n\n", 1},
      {{"fehlt.msk", "dbase0.dat", "aus.dbf"}, "\nMaskendatei nicht gefunden !\n\n\n", 1},
      {{"kunden.msk", "dbase7.dat", "aus.dbf"}, "\nVOQ/VOQKASSE-Datendatei nicht gefunden !\n\n\n", 1},
      // Existing names are found in any case of letters.
      {{"Kunden.Msk", "DBase0.Dat", "aus.dbf"}, "\nDatensatz Nr.: 3     von 3\n", 0},
  };
  for (const cli_case& c : cases) {
    const result r = run(c.args);
    const std::string shown = after_banner(r);
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    EXPECT_EQ(r.code, c.code) << label;
    // The star itself is cut off, then as many characters of the output are compared as the
    // pattern has left; what follows them is not looked at.
    if (!c.output.empty() && c.output.back() == '*')
      EXPECT_EQ(shown.substr(0, c.output.size() - 1), c.output.substr(0, c.output.size() - 1)) << label;
    else
      EXPECT_EQ(shown, c.output) << label;
  }
  // Nothing was written by the refused calls; the accepted one wrote its file as spelled.
  EXPECT_TRUE(fs::exists(path("aus.dbf")));
  // Tells the two spellings apart only on a file system that is itself sensitive to case.
  EXPECT_FALSE(fs::exists(path("AUS.DBF")));
  // The call with five parameters did name aus.ndx, but it was refused.
  EXPECT_FALSE(fs::exists(path("aus.ndx")));
}

// Output names keep the spelling given and land in the directory named; an
// existing file is matched in another case only when the exact spelling
// does not exist.
TEST_F(TundexCli, OutputsKeepTheirSpellingAndTheirDirectory) {
  // Two directories that differ only in case make the choice of directory visible: a search
  // ignoring case could land in either.
  fs::create_directories(path("case/a"));
  fs::create_directories(path("case/A"));
  const auto listing = [&](const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path(dir))) names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted before they are compared with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  };
  using names = std::vector<std::string>;
  // ASSERT, because the later steps work on the files this run leaves.
  ASSERT_EQ(run({"kunden.msk", "dbase0.dat", "case/a/k.dbf", "case/a/k.ndx"}).code, 0);
  EXPECT_EQ(listing("case/a"), (names{"k.dbf", "k.ndx"}));
  EXPECT_EQ(listing("case/A"), names{});
  ASSERT_EQ(run({"kunden.msk", "dbase0.dat", "case/A/K.DBF"}).code, 0);
  EXPECT_EQ(listing("case/A"), names{"K.DBF"});
  // The existing k.dbf is written again rather than a second file beside it.
  fs::resize_file(path("case/a/k.dbf"), 10);
  // case/a has no K.Dbf, so the only match is k.dbf in another case, which is the file that must
  // be used.
  ASSERT_EQ(run({"kunden.msk", "dbase0.dat", "case/a/K.Dbf"}).code, 0);
  EXPECT_EQ(listing("case/a"), (names{"k.dbf", "k.ndx"}));
  // k.dbf was cut to 10 bytes above, so it can only equal the complete export in case/A if this
  // last run really wrote it again.
  EXPECT_EQ(fs::file_size(path("case/a/k.dbf")), fs::file_size(path("case/A/K.DBF")));
}

TEST_F(TundexCli, AMaskThatCannotBeReadIsFaulty) {
  // A socket exists but cannot be opened, even by root.
  const std::string name = path("SOCKET.MSK");
  // Only the file system entry that bind makes is of use here; nobody listens or connects.
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path is a small fixed array and the terminating NUL needs a place too, hence "less than".
  // A very long temporary directory ends the test here, before the copy.
  ASSERT_LT(name.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, name.c_str());  // length checked above
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const result r = run({"socket.msk", "dbase0.dat", "aus.dbf"});
  close(s);
  EXPECT_EQ(r.code, 1);
  // The mask was found, though spelled in another case, so the answer is "faulty" and not the
  // "nicht gefunden" that a missing file gets.
  EXPECT_EQ(after_banner(r), "\nMaskendatei ist fehlerhaft !\n\n\n");
}

TEST_F(TundexCli, MasksAndDatabasesBeyondTheTablesAreRefused) {
  // One field over the limit of 60, each only 2 bytes long: the record of 122 bytes stays far
  // below the limit on length, so only the count can be at fault.
  std::vector<field> sixty_one(61, {"Feld", 1, 2});
  // Seven fields make 1785 bytes, the eighth brings 2040 and passes 2004, which is why the message
  // names field 8.
  std::vector<field> long_record(8, {"Feld", 1, 255});
  struct refuse_case {
    std::vector<field> fields;
    // For files that write_mask cannot produce. In the broken-off one the first line promises 2
    // fields of six lines each; "Name" has all six, "Ort" only two, so the file ends in field 2.
    std::string mask_text;  // instead of the fields when not empty
    std::string message;
  };
  const refuse_case cases[] = {
      {sixty_one, "", "\nMaskendatei hat mehr als 60 Felder !\n\n\n"},
      {{{"Name", 1, 10}, {"Riesig", 1, 300}},
       "",
       "\nMaskendatei ist fehlerhaft: Feld 2 (Riesig) hat keine L\xC3\xA4nge von 1 bis 255 !\n\n\n"},
      {long_record, "",
       "\nMaskendatei ist fehlerhaft: Datensatz l\xC3\xA4nger als 2004 Byte (ab Feld 8 (Feld)) !\n\n\n"},
      {{},
       "2\r\nName\r\n0\r\n0\r\n1\r\n10\r\n10\r\nOrt\r\n0\r\n",
       "\nMaskendatei ist unvollst\xC3\xA4ndig: sie endet in Feld 2 !\n\n\n"},
      {{}, "Maske\r\n", "\nMaskendatei ist fehlerhaft: keine Feldanzahl in der ersten Zeile !\n\n\n"},
  };
  // GROSS.MSK is written over in each pass, so no case sees the mask of another. The generated
  // ones are version 1, where the first line is 100 plus the number of fields, 161 for sixty_one.
  for (const refuse_case& c : cases) {
    if (c.mask_text.empty())
      write_mask(path("GROSS.MSK"), 1, c.fields);
    else
      std::ofstream(path("GROSS.MSK"), std::ios::binary) << c.mask_text;
    // The database is a good one, so the refusal can only come from the mask.
    const result r = run({"gross.msk", "dbase0.dat", "aus.dbf", "aus.ndx"});
    EXPECT_EQ(r.code, 1) << c.message;
    EXPECT_EQ(after_banner(r), c.message);
    EXPECT_FALSE(fs::exists(path("aus.dbf")));
  }

  // A database file shorter than its record count says.
  write_database(path("DBASE1.DAT"), customer_fields, {{"eins"}, {"zwei"}}, {}, 3);
  // Two records are there but the count says 3: the file has 2 + 2 * 29 = 60 bytes where 89 would
  // be needed.
  result r = run({"kunden.msk", "dbase1.dat", "aus.dbf"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(after_banner(r),
            "\nVOQ/VOQKASSE-Datendatei ist k\xC3\xBCrzer, als ihre Satzanzahl angibt !\n\n\n");
  EXPECT_FALSE(fs::exists(path("aus.dbf")));

  // Writing over VOQ's own files is refused before anything is touched.
  const auto before = fs::file_size(path("DBASE0.DAT"));
  r = run({"kunden.msk", "dbase0.dat", "dbase0.dat"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(after_banner(r),
            "\nDBASE-Datei und VOQ/VOQKASSE-Datei m\xC3\xBCssen verschiedene Dateien sein !\n\n\n");
  // The index would replace the mask, named here in another spelling; the check has to see through
  // the difference in case.
  r = run({"kunden.msk", "dbase0.dat", "aus.dbf", "Kunden.MSK"});
  EXPECT_EQ(r.code, 1);
  // Neither spelling exists at this point, so the two outputs must be recognised as one file by
  // name alone.
  r = run({"kunden.msk", "dbase0.dat", "aus.dbf", "AUS.DBF"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(after_banner(r),
            "\nDBASE-Datendatei und DBASE-Indexdatei m\xC3\xBCssen verschiedene Dateien sein !\n\n\n");
  EXPECT_EQ(fs::file_size(path("DBASE0.DAT")), before);
}

TEST_F(TundexCli, ProgressLineShowsTheLastRecord) {
  // No records: the file consists of the two count bytes, both zero.
  write_database(path("DBASE2.DAT"), customer_fields, {});
  result r = run({"kunden.msk", "dbase2.dat", "leer.dbf", "leer.ndx"});
  EXPECT_EQ(r.code, 0);
  // The record number stands left-aligned in five places with a blank on either side. With no
  // record the five stay blank, which makes seven blanks before "von"; a 3 is followed by four
  // blanks and the separating one.
  EXPECT_EQ(after_banner(r), "\nDatensatz Nr.:       von 0\n");
  EXPECT_TRUE(fs::exists(path("leer.dbf")));
  EXPECT_TRUE(fs::exists(path("leer.ndx")));

  // A number of five digits fills its places completely, and a count above 255 needs both count
  // bytes of the file.
  std::vector<std::vector<std::string>> many(12345, {"x", "1", "2"});
  write_database(path("DBASE3.DAT"), customer_fields, many);
  r = run({"kunden.msk", "dbase3.dat", "viele.dbf"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(after_banner(r), "\nDatensatz Nr.: 12345 von 12345\n");
}

TEST_F(TundexCli, OutOfMemoryShowsTheAlert) {
  // Variables set in front of a command hold for that command only, so the preloaded library does
  // not reach the test program itself.
  const result r = run_in(dir_, "FAIL_MALLOC_ABOVE=60000 LD_PRELOAD=" + quote(FAIL_MALLOC_LIB) + " " +
                                    tundex_command({"kunden.msk", "dbase0.dat", "aus.dbf"}));
  // Lack of memory has a code of its own, apart from 1 for refused input and 3 for failed writing.
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(after_banner(r), "\nNicht genug Speicher, um die Option auszuf\xC3\xBChren !\n");
  EXPECT_FALSE(fs::exists(path("aus.dbf")));
}

struct failure_case {
  const char* what;
  // Serves for the mask and the database alike, so the two agree on the record length and only the
  // dBASE side can object.
  std::vector<field> fields;
  std::vector<std::string> record;
  // Only the outputs; the loop puts the mask and the database in front of them.
  std::vector<std::string> args;
  std::string message;  // after the banner (and the progress line, when there is one)
};

TEST_F(TundexCli, DbaseWritingFailuresEndWithCode3AndNoHalfFile) {
  // Type 3 carries two decimals, so 9999.9 becomes 9999.90, seven characters for a field of six.
  const std::vector<field> decimal = {{"Name", 1, 10}, {"Preis", 3, 6}};
  // /dev/full can be opened but fails each write with "no space left", and being a device it is
  // reported as incomplete, not as absent. A bad field list is refused before the progress line
  // appears; a bad value shows up only at its record, so that line comes first.
  const failure_case cases[] = {
      {"disk full",
       customer_fields,
       {"a", "1", "2"},
       {"/dev/full"},
       "\nDBASE-Datei kann nicht angelegt werden: /dev/full: Datentr\xC3\xA4ger voll !\n"
       "/dev/full ist unvollst\xC3\xA4ndig !\n\n\n"},
      {"no such directory",
       customer_fields,
       {"a", "1", "2"},
       {"fehlt/aus.dbf"},
       "\nDBASE-Datei kann nicht angelegt werden: fehlt/aus.dbf: Verzeichnis nicht gefunden !\n\n\n"},
      {"numeric field too long",
       {{"Name", 1, 10}, {"Telefon", 2, 25}},
       {"a", "1"},
       {"aus.dbf"},
       "\nFeldliste f\xC3\xBCr DBASE III nicht zul\xC3\xA4ssig: Feld TELEFON: Zahlenfeld mit 25 Stellen "
       "(erlaubt 1 bis "
       "19) !\n\n\n"},
      {"decimals without room",
       {{"Name", 1, 10}, {"Rabatt", 3, 3}},
       {"a", "1"},
       {"aus.dbf"},
       "\nFeldliste f\xC3\xBCr DBASE III nicht zul\xC3\xA4ssig: Feld RABATT: 2 Nachkommastellen bei 3 "
       "Stellen !\n\n\n"},
      {"text field of 255",
       {{"Notiz", 1, 255}},
       {"a"},
       {"aus.dbf"},
       "\nFeldliste f\xC3\xBCr DBASE III nicht zul\xC3\xA4ssig: Feld NOTIZ: Textfeld mit 255 Zeichen "
       "(erlaubt 1 bis "
       "254) !\n\n\n"},
      {"value too wide",
       decimal,
       {"a", "9999.9"},
       {"aus.dbf", "aus.ndx"},
       "\nDatensatz Nr.: 1     von 1\n"
       "Datensatz Nr. 1: Wert \"9999.9\" passt nicht in das DBASE-Feld PREIS (L\xC3\xA4nge 6, 2 "
       "Nachkommastellen) !\n"
       "aus.dbf wurde nicht angelegt.\naus.ndx wurde nicht angelegt.\n\n\n"},
      {"character key too long",
       {{"Langer Name", 1, 120}},
       {"a"},
       {"aus.dbf", "aus.ndx"},
       "\nIndex nicht m\xC3\xB6glich: Zeichenschl\xC3\xBCssel mit 120 Zeichen (erlaubt 1 bis 100) !\n"
       "aus.dbf wurde nicht angelegt.\n\n\n"},
  };
  for (const failure_case& c : cases) {
    write_mask(path("F.MSK"), 0, c.fields);
    write_database(path("DBASE5.DAT"), c.fields, {c.record});
    std::vector<std::string> args = {"f.msk", "dbase5.dat"};
    // Gives the order of the command line: mask, database, dBASE file and, where the case has one,
    // the index.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const result r = run(args);
    EXPECT_EQ(r.code, 3) << c.what;
    EXPECT_EQ(after_banner(r), c.message) << c.what;
    EXPECT_FALSE(fs::exists(path("aus.dbf"))) << c.what;
    EXPECT_FALSE(fs::exists(path("aus.ndx"))) << c.what;
  }
}

bool can_mount_in_namespace() {
  // The probe starts a shell, so its answer is kept in a static and asked for once per process.
  // unshare -r maps the user to root in a new user namespace, and -m adds a mount namespace.
  static const int ok = std::system("unshare -rm true >/dev/null 2>&1") == 0 ? 1 : 0;
  return ok == 1;
}

// TUNDEX writing onto a file system mounted in a namespace of its own.
result run_on_tmpfs(const fs::path& dir, const std::string& mount_options,
                    const std::vector<std::string>& args) {
  // The mount disappears with its namespace, so the listing is taken inside and stored beside
  // ZIEL, where the test can read it later. rc keeps the program's exit code across ls; if the
  // mount fails, the program is not started and rc is the code of mount.
  const std::string inner = "mount -t tmpfs -o " + mount_options + " tmpfs ZIEL && " + tundex_command(args) +
                            "; rc=$?; ls -A ZIEL > inhalt.txt; exit $rc";
  // The whole script has to reach the inner sh as one argument, so that $? and $rc are expanded
  // there and not by the outer shell.
  return run_in(dir, "unshare -rm sh -c " + quote(inner));
}

TEST_F(TundexCli, ReadOnlyTargetIsReported) {
  // Has to exist beforehand as the mount point. The arguments say "ziel", so the directory part of
  // an output is matched in another case too.
  fs::create_directory(path("ZIEL"));
  result r;
  std::string reason;
  if (can_mount_in_namespace()) {
    r = run_on_tmpfs(dir_, "ro", {"kunden.msk", "dbase0.dat", "ziel/aus.dbf", "ziel/aus.ndx"});
    reason = "Datentr\xC3\xA4ger ist schreibgesch\xC3\xBCtzt";
  } else if (geteuid() != 0) {
    // Taking away write permission stops only an ordinary user, as root passes over permission
    // bits; hence the geteuid test. The system then reports a different error, and with it a
    // different reason.
    fs::permissions(path("ZIEL"), fs::perms::owner_read | fs::perms::owner_exec);
    r = run({"kunden.msk", "dbase0.dat", "ziel/aus.dbf", "ziel/aus.ndx"});
    reason = "Zugriff verweigert";
  } else {
    // GTEST_SKIP leaves the test, so r and reason are set whenever the checks below are reached.
    GTEST_SKIP() << "neither a mount namespace nor an ordinary user to make a read-only target";
  }
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(after_banner(r),
            "\nDBASE-Datei kann nicht angelegt werden: ziel/aus.dbf: " + reason + " !\n\n\n");
}

TEST_F(TundexCli, DiskFullHalfwayRemovesTheFiles) {
  if (!can_mount_in_namespace()) GTEST_SKIP() << "no mount namespace for a small file system";
  // The records alone need 4000 * 29 = 116000 bytes as dBASE data, more than the 65536 of the file
  // system. The values just fill their fields, so none is refused for its width before the disk is
  // full.
  std::vector<std::vector<std::string>> many(4000, {"Meier", "123456", "1234567.89"});
  write_database(path("DBASE4.DAT"), customer_fields, many);
  fs::create_directory(path("ZIEL"));
  const result r =
      run_on_tmpfs(dir_, "size=64k", {"kunden.msk", "dbase4.dat", "ziel/aus.dbf", "ziel/aus.ndx"});
  EXPECT_EQ(r.code, 3);
  const std::string shown = after_banner(r);
  // Searched for instead of compared whole, because the progress line before it depends on the
  // record at which the space ran out.
  EXPECT_NE(shown.find("Fehler beim Schreiben: ziel/aus.dbf: Datentr\xC3\xA4ger voll !\n"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("ziel/aus.dbf wurde nicht angelegt.\nziel/aus.ndx wurde nicht angelegt.\n"),
            std::string::npos)
      << shown;
  std::ifstream listing(path("inhalt.txt"));
  // ls -A lists names with a leading dot as well, so a leftover temporary file would show up here
  // too.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(listing), {}), "");
}

TEST_F(TundexCli, DiskFullOverAnOldPairKeepsIt) {
  if (!can_mount_in_namespace()) GTEST_SKIP() << "no mount namespace for a small file system";
  // The old pair: an export of the three customers.
  fs::create_directory(path("ALT"));
  // The old pair is made by the program itself on the ordinary file system and copied into the
  // small one by the script.
  ASSERT_EQ(run({"kunden.msk", "dbase0.dat", "alt/aus.dbf", "alt/aus.ndx"}).code, 0);
  std::vector<std::vector<std::string>> many(4000, {"Meier", "123456", "1234567.89"});
  write_database(path("DBASE4.DAT"), customer_fields, many);
  fs::create_directory(path("ZIEL"));
  // A file system of 64 KiB holds the old pair but not the new one.
  const std::string inner = "mount -t tmpfs -o size=64k tmpfs ZIEL && cp ALT/aus.dbf ALT/aus.ndx ZIEL/ && " +
                            tundex_command({"kunden.msk", "dbase4.dat", "ziel/aus.dbf", "ziel/aus.ndx"}) +
                            "; rc=$?; ls -A ZIEL > inhalt.txt; cmp -s ALT/aus.dbf ZIEL/aus.dbf && "
                            "cmp -s ALT/aus.ndx ZIEL/aus.ndx && echo gleich > vergleich.txt; exit $rc";
  // The comparison must also run before the namespace ends. vergleich.txt comes into being only if
  // both cmp calls find their files equal, as the redirection belongs to the echo behind the last
  // &&.
  const result r = run_in(dir_, "unshare -rm sh -c " + quote(inner));
  EXPECT_EQ(r.code, 3);
  const std::string shown = after_banner(r);
  EXPECT_NE(shown.find("Fehler beim Schreiben: ziel/aus.dbf: Datentr\xC3\xA4ger voll !\n"
                       "ziel/aus.dbf bleibt unver\xC3\xA4ndert.\nziel/aus.ndx bleibt unver\xC3\xA4ndert.\n"),
            std::string::npos)
      << shown;
  std::ifstream listing(path("inhalt.txt"));
  // Exactly the old two names: the failed attempt may leave no third file next to them.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(listing), {}), "aus.dbf\naus.ndx\n");
  EXPECT_TRUE(fs::exists(path("vergleich.txt")));
}

}  // namespace

namespace {

// Under ulimit -f (SIGXFSZ at its default action, as a shell leaves it) the
// write past the limit is a failed write: reported, no file left behind.
TEST_F(TundexCli, AFileSizeLimitIsAFailedWrite) {
  std::vector<std::vector<std::string>> many(4000, {"Meier", "123456", "1234567.89"});
  write_database(path("DBASE4.DAT"), customer_fields, many);
  fs::create_directory(path("ZIEL"));
  // The unit of ulimit -f is 512 or 1024 bytes depending on the shell; either way 16 of them are
  // far less than the 116000 bytes of records. The limit passes from the shell to the program it
  // starts.
  const result r = run_in(dir_, "ulimit -f 16 && " +
                                    tundex_command({"kunden.msk", "dbase4.dat", "ziel/aus.dbf", "ziel/aus.ndx"}));
  // Had the signal ended the program, there would be neither this code nor the message below.
  EXPECT_EQ(r.code, 3);
  const std::string shown = after_banner(r);
  EXPECT_NE(shown.find("Fehler beim Schreiben: ziel/aus.dbf: Datei zu gro\xC3\x9F !\n"), std::string::npos)
      << shown;
  EXPECT_TRUE(fs::is_empty(path("ZIEL")));
}

}  // namespace

namespace {

// An output that is a FIFO nobody reads is refused after a short wait
// instead of waiting for ever; the other output is not left behind.
TEST_F(TundexCli, AFifoWithoutAReaderIsRefused) {
  // Each output is the FIFO once, with the other one an ordinary file.
  const struct {
    const char* fifo;
    std::string message;
  } cases[] = {
      {"aus.dbf", "\nDBASE-Datei kann nicht angelegt werden: aus.dbf: FIFO ohne lesendes Programm !\n"},
      {"aus.ndx", "\nDBASE-Indexdatei kann nicht angelegt werden: aus.ndx: FIFO ohne lesendes Programm !\n"},
  };
  for (const auto& c : cases) {
    // The first pass leaves its FIFO behind, and mkfifo fails on an existing name. fs::remove
    // merely returns false when there is nothing to remove.
    fs::remove(path("aus.dbf"));
    fs::remove(path("aus.ndx"));
    ASSERT_EQ(::mkfifo(path(c.fifo).c_str(), 0600), 0);
    const result r = run({"kunden.msk", "dbase0.dat", "aus.dbf", "aus.ndx"});
    EXPECT_EQ(r.code, 3) << c.fifo;
    EXPECT_NE(after_banner(r).find(c.message), std::string::npos) << c.fifo << "\n" << after_banner(r);
    // The FIFO was there before the run, so cleaning up after the failure must not delete it.
    EXPECT_TRUE(fs::is_fifo(path(c.fifo))) << c.fifo;
    EXPECT_FALSE(fs::exists(path(std::string(c.fifo) == "aus.dbf" ? "aus.ndx" : "aus.dbf"))) << c.fifo;
  }
}

}  // namespace
