/*
 * Checks the file helpers that take DOS style paths, against a small mixed-case tree on disk. The
 * fixture builds the tree, makes it the working directory and resets the open-file count and the
 * hook counters, so each test starts from the same state. The helpers reach the outside through
 * function pointers in common_hooks; the tests plug in scripted functions there and read the
 * results from the globals those fill. TearDown unplugs them again, since the hooks are shared by
 * the whole process.
 */
#include "common/file_helpers.h"

#include "common/common_hooks.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int repeat_requests = 0;  // how many more times the hook asks for a repeat
int hook_calls = 0;
// Answers -1, meaning repeat, as often as repeat_requests says and then 0. With repeat_requests at
// 2 it is called three times: -1, -1, 0.
int scripted_int24_check() {
  ++hook_calls;
  if (repeat_requests > 0) {
    --repeat_requests;
    return -1;
  }
  return 0;
}

std::vector<std::pair<int, int>> shown_errors;
int record_critical_error(int error_number, int help_number) {
  shown_errors.emplace_back(error_number, help_number);
  return 0;
}

// A temporary installation with a mixed-case tree; the tests run inside it.
class CommonFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "meldung");
    fs::create_directories(root_ / "treiber" / "Epson");
    std::ofstream(root_ / "meldung" / "Messages.dts", std::ios::binary) << "Hallo\r\n";
    old_cwd_ = fs::current_path();
    // The tests pass relative paths such as "MELDUNG\\MESSAGES.DTS", which are found only from
    // inside root_.
    fs::current_path(root_);
    files_open = 0;
    repeat_requests = 0;
    hook_calls = 0;
    shown_errors.clear();
  }
  void TearDown() override {
    common_hooks.repeat_after_disk_error = nullptr;
    common_hooks.report_error = nullptr;
    // TearDown runs before the fixture's members are destroyed, so the process has left the
    // temporary directory by the time tmp_ goes.
    fs::current_path(old_cwd_);
  }

  // Declared before root_, which is initialized from it.
  temp_dir tmp_{"common_files"};

  fs::path root_ = tmp_.path();
  fs::path old_cwd_;
};

TEST_F(CommonFilesTest, FileOpenMapsDosNamesAndCountsOpenFiles) {
  FILE* f = file_open("MELDUNG\\MESSAGES.DTS", "rt", 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(files_open, 1);
  char line[16] = {};
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "Hallo\r\n");  // no translation: the entry reader handles CR LF
  EXPECT_EQ(file_close(f, 0), 0);
  EXPECT_EQ(files_open, 0);

  EXPECT_EQ(file_open("MELDUNG\\FEHLT.DTS", "r", 0), nullptr);
  EXPECT_EQ(files_open, 0);
  // Closing a null stream gives EOF and must not lower the count, which would otherwise fall to -1
  // here.
  EXPECT_EQ(file_close(nullptr, 0), EOF);
  EXPECT_EQ(files_open, 0);
}

TEST_F(CommonFilesTest, NewFilesGetTheProgramsSpelling) {
  FILE* f = file_open("MELDUNG\\NEU.TXT", "wt", 0);
  ASSERT_NE(f, nullptr);
  file_close(f, 0);
  // The existing directory is matched without regard to case, so "MELDUNG" leads into "meldung";
  // the last part matches nothing on disk and keeps the spelling of the call.
  EXPECT_TRUE(fs::exists(root_ / "meldung" / "NEU.TXT"));
}

TEST_F(CommonFilesTest, FileOpenRepeatsWhileTheDiskErrorCheckAsks) {
  EXPECT_EQ(check_int24_error(), 0);  // nothing recorded without a hook

  common_hooks.repeat_after_disk_error = scripted_int24_check;
  repeat_requests = 2;
  FILE* f = file_open("meldung/messages.dts", "r", 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(hook_calls, 3);
  EXPECT_EQ(files_open, 1);  // the repeated attempts leave nothing open
  hook_calls = 0;
  repeat_requests = 1;
  EXPECT_EQ(file_close(f, 0), 0);
  EXPECT_EQ(hook_calls, 2);
  EXPECT_EQ(files_open, 0);

  // A check that never gives up cannot hang the program.
  hook_calls = 0;
  repeat_requests = 1000;
  f = file_open("MELDUNG\\FEHLT.DTS", "r", 0);
  EXPECT_EQ(f, nullptr);
  // The hook would ask 1000 times, but the attempts end after ten calls. The 990 requests left
  // over are cleared by the next SetUp.
  EXPECT_EQ(hook_calls, 10);
  EXPECT_EQ(files_open, 0);
}

// The same count covers plain descriptors: share_file_open raises it only on success, and
// close_file lowers it.
TEST_F(CommonFilesTest, ShareFileOpenAndCloseFile) {
  int handle = share_file_open("Meldung\\Messages.DTS", O_RDONLY, 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(files_open, 1);
  close_file(handle, 0);
  EXPECT_EQ(files_open, 0);

  EXPECT_EQ(share_file_open("MELDUNG\\FEHLT.DTS", O_RDONLY, 0), -1);
  EXPECT_EQ(files_open, 0);
}

TEST_F(CommonFilesTest, TemporaryFileNames) {
  random_base_number = 0;  // a fresh program
  user_number = 1;
  tempfile_path.clear();
  std::string name;
  // The name starts with the user number, followed by a three-digit counter that begins at
  // random_base_number: user 1 and base 0 give 1000, the next call 1001.
  make_random_file(name);
  EXPECT_EQ(name, "1000.TMP");
  make_random_file(name);
  EXPECT_EQ(name, "1001.TMP");

  // The path is put in front as it is, with no separator added, so it has to bring its own
  // backslash. The counter runs on to 1002.
  tempfile_path = "C:\\TEMP\\";
  make_random_file(name);
  EXPECT_EQ(name, "C:\\TEMP\\1002.TMP");

  tempfile_path = std::string(45, 'p');  // only 39 characters are used
  random_base_number = 0;
  user_number = 3;
  make_random_file(name);
  EXPECT_EQ(name, std::string(39, 'p') + "3000.TMP");

  // SetUp does not reset these three globals, so the test has to put them back itself.
  tempfile_path.clear();
  user_number = 1;
  random_base_number = 0;
}

TEST_F(CommonFilesTest, CheckRemainingMemory) {
  common_hooks.report_error = record_critical_error;
  EXPECT_EQ(check_remaining_memory(1), 0);
  EXPECT_TRUE(shown_errors.empty());
  // No machine can grant LONG_MAX bytes, so this request fails everywhere; the hook must be told
  // exactly once, with the pair 5 and -1.
  EXPECT_EQ(check_remaining_memory(LONG_MAX), -1);
  EXPECT_EQ(shown_errors, (std::vector<std::pair<int, int>>{{5, -1}}));

  common_hooks.report_error = nullptr;  // nothing to show: still the result
  EXPECT_EQ(check_remaining_memory(LONG_MAX), -1);
}

TEST_F(CommonFilesTest, Existfile) {
  EXPECT_EQ(existfile("MELDUNG\\MESSAGES.DTS"), 1);
  EXPECT_EQ(existfile("meldung/Messages.dts"), 1);
  EXPECT_EQ(existfile("MELDUNG\\FEHLT.DTS"), 0);
  EXPECT_EQ(existfile("MELDUNG"), 0);  // a directory is not a file
}

TEST_F(CommonFilesTest, ExistdirLeavesTheWorkingDirectory) {
  // Compared after every case, failed lookups included, so a check that changes directory to test
  // a path has to return on each way out.
  const fs::path before = fs::current_path();
  const std::vector<std::pair<std::string, int>> cases = {
      {"TREIBER", 1},
      {"TREIBER\\EPSON", 1},
      {"treiber\\epson\\..", 1},
      {"TREIBER\\FEHLT", 0},
      {"FEHLT", 0},
      {"MELDUNG\\MESSAGES.DTS", 0},
      {"", 0},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(existdir(path), expected) << path;
    EXPECT_EQ(fs::current_path(), before) << path;
  }
}

}  // namespace
