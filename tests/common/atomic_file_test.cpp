// Replacing files durably: links, devices, permissions, long names, and the
// removal of temporary files when a signal stops the program.
#include "common/atomic_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tests share one pattern: prepare files in a private directory, call the code, then compare
// the contents with read() and the directory with names(). Since names() lists dot files too, a
// forgotten temporary file shows up as an extra name.
class AtomicFile : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // The order of a directory_iterator is unspecified, so the names are sorted before a test
    // compares whole lists.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Must stay declared before dir_, whose initializer calls tmp_.path(); members are built in the
  // order of declaration.
  temp_dir tmp_{"atomic_file"};
  fs::path dir_ = tmp_.path();
};

TEST_F(AtomicFile, ALinkStaysAndTheFileItNamesIsReplaced) {
  std::ofstream(dir_ / "echt.txt") << "alt";
  // The link's target is relative and is resolved from the link's own directory, not from the
  // working directory. Code that read the link and used "echt.txt" as it stands would write to the
  // wrong place.
  fs::create_symlink("echt.txt", dir_ / "link.txt");
  ASSERT_TRUE(write_file_atomically((dir_ / "link.txt").string(), "neu"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(read(dir_ / "echt.txt"), "neu");
  EXPECT_EQ(names(), (std::vector<std::string>{"echt.txt", "link.txt"}));
}

TEST_F(AtomicFile, ADeviceIsWrittenInPlaceNotReplaced) {
  EXPECT_TRUE(is_device_or_fifo("/dev/null"));
  EXPECT_FALSE(is_device_or_fifo((dir_ / "fehlt.txt").string()));
  ASSERT_TRUE(write_file_atomically("/dev/null", "weg"));
  struct stat st{};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // On Linux every write to /dev/full fails with "no space left", so this checks that a failed
  // write to a device is reported.
  EXPECT_FALSE(write_file_atomically("/dev/full", "voll"));
}

TEST_F(AtomicFile, TheReplacedFileKeepsItsPermissions) {
  const fs::path p = dir_ / "rechte.txt";
  std::ofstream(p) << "alt";
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(write_file_atomically(p.string(), "neu"));
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicFile, ALongTargetNameStillGetsItsTemporaryFile) {
  // Common Linux file systems allow 255 bytes in a name. With 250 used, a temporary name made by
  // adding a longer suffix to the target's name would not fit.
  const fs::path p = dir_ / std::string(250, 'x');
  ASSERT_TRUE(write_file_atomically(p.string(), "lang"));
  EXPECT_EQ(read(p), "lang");
  EXPECT_EQ(names().size(), 1u);
}

// A child registers a temporary file and is stopped by each signal: the file
// is gone and the child ended by that signal.
TEST_F(AtomicFile, ASignalRemovesTheRegisteredTemporaryFiles) {
  for (int s : {SIGTERM, SIGHUP, SIGINT}) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string temporary;
      // The child installs no handler itself, so the removal on a signal has to be arranged within
      // this call.
      const int fd = create_temporary_sibling((dir_ / "ziel.txt").string(), temporary);
      // _exit skips the atexit handlers and does not flush the stdio buffers copied from the
      // parent, which would print test output twice.
      if (fd < 0) _exit(2);
      if (::write(ready[1], "x", 1) != 1) _exit(3);
      for (;;) pause();
    }
    char c;
    // Waits for the child's byte, sent only once its temporary file exists; a signal sent earlier
    // could end the child before there was anything to remove.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(names().size(), 1u);
    kill(pid, s);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WIFSIGNALED is false for a child that cleans up and then calls exit, so the signal itself
    // must end the process after the removal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == s) << s;
    EXPECT_TRUE(names().empty()) << s;
    close(ready[0]);
    close(ready[1]);
  }
}

// A temporary file carries the id of its process; one whose process is gone
// is removed before the next is made beside it, others stay.
TEST_F(AtomicFile, TemporaryFilesOfAGoneProcessAreRemoved) {
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  // Reaping matters: until waitpid returns, the ended child is still a zombie and its process id
  // is still taken.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string stale = ".voq" + std::to_string(gone) + ".1A2B.tmp";
  const std::vector<std::string> kept = {
      ".voq" + std::to_string(getppid()) + ".1A2B.tmp",  // a process that runs
      ".voq" + std::to_string(gone) + ".1A2.tmp",        // not a name of ours
      ".voq" + std::to_string(gone) + ".tmpx",
      "anders.txt",
  };
  for (const std::string& n : kept) std::ofstream(dir_ / n) << "x";
  std::ofstream(dir_ / stale) << "x";
  std::string temporary;
  const int fd = create_temporary_sibling((dir_ / "ziel.txt").string(), temporary);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_TRUE(fs::path(temporary).filename().string().starts_with(".voq" + std::to_string(getpid()) + "."))
      << temporary;
  // With the new file discarded too, only the kept names may remain; the stale one must already
  // have gone when the new file was made.
  discard_temporary_file(temporary);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
}

}  // namespace
