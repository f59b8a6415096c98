// TUNDEX over the .DBF/.NDX pair of an earlier export: the new pair takes
// its place only when both files are complete. A disk that fills at any
// byte, a failed sync or rename, and SIGTERM, SIGHUP, SIGINT or SIGKILL at
// any point leave the old pair byte for byte, and (but after SIGKILL) no
// temporary file. The failures and stops come from a preloaded library that
// counts the bytes written to the target directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "spawn_program.h"
#include "tundex_fixture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using spawn_test::ending;
using spawn_test::file_bytes;
using spawn_test::listing;
using tundex_test::field;

namespace {

const std::vector<field> customer_fields = {{"Name", 1, 12}, {"Nummer", 2, 6}, {"Betrag", 6, 10}};
const std::vector<std::string> pair_names = {"K.DBF", "K.NDX"};

class TundexReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "ZIEL");
    fs::create_directory(dir_ / "REF");
    tundex_test::write_mask((dir_ / "KUNDEN.MSK").string(), 3, customer_fields);
    tundex_test::write_database(
        (dir_ / "DBASE1.DAT").string(), customer_fields,
        {{"Alt", "1", "1.5"}, {"\x8Eltere", "2", "2.5"}, {"Am \x8Eltesten", "3", "3.5"}});
    // Large enough for several writes of the data file and a tree of many pages.
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < 30000; ++i)
      many.push_back(
          {"Kunde " + std::to_string((i * 7919) % 30000), std::to_string(i), std::to_string(i) + ".25"});
    tundex_test::write_database((dir_ / "DBASE0.DAT").string(), customer_fields, many);

    // The old pair, an export of the small database.
    const ending old = run({"kunden.msk", "dbase1.dat", "ZIEL/K.DBF", "ZIEL/K.NDX"});
    ASSERT_EQ(old.exit_code, 0) << old.out;
    old_dbf_ = file_bytes(dir_ / "ZIEL/K.DBF");
    old_ndx_ = file_bytes(dir_ / "ZIEL/K.NDX");

    // The new pair as a run without failures writes it, and how many bytes
    // that takes in all.
    const ending ref = run({"kunden.msk", "dbase0.dat", "REF/K.DBF", "REF/K.NDX"},
                           {"VOQ_TEST_DIR=" + (dir_ / "REF").string(),
                            "VOQ_TEST_COUNT_FILE=" + (dir_ / "zaehler.txt").string()});
    ASSERT_EQ(ref.exit_code, 0) << ref.out;
    new_dbf_ = file_bytes(dir_ / "REF/K.DBF");
    new_ndx_ = file_bytes(dir_ / "REF/K.NDX");
    total_ = std::stoll(file_bytes(dir_ / "zaehler.txt"));
    header_ = static_cast<unsigned char>(new_dbf_[8]) | (static_cast<unsigned char>(new_dbf_[9]) << 8);
    ASSERT_GT(total_, static_cast<long long>(new_dbf_.size() + new_ndx_.size()));
  }

  ending run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    return spawn_test::run(TUNDEX_BINARY, args, dir_, with_shim(environment));
  }
  std::vector<std::string> with_shim(std::vector<std::string> environment) const {
    environment.push_back(std::string("LD_PRELOAD=") + FAIL_WRITES_LIB);
    return environment;
  }
  std::string watch() const { return "VOQ_TEST_DIR=" + (dir_ / "ZIEL").string(); }
  std::string note() const { return (dir_ / "angehalten").string(); }
  // The old pair again, and nothing else, before the next case.
  void put_old_pair_back() {
    fs::remove_all(dir_ / "ZIEL");
    fs::create_directory(dir_ / "ZIEL");
    spawn_test::write_bytes(dir_ / "ZIEL/K.DBF", old_dbf_);
    spawn_test::write_bytes(dir_ / "ZIEL/K.NDX", old_ndx_);
    fs::remove(note());
  }
  bool old_pair_kept() const {
    return file_bytes(dir_ / "ZIEL/K.DBF") == old_dbf_ && file_bytes(dir_ / "ZIEL/K.NDX") == old_ndx_;
  }
  bool new_pair_in_place() const {
    return file_bytes(dir_ / "ZIEL/K.DBF") == new_dbf_ && file_bytes(dir_ / "ZIEL/K.NDX") == new_ndx_;
  }

  temp_dir tmp_{"tundex_replace"};

  fs::path dir_ = tmp_.path();
  std::string old_dbf_, old_ndx_, new_dbf_, new_ndx_;
  long long total_ = 0;  // bytes written by a whole export
  long long header_ = 0;
};

TEST_F(TundexReplace, AFailedWriteLeavesTheOldPairAndNoTemporaryFile) {
  const long long dbf = static_cast<long long>(new_dbf_.size());
  const long long ndx = static_cast<long long>(new_ndx_.size());
  // The writes in order: the data file's header, the empty index (two
  // pages), the records in large pieces, the data file's header again
  // (7 bytes: date and count), the index tree.
  const std::string full = "Datentr\xC3\xA4ger voll";
  const std::string io = "Ein-/Ausgabefehler";
  const std::string kept =
      "ZIEL/K.DBF bleibt unver\xC3\xA4ndert.\nZIEL/K.NDX bleibt unver\xC3\xA4ndert.\n\n\n";
  struct failure_case {
    const char* what;
    std::string setting;
    std::string message;  // the end of the output
  };
  const failure_case cases[] = {
      {"in the data file's header", "VOQ_TEST_FAIL_AFTER=10",
       "\nDBASE-Datei kann nicht angelegt werden: ZIEL/K.DBF: " + full +
           " !\nZIEL/K.DBF bleibt unver\xC3\xA4ndert.\n\n\n"},
      {"in the empty index", "VOQ_TEST_FAIL_AFTER=" + std::to_string(header_ + 1 + 600),
       "\nDBASE-Indexdatei kann nicht angelegt werden: ZIEL/K.NDX: " + full + " !\n" + kept},
      {"in the records", "VOQ_TEST_FAIL_AFTER=" + std::to_string(header_ + 1 + 1024 + dbf / 2),
       "Fehler beim Schreiben: ZIEL/K.DBF: " + full + " !\n" + kept},
      {"in the data file's last header", "VOQ_TEST_FAIL_AFTER=" + std::to_string(total_ - ndx - 3),
       "Fehler beim Schreiben: ZIEL/K.DBF: " + full + " !\n" + kept},
      {"in the index tree", "VOQ_TEST_FAIL_AFTER=" + std::to_string(total_ - ndx / 2),
       "Fehler beim Schreiben: ZIEL/K.NDX: " + full + " !\n" + kept},
      {"at the index's last byte", "VOQ_TEST_FAIL_AFTER=" + std::to_string(total_ - 1),
       "Fehler beim Schreiben: ZIEL/K.NDX: " + full + " !\n" + kept},
      {"at the sync", "VOQ_TEST_FAIL_FSYNC=1", "Fehler beim Schreiben: ZIEL/K.DBF: " + io + " !\n" + kept},
      {"at the data file's rename", "VOQ_TEST_FAIL_RENAME=/K.DBF",
       "Fehler beim Schreiben: ZIEL/K.DBF: " + io + " !\n" + kept},
      // The data file is in place by then: the old one is put back.
      {"at the index's rename", "VOQ_TEST_FAIL_RENAME=/K.NDX",
       "Fehler beim Schreiben: ZIEL/K.NDX: " + io + " !\n" + kept},
  };
  for (const failure_case& c : cases) {
    put_old_pair_back();
    const ending e = run({"kunden.msk", "dbase0.dat", "ZIEL/K.DBF", "ZIEL/K.NDX"}, {watch(), c.setting});
    EXPECT_EQ(e.exit_code, 3) << c.what;
    ASSERT_GE(e.out.size(), c.message.size()) << c.what << "\n" << e.out;
    EXPECT_EQ(e.out.substr(e.out.size() - c.message.size()), c.message) << c.what;
    EXPECT_TRUE(old_pair_kept()) << c.what;
    EXPECT_EQ(listing(dir_ / "ZIEL"), pair_names) << c.what;
  }

  // Without an old pair nothing is left at all.
  // The data file stood in place before the index failed to follow: it was deleted.
  const std::string not_made =
      "ZIEL/K.DBF wurde nicht angelegt.\nZIEL/K.NDX wurde nicht angelegt.\n\n\n";
  const std::string deleted = "ZIEL/K.DBF wurde gel\xC3\xB6scht.\nZIEL/K.NDX wurde nicht angelegt.\n\n\n";
  const failure_case fresh[] = {
      {"in the records", "VOQ_TEST_FAIL_AFTER=" + std::to_string(header_ + 1 + 1024 + dbf / 2),
       "Fehler beim Schreiben: ZIEL/K.DBF: " + full + " !\n" + not_made},
      {"at the index's rename", "VOQ_TEST_FAIL_RENAME=/K.NDX",
       "Fehler beim Schreiben: ZIEL/K.NDX: " + io + " !\n" + deleted},
  };
  for (const failure_case& c : fresh) {
    fs::remove_all(dir_ / "ZIEL");
    fs::create_directory(dir_ / "ZIEL");
    const ending e = run({"kunden.msk", "dbase0.dat", "ZIEL/K.DBF", "ZIEL/K.NDX"}, {watch(), c.setting});
    EXPECT_EQ(e.exit_code, 3) << c.what;
    ASSERT_GE(e.out.size(), c.message.size()) << c.what << "\n" << e.out;
    EXPECT_EQ(e.out.substr(e.out.size() - c.message.size()), c.message) << c.what;
    EXPECT_EQ(listing(dir_ / "ZIEL"), std::vector<std::string>{}) << c.what;
  }

  // Nothing in the way: the new pair replaces the old one.
  put_old_pair_back();
  const ending e = run({"kunden.msk", "dbase0.dat", "ZIEL/K.DBF", "ZIEL/K.NDX"}, {watch()});
  EXPECT_EQ(e.exit_code, 0) << e.out;
  EXPECT_TRUE(new_pair_in_place());
  EXPECT_EQ(listing(dir_ / "ZIEL"), pair_names);
}

TEST_F(TundexReplace, AStoppedExportLeavesTheOldPair) {
  const long long dbf = static_cast<long long>(new_dbf_.size());
  const long long ndx = static_cast<long long>(new_ndx_.size());
  const std::string in_records = "VOQ_TEST_STOP_AFTER=" + std::to_string(header_ + 1 + 1024 + dbf / 3);
  const std::string in_tree = "VOQ_TEST_STOP_AFTER=" + std::to_string(total_ - ndx / 2);
  const std::string first_header = "VOQ_TEST_STOP_AFTER=" + std::to_string(header_ / 2);
  struct stop_case {
    const char* what;
    std::string point;
    int signal;
    bool completes;  // the signal came while the pair was being renamed
  };
  const stop_case cases[] = {
      {"SIGTERM in the data file's header", first_header, SIGTERM, false},
      {"SIGTERM in the records", in_records, SIGTERM, false},
      {"SIGHUP in the records", in_records, SIGHUP, false},
      {"SIGINT in the records", in_records, SIGINT, false},
      {"SIGKILL in the records", in_records, SIGKILL, false},
      {"SIGTERM in the index tree", in_tree, SIGTERM, false},
      {"SIGHUP in the index tree", in_tree, SIGHUP, false},
      {"SIGKILL in the index tree", in_tree, SIGKILL, false},
      {"SIGKILL before the renames", "VOQ_TEST_HOLD_RENAME=/K.DBF", SIGKILL, false},
      // Once the renames have begun, a stop waits until both are done.
      {"SIGTERM at the data file's rename", "VOQ_TEST_HOLD_RENAME=/K.DBF", SIGTERM, true},
      {"SIGHUP at the index's rename", "VOQ_TEST_HOLD_RENAME=/K.NDX", SIGHUP, true},
  };
  for (const stop_case& c : cases) {
    put_old_pair_back();
    const spawn_test::started s =
        spawn_test::start(TUNDEX_BINARY, {"kunden.msk", "dbase0.dat", "ZIEL/K.DBF", "ZIEL/K.NDX"}, dir_,
                          with_shim({watch(), c.point, "VOQ_TEST_HOLD_NOTE=" + note()}));
    ASSERT_TRUE(spawn_test::wait_for_note(s, note())) << c.what << ": ended before the point";
    kill(s.pid, c.signal);
    const ending e = spawn_test::finish(s);
    EXPECT_EQ(e.signal, c.signal) << c.what << "\n" << e.out;
    if (c.completes)
      EXPECT_TRUE(new_pair_in_place()) << c.what;
    else
      EXPECT_TRUE(old_pair_kept()) << c.what;
    std::vector<std::string> names = listing(dir_ / "ZIEL");
    if (c.signal == SIGKILL) {
      // kill -9 cannot be caught: its temporary files stay (and only they).
      std::erase_if(names, [](const std::string& n) {
        return n.starts_with(".voq") && n.ends_with(".tmp");
      });
    }
    EXPECT_EQ(names, pair_names) << c.what;
  }
  // The next run removes what a killed one left.
  put_old_pair_back();
  const spawn_test::started s =
      spawn_test::start(TUNDEX_BINARY, {"kunden.msk", "dbase0.dat", "ZIEL/K.DBF", "ZIEL/K.NDX"}, dir_, {});
  EXPECT_EQ(spawn_test::finish(s).signal, 0);
  EXPECT_EQ(listing(dir_ / "ZIEL"), pair_names);
}

}  // namespace
