/*
 * These tests run host_path() and typed_file_name() against a real directory tree, because
 * matching a DOS name depends on what is on disk. The fixture builds the tree and makes it the
 * working directory, so relative names resolve inside it. Each case feeds a DOS spelling and
 * compares the returned string with the spelling on disk, separators included.
 */
#include "common/host_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A temporary tree with mixed-case names; the tests run inside it.
class HostPathTest : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so the old one is saved before the change
  // and TearDown() puts it back.
  void SetUp() override {
    fs::create_directories(root_ / "meldung");
    fs::create_directories(root_ / "FORMULAR");
    fs::create_directories(root_ / "Treiber" / "sub");
    touch("meldung/Messages.dts");
    touch("FORMULAR/rechnung.frm");
    touch("command.com");
    // Differs from the next name only in case, so the tree needs a case-sensitive file system to
    // hold both.
    touch("Abc");
    touch("ABC");
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
  }
  void touch(const std::string& name) { std::ofstream(root_ / name).put('x'); }

  temp_dir tmp_{"host_path"};

  // Must stay below tmp_: members are initialised in declaration order, and this one reads
  // tmp_.path().
  fs::path root_ = tmp_.path();
  fs::path old_cwd_;
};

TEST_F(HostPathTest, MatchesComponentsWithoutRegardToCase) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MELDUNG\\MESSAGES.DTS", "meldung/Messages.dts"},
      {"meldung/messages.dts", "meldung/Messages.dts"},
      {"C:MELDUNG\\Messages.DTS", "meldung/Messages.dts"},  // drive dropped
      {"c:COMMAND.COM", "command.com"},
      {"treiber\\SUB", "Treiber/sub"},
      {"MELDUNG\\", "meldung/"},
      {".\\formular\\RECHNUNG.FRM", "./FORMULAR/rechnung.frm"},
      {"MELDUNG\\..\\formular", "meldung/../FORMULAR"},
  };
  for (const auto& [dos, host] : cases) EXPECT_EQ(host_path(dos), host) << dos;
}

TEST_F(HostPathTest, MissingComponentsKeepTheirSpelling) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MELDUNG\\NEU.DTS", "meldung/NEU.DTS"},
      {"NEU\\Datei.TXT", "NEU/Datei.TXT"},
      {"NEU\\MELDUNG", "NEU/MELDUNG"},  // nothing below a missing directory matches
      {"", ""},
  };
  for (const auto& [dos, host] : cases) EXPECT_EQ(host_path(dos), host) << dos;
}

TEST_F(HostPathTest, ExactSpellingIsPreferred) {
  EXPECT_EQ(host_path("Abc"), "Abc");
  EXPECT_EQ(host_path("ABC"), "ABC");
  // No exact match: the same choice whatever the directory order.
  EXPECT_EQ(host_path("abc"), "ABC");
}

TEST_F(HostPathTest, AbsolutePathsStayAbsolute) {
  // Turning the slashes round gives a DOS-style absolute path; its first backslash must come back
  // as the leading "/".
  std::string dos_root = root_.string();
  for (char& c : dos_root)
    if (c == '/') c = '\\';
  EXPECT_EQ(host_path(dos_root + "\\MELDUNG\\MESSAGES.DTS"), (root_ / "meldung/Messages.dts").string());
  EXPECT_EQ(host_path("C:\\"), "/");
}

TEST_F(HostPathTest, ATypedNameWithoutAFolderLiesInTheGivenOne) {
  const struct {
    const char *typed, *folder, *host;
  } cases[] = {
      {"RECHNUNG.FRM", "FORMULAR\\", "FORMULAR/rechnung.frm"},
      {"formular\\RECHNUNG.FRM", "FORMULAR\\", "FORMULAR/rechnung.frm"},
      {"Formular/Rechnung.frm", "FORMULAR\\", "FORMULAR/rechnung.frm"},
      {"C:NEU.FRM", "FORMULAR\\", "NEU.FRM"},  // a drive is a folder part
      {"NEU.FRM", "FORMULAR\\", "FORMULAR/NEU.FRM"},
      {"COMMAND.COM", "", "command.com"},  // the working directory
      {"", "FORMULAR\\", ""},
  };
  // typed_file_name() joins first and host_path() then matches the result, so both steps are
  // checked together.
  for (const auto& c : cases) EXPECT_EQ(host_path(typed_file_name(c.typed, c.folder)), c.host) << c.typed;
}

}  // namespace
