// Writes that fail half way and runs that are stopped: /ZE, /SINGLE and
// /DELETE take back what they wrote into the batch file, so that it is byte
// for byte what it was before the run; a signal during an export leaves no
// temporary file and the previous batch file as it was.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dbase/dbase.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_undo.h"
#include "mervil_fixture.h"

#include "run_program.h"

namespace fs = std::filesystem;
using mervil_test::config_text;
using test_run::quote;
using test_run::result;

namespace {

std::string lines_of(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

const std::vector<std::string> three_bookings = {
    "RE-1001@17@03.01.94@100.00@15@Miete Lagerhalle@",
    "RE-1002@23@14.02.94@250.50@7@Fachb\x81"
    "cher@",
    "RE-1003@5@01.01.00@80.00@16@Wartung@",
};

// The batch layout of the fixture: a header of 32 + 18 * 32 + 1 bytes and
// records of 176 bytes. An append writes a record and the end mark, the
// close then 7 bytes of the header (date and record count).
constexpr long header_size = 609;
constexpr long record_size = 176;

const std::string disk_full = "Datentr\xC3\xA4ger voll";
const std::string write_failed =
    "\nFehler beim Schreiben der Stapeldatei: stapel.dbf: " + disk_full + " !\n\n\n";

long records_in(const std::string& path) {
  db_init(20);
  int h = -1;
  if (dbf_open(path, dbf_read_only, h) != db_ok) return -1;
  const long n = dbf_record_count(h);
  dbf_close(h);
  return n;
}

// A started program: its id and the read end of its standard output.
struct launched {
  pid_t pid = -1;
  int out = -1;
};

// Starts `argv` in `dir` with SIGTERM, SIGHUP and SIGINT at their default
// action (a test runner may ignore SIGHUP) and, for a limit >= 0, files
// that cannot grow beyond `file_size_limit` bytes: the write past it fails
// (SIGXFSZ ignored), as on a disk that is full.
launched launch(const fs::path& dir, const std::vector<std::string>& argv, long long file_size_limit = -1,
                bool size_signal_ignored = true) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string where = dir.string();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    if (::chdir(where.c_str()) != 0) ::_exit(126);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGTERM, SIGHUP, SIGINT}) ::signal(s, SIG_DFL);
    if (file_size_limit >= 0) {
      ::signal(SIGXFSZ, size_signal_ignored ? SIG_IGN : SIG_DFL);
      const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

// Its output and how it ended: the exit code, or -signal.
result finish(launched& l) {
  result r;
  char buf[4096];
  for (ssize_t n; (n = ::read(l.out, buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
  ::close(l.out);
  int status = 0;
  while (::waitpid(l.pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
  return r;
}

class MervilFailedWrites : public mervil_test::temp_dir {
 protected:
  void SetUp() override {
    temp_dir::SetUp();
    write("GSFIBU.CNF", config_text());
    write("BUCHUNG.DAT", lines_of(three_bookings));
    // Booking 1002 changed, so that its record is written anew; 1004 new.
    std::vector<std::string> four = three_bookings;
    four[1] =
        "RE-1002@23@15.02.94@300.00@15@Fachb\x81"
        "cher neu@";
    four.push_back("RE-1004@8@20.03.94@10.00@7@Porto@");
    write("NEU.DAT", lines_of(four));
    write("EINZEL.DAT", lines_of({"VOQ", "GS-2001", "Gutschrift", "10042", "-57.50", "-50.00", "-7.50", "5",
                                  "15", "", "1.5", "2", "20.03.00", "2001",
                                  "R\x81"
                                  "ckgabe"}));
    launched l = launch(dir_, {MERVIL_BINARY, "buchung.dat", "STAPEL.DBF"});
    ASSERT_EQ(finish(l).code, 0);
    // Last changed on 1 January 1990, so that every header a run writes differs.
    before_ = read("STAPEL.DBF");
    before_.replace(1, 3, "\x5A\x01\x01");
    write("STAPEL.DBF", before_);
    ASSERT_EQ(before_.size(), static_cast<std::size_t>(header_size + 3 * record_size + 1));
  }
  // Names left in the directory that a run made for itself.
  std::vector<std::string> temporary_files() const {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with(".")) left.push_back(e.path().filename().string());
    return left;
  }
  result run_failing_after(long bytes, const std::vector<std::string>& args) const {
    return test_run::run_in(dir_, "FAIL_WRITES_AFTER=" + std::to_string(bytes) +
                                      " LD_PRELOAD=" + quote(FAIL_WRITES_LIB) + " " +
                                      test_run::command_line(MERVIL_DYNAMIC_BINARY, args));
  }
  std::string before_;
};

struct failing_case {
  std::vector<std::string> args;
  std::vector<long> after;  // bytes written before the failure
  int code;
  std::string message;
};

TEST_F(MervilFailedWrites, AFailedWriteLeavesTheBatchFileAsItWas) {
  const std::vector<long> append_points = {
      0, 1, 100, record_size - 1, record_size, record_size + 1, record_size + 4};
  const std::vector<failing_case> cases = {
      {{"/ZE", "einzel.dat", "stapel.dbf"}, append_points, 3, write_failed},
      // A booking the batch file does not hold yet is appended.
      {{"/SINGLE", "neu.dat", "stapel.dbf", "1004"}, append_points, 3, write_failed},
      {{"/SINGLE", "neu.dat", "stapel.dbf"}, append_points, 3, write_failed},
      // Record 2 is overwritten in place, then the header.
      {{"/SINGLE", "neu.dat", "stapel.dbf", "1002"},
       {0, 1, 100, record_size - 1, record_size, record_size + 4},
       3,
       write_failed},
      // The deletion flag of record 2 cannot be written.
      {{"/DELETE", "x", "stapel.dbf", "1002"},
       {0},
       10,
       "\nDatensatz 2 der Stapeldatei kann nicht als gel\xC3\xB6scht markiert werden: stapel.dbf: " +
           disk_full + " !\n\n\n"},
      // The flag is written, the header is not (or only half).
      {{"/DELETE", "x", "stapel.dbf", "1002"}, {1, 4}, 3, write_failed},
  };
  for (const failing_case& c : cases) {
    for (long n : c.after) {
      const std::string label = c.args[0] + " " + c.args[c.args.size() - 1] + " nach " + std::to_string(n);
      const result r = run_failing_after(n, c.args);
      EXPECT_EQ(r.code, c.code) << label;
      EXPECT_EQ(r.out, c.message) << label;
      EXPECT_EQ(read("STAPEL.DBF"), before_) << label;
      EXPECT_EQ(temporary_files(), std::vector<std::string>{}) << label;
      write("STAPEL.DBF", before_);
    }
  }
  // With room enough the same runs change the file: the failures above came from the writes.
  const struct {
    std::vector<std::string> args;
    int code;
    long records;
  } succeeding[] = {
      {{"/ZE", "einzel.dat", "stapel.dbf"}, 0, 4},
      {{"/SINGLE", "neu.dat", "stapel.dbf", "1004"}, 10, 4},
      {{"/SINGLE", "neu.dat", "stapel.dbf", "1002"}, 0, 3},
      {{"/DELETE", "x", "stapel.dbf", "1002"}, 0, 3},
  };
  for (const auto& c : succeeding) {
    const result r = run_failing_after(record_size + 1 + 7, c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
    EXPECT_NE(read("STAPEL.DBF"), before_) << c.args[0];
    EXPECT_EQ(records_in(path("STAPEL.DBF")), c.records) << c.args[0];
    write("STAPEL.DBF", before_);
  }
}

// Taking a change back in-process, also on files other programs wrote: one
// without the end mark, one with bytes after it.
TEST_F(MervilFailedWrites, AnUndoPutsBackWhatTheChangeWroteOver) {
  const struct {
    const char* kind;
    std::string file;
  } files[] = {
      {"mit Endemarke", before_},
      {"ohne Endemarke", before_.substr(0, before_.size() - 1)},
      {"mit Resten", before_ + std::string(300, 'R')},
  };
  for (const auto& f : files) {
    for (long recno : {0L, 2L}) {
      write("STAPEL.DBF", f.file);
      dbf_change_undo undo;
      ASSERT_EQ(dbf_remember_for_undo(path("STAPEL.DBF"), recno, undo), db_ok) << f.kind;
      db_init(20);
      int h = -1;
      ASSERT_EQ(dbf_open(path("STAPEL.DBF"), dbf_read_write, h), db_ok) << f.kind;
      long added = 0;
      if (recno > 0) {
        ASSERT_EQ(dbf_go(h, recno), db_ok);
        ASSERT_EQ(dbf_put_text(h, 14, "anders"), db_ok);
        ASSERT_EQ(dbf_replace(h), db_ok);
      } else {
        ASSERT_EQ(dbf_append(h, added), db_ok);
        ASSERT_EQ(dbf_append(h, added), db_ok);
      }
      ASSERT_EQ(dbf_close(h), db_ok);
      ASSERT_NE(read("STAPEL.DBF"), f.file) << f.kind << " " << recno;
      EXPECT_EQ(dbf_undo_change(undo), db_ok) << f.kind << " " << recno;
      EXPECT_EQ(read("STAPEL.DBF"), f.file) << f.kind << " " << recno;
    }
  }
  // Nothing remembered, nothing done.
  write("STAPEL.DBF", "x");
  EXPECT_EQ(dbf_undo_change(dbf_change_undo{}), db_ok);
  EXPECT_EQ(read("STAPEL.DBF"), "x");
}

// A batch file that does not exist is made complete or not at all; when the
// record cannot be added after it was made, it stays without records.
TEST_F(MervilFailedWrites, ABatchFileIsMadeWholeOrNotAtAll) {
  const std::vector<std::string> ze = {"/ZE", "einzel.dat", "neu.dbf"};
  const std::vector<std::string> single = {"/SINGLE", "neu.dat", "neu.dbf"};
  for (const auto& args : {ze, single}) {
    for (long n : {0L, 1L, 300L, header_size}) {
      const result r = run_failing_after(n, args);
      EXPECT_EQ(r.code, 3) << args[0] << " " << n;
      EXPECT_EQ(r.out, "\nStapeldatei kann nicht angelegt werden: neu.dbf: " + disk_full + " !\n\n\n")
          << args[0] << " " << n;
      EXPECT_FALSE(fs::exists(path("neu.dbf"))) << args[0] << " " << n;
      EXPECT_EQ(temporary_files(), std::vector<std::string>{}) << args[0] << " " << n;
    }
    const result r = run_failing_after(header_size + 1, args);
    EXPECT_EQ(r.code, 3) << args[0];
    EXPECT_EQ(r.out, "\nFehler beim Schreiben der Stapeldatei: neu.dbf: " + disk_full + " !\n\n\n")
        << args[0];
    EXPECT_EQ(fs::file_size(path("neu.dbf")), static_cast<std::uintmax_t>(header_size + 1)) << args[0];
    EXPECT_EQ(records_in(path("neu.dbf")), 0) << args[0];
    EXPECT_EQ(temporary_files(), std::vector<std::string>{}) << args[0];
    fs::remove(path("neu.dbf"));
  }
}

// The program as it is shipped (linked statically, so nothing can be
// preloaded) on files that cannot grow past a limit, as on a full disk.
TEST_F(MervilFailedWrites, TheShippedProgramOnAFullDisk) {
  const std::string too_large =
      "\nFehler beim Schreiben der Stapeldatei: stapel.dbf: Datei zu gro\xC3\x9F !\n\n\n";
  const std::vector<std::string> forms[] = {
      {MERVIL_BINARY, "/ZE", "einzel.dat", "stapel.dbf"},
      {MERVIL_BINARY, "/SINGLE", "neu.dat", "stapel.dbf", "1004"},
  };
  for (const auto& args : forms) {
    for (long room : {0L, 1L, 100L, record_size - 1}) {
      launched l = launch(dir_, args, static_cast<long long>(before_.size()) + room);
      const result r = finish(l);
      EXPECT_EQ(r.code, 3) << args[1] << " " << room;
      EXPECT_EQ(r.out, too_large) << args[1] << " " << room;
      EXPECT_EQ(read("STAPEL.DBF"), before_) << args[1] << " " << room;
    }
    // The record and the end mark in place of the old one: the file grows by a record.
    launched l = launch(dir_, args, static_cast<long long>(before_.size()) + record_size);
    const result r = finish(l);
    EXPECT_EQ(r.code, args[1] == "/ZE" ? 0 : 10) << args[1];
    EXPECT_EQ(records_in(path("STAPEL.DBF")), 4) << args[1];
    write("STAPEL.DBF", before_);
  }
}

// Under ulimit -f with SIGXFSZ at its default action, as a shell leaves it:
// the program reports the failed write and keeps the batch file.
TEST_F(MervilFailedWrites, AFileSizeLimitIsAFailedWrite) {
  const std::string too_large =
      "\nFehler beim Schreiben der Stapeldatei: stapel.dbf: Datei zu gro\xC3\x9F !\n\n\n";
  for (const auto& args : {std::vector<std::string>{MERVIL_BINARY, "/ZE", "einzel.dat", "stapel.dbf"},
                           std::vector<std::string>{MERVIL_BINARY, "/SINGLE", "neu.dat", "stapel.dbf", "1004"}}) {
    launched l = launch(dir_, args, static_cast<long long>(before_.size()) + 100, false);
    const result r = finish(l);
    EXPECT_EQ(r.code, 3) << args[1];
    EXPECT_EQ(r.out, too_large) << args[1];
    EXPECT_EQ(read("STAPEL.DBF"), before_) << args[1];
    EXPECT_EQ(temporary_files(), std::vector<std::string>{}) << args[1];
  }
}

// The export reads its bookings from a pipe that the test keeps open, so
// that the run is certainly still writing its temporary file when the
// signal comes.
TEST_F(MervilFailedWrites, ASignalDuringAnExportLeavesNoTemporaryFile) {
  std::string bookings;
  constexpr long count = 50000;
  for (long i = 1; i <= count; ++i)
    bookings += "RE-" + std::to_string(i) + "@" + std::to_string(i % 97) + "@" + std::to_string(10 + i % 18) +
                ".0" + std::to_string(1 + i % 9) + ".9" + std::to_string(4 + i % 6) + "@" +
                std::to_string(i % 1000) + "." + std::to_string(10 + i % 90) + "@" + (i % 3 ? "15" : "7") +
                "@Buchung " + std::to_string(i) + "@\r\n";
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    const std::string label = strsignal(signal_number);
    fs::remove(path("VIELE.DAT"));
    ASSERT_EQ(::mkfifo(path("VIELE.DAT").c_str(), 0600), 0);
    launched l = launch(dir_, {MERVIL_BINARY, "viele.dat", "stapel.dbf"});
    ASSERT_GT(l.pid, 0);
    // The pipe opens when the program reads it; it must not have ended before.
    int feed = -1;
    for (int tries = 0; feed < 0 && tries < 6000; ++tries) {
      feed = ::open(path("VIELE.DAT").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (feed < 0) {
        int status = 0;
        ASSERT_EQ(::waitpid(l.pid, &status, WNOHANG), 0) << label << ": beendet, bevor gelesen wurde";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    ASSERT_GE(feed, 0) << label;
    ::fcntl(feed, F_SETFL, ::fcntl(feed, F_GETFL) & ~O_NONBLOCK);
    for (std::size_t at = 0; at < bookings.size();) {
      const ssize_t n = ::write(feed, bookings.data() + at, bookings.size() - at);
      ASSERT_GT(n, 0) << label;
      at += static_cast<std::size_t>(n);
    }
    // The program waits for more bookings; the records of most are in its temporary file.
    std::vector<std::string> temporary;
    for (int tries = 0; tries < 6000; ++tries) {
      temporary = temporary_files();
      std::error_code gone;
      if (temporary.size() == 1 &&
          fs::file_size(path(temporary[0]), gone) >
              static_cast<std::uintmax_t>(header_size + count / 2 * record_size) &&
          !gone)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(temporary.size(), 1u) << label;
    EXPECT_TRUE(temporary[0].starts_with(".voq") && temporary[0].ends_with(".tmp")) << temporary[0];
    ASSERT_EQ(::kill(l.pid, signal_number), 0);
    const result r = finish(l);
    ::close(feed);
    EXPECT_EQ(r.code, -signal_number) << label;
    EXPECT_EQ(temporary_files(), std::vector<std::string>{}) << label;
    EXPECT_EQ(read("STAPEL.DBF"), before_) << label;
  }
}

}  // namespace

namespace {

const char* const strace_binary = "/usr/bin/strace";

// The four in-place changes and what each writes: the record (with the end
// mark when appended), then the header.
const std::vector<std::vector<std::string>> in_place_changes = {
    {"/ZE", "einzel.dat", "stapel.dbf"},
    {"/SINGLE", "neu.dat", "stapel.dbf", "1004"},
    {"/SINGLE", "neu.dat", "stapel.dbf", "1002"},
    {"/DELETE", "x", "stapel.dbf", "1002"},
};

std::string label_of(const std::vector<std::string>& args) { return args[0] + " " + args.back(); }

// MERVIL run under strace, which sends `signal_number` to it as it enters
// its `nth` pwrite (the file's writes), so that the signal comes between
// two writes of one change.
std::vector<std::string> signalled_at(const std::vector<std::string>& args, int signal_number, int nth) {
  std::vector<std::string> argv = {strace_binary, "-f", "-o", "/dev/null", "-e", "trace=pwrite64", "-e",
                                   "inject=pwrite64:signal=" + std::to_string(signal_number) +
                                       ":when=" + std::to_string(nth),
                                   MERVIL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

// TERM, HUP and INT between the writes of a change wait until it is made:
// the file is the old one or the new one, byte for byte.
TEST_F(MervilFailedWrites, AStopSignalLeavesTheOldOrTheNewBatchFile) {
  if (::access(strace_binary, X_OK) != 0) GTEST_SKIP() << "strace fehlt";
  for (const auto& args : in_place_changes) {
    launched whole = launch(dir_, [&] {
      std::vector<std::string> a = {MERVIL_BINARY};
      a.insert(a.end(), args.begin(), args.end());
      return a;
    }());
    finish(whole);
    const std::string after = read("STAPEL.DBF");
    ASSERT_NE(after, before_) << label_of(args);
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
      for (int nth = 1; nth <= 3; ++nth) {
        const std::string label = label_of(args) + ", " + strsignal(signal_number) + " bei Schreiben " +
                                  std::to_string(nth);
        write("STAPEL.DBF", before_);
        launched l = launch(dir_, signalled_at(args, signal_number, nth));
        finish(l);
        const std::string now = read("STAPEL.DBF");
        EXPECT_TRUE(now == before_ || now == after) << label;
        EXPECT_EQ(temporary_files(), std::vector<std::string>{}) << label;
      }
    }
    write("STAPEL.DBF", before_);
  }
}

// SIGKILL after the record was written, before the header: the next run
// finds the record past the count, takes it back, says so, and appends.
TEST_F(MervilFailedWrites, TheRunAfterAKillRepairsTheBatchFile) {
  if (::access(strace_binary, X_OK) != 0) GTEST_SKIP() << "strace fehlt";
  for (const auto& args : {in_place_changes[0], in_place_changes[1]}) {
    std::vector<std::string> plain = {MERVIL_BINARY};
    plain.insert(plain.end(), args.begin(), args.end());
    launched whole = launch(dir_, plain);
    const result expected = finish(whole);
    const std::string after = read("STAPEL.DBF");
    write("STAPEL.DBF", before_);

    launched killed = launch(dir_, signalled_at(args, SIGKILL, 2));
    finish(killed);
    const std::string left = read("STAPEL.DBF");
    ASSERT_EQ(left.size(), before_.size() + record_size) << label_of(args);
    ASSERT_EQ(left.substr(0, header_size), before_.substr(0, header_size)) << label_of(args);

    launched next = launch(dir_, plain);
    const result r = finish(next);
    EXPECT_EQ(r.code, expected.code) << label_of(args);
    EXPECT_EQ(r.out, "\nStapeldatei stapel.dbf: 177 Byte eines abgebrochenen Anh\xC3\xA4ngens hinter dem "
                     "letzten Datensatz entfernt\n" +
                         expected.out)
        << label_of(args);
    EXPECT_EQ(read("STAPEL.DBF"), after) << label_of(args);
    write("STAPEL.DBF", before_);
  }
}

// A batch file whose header does not fit its size or its fields is not
// changed: a count beyond the file would make it huge, one too small would
// have a record overwritten.
TEST_F(MervilFailedWrites, ABatchFileThatDoesNotFitIsRefused) {
  const std::string where = "\nStapeldatei ist besch\xC3\xA4" "digt und wird nicht ge\xC3\xA4ndert: stapel.dbf: ";
  auto with_le = [&](std::size_t at, unsigned long value, int bytes) {
    std::string f = before_;
    for (int i = 0; i < bytes; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return f;
  };
  const struct {
    const char* kind;
    std::string file;
    std::string fault;
  } cases[] = {
      {"Anzahl zu gro\xE1", with_le(4, 0x7FFFFFFF, 4),
       "Satzanzahl 2147483647 passt nicht zur Dateigr\xC3\xB6\xC3\x9F" "e 1138 (Platz f\xC3\xBCr 3 Datens\xC3\xA4tze)"},
      {"Anzahl um eins zu gro\xE1", with_le(4, 4, 4),
       "Satzanzahl 4 passt nicht zur Dateigr\xC3\xB6\xC3\x9F" "e 1138 (Platz f\xC3\xBCr 3 Datens\xC3\xA4tze)"},
      {"Anzahl zu klein", with_le(4, 1, 4), "Satzanzahl 1 passt nicht zur Dateigr\xC3\xB6\xC3\x9F" "e 1138"},
      {"Satzl\x84nge", with_le(10, record_size + 1, 2),
       "Satzl\xC3\xA4nge 177 passt nicht zur Feldliste (176)"},
      {"Kopfl\x84nge", with_le(8, header_size - 32, 2), "Kopfl\xC3\xA4nge 577 passt nicht zur Feldliste"},
  };
  for (const auto& c : cases) {
    for (const auto& args : in_place_changes) {
      const std::string label = std::string(c.kind) + ", " + label_of(args);
      write("STAPEL.DBF", c.file);
      std::vector<std::string> argv = {MERVIL_BINARY};
      argv.insert(argv.end(), args.begin(), args.end());
      launched l = launch(dir_, argv);
      const result r = finish(l);
      EXPECT_EQ(r.code, 3) << label;
      EXPECT_EQ(r.out, where + c.fault + " !\n\n\n") << label;
      EXPECT_EQ(read("STAPEL.DBF"), c.file) << label;
    }
  }
  // What other writers leave after the counted records and the end mark is theirs.
  write("STAPEL.DBF", before_ + std::string(300, 'R'));
  launched l = launch(dir_, {MERVIL_BINARY, "/ZE", "einzel.dat", "stapel.dbf"});
  EXPECT_EQ(finish(l).code, 0);
  EXPECT_EQ(records_in(path("STAPEL.DBF")), 4);
}

// A batch file name that is a FIFO is not replaced, and the message says why.
TEST_F(MervilFailedWrites, AFifoAsTheBatchFileIsNamedWithTheReason) {
  ASSERT_EQ(::mkfifo(path("FIFO.DBF").c_str(), 0600), 0);
  launched l = launch(dir_, {MERVIL_BINARY, "buchung.dat", "fifo.dbf"});
  const result r = finish(l);
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.out.find("Stapeldatei kann nicht angelegt werden: fifo.dbf: Datei ist ein Ger\xC3\xA4t oder eine "
                       "FIFO und wird nicht ersetzt !\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::is_fifo(path("FIFO.DBF")));
  EXPECT_EQ(temporary_files(), std::vector<std::string>{});
}
