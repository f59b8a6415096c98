// MERVIL on 100,000 generated bookings, measured in one run next to cp of
// the same files: the export of all bookings into a new batch file (against
// a copy of that batch file), and /SINGLE and /DELETE of the last booking,
// which look through all 100,000 records of that batch file. Prints the
// times, the records looked through per second and whether the targets are
// met. Times are the best of several runs, taken in turns so that a machine
// busy for a while slows all alike.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long bookings = 100000;
constexpr int runs = 15;

struct candidate {
  std::string label;
  std::vector<std::string> command;
  std::vector<std::string> outputs;  // removed before every run
  bool ok = true;
  double best_ms = 0;
  double median_ms = 0;
};

// Runs the command (no shell) in `dir` with its output thrown away; the
// milliseconds it took, or -1 when it failed.
double run_once(const std::vector<std::string>& command, const fs::path& dir) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void measure(std::vector<candidate>& candidates, const fs::path& dir) {
  std::vector<std::vector<double>> times(candidates.size());
  for (int i = 0; i < runs; ++i) {
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      candidate& c = candidates[k];
      if (!c.ok) continue;
      for (const std::string& o : c.outputs) fs::remove(dir / o);
      const double ms = run_once(c.command, dir);
      if (ms < 0) {
        c.ok = false;
        continue;
      }
      times[k].push_back(ms);
    }
  }
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    candidate& c = candidates[k];
    if (!c.ok) {
      std::printf("%-34s FEHLER (Befehl: %s ...)\n", c.label.c_str(), c.command[0].c_str());
      continue;
    }
    std::sort(times[k].begin(), times[k].end());
    c.best_ms = times[k].front();
    c.median_ms = times[k][times[k].size() / 2];
    std::printf("%-34s %8.1f ms  (Median %.1f ms, %d L\xC3\xA4ufe)\n", c.label.c_str(), c.best_ms,
                c.median_ms, runs);
  }
}

const char* verdict(bool met) { return met ? "erreicht" : "NICHT erreicht"; }

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/mervil_bench_XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = templ;
  std::error_code error;
  fs::copy_file(GSFIBU_CNF, dir / "GSFIBU.CNF", error);
  if (error || run_once({GENERATOR_PATH, "BUCHUNG.DAT", std::to_string(bookings)}, dir) < 0 ||
      run_once({MERVIL_PATH, "buchung.dat", "stapel.dbf"}, dir) < 0) {
    std::fprintf(stderr, "Testdaten konnten nicht erzeugt werden.\n");
    fs::remove_all(dir);
    return 1;
  }
  std::printf("Buchungsdatei: %ld Buchungen, %.1f MB; Stapeldatei: %.1f MB\n\n", bookings,
              static_cast<double>(fs::file_size(dir / "BUCHUNG.DAT")) / 1e6,
              static_cast<double>(fs::file_size(dir / "STAPEL.DBF")) / 1e6);

  // The last booking of the generated file (only the digits of a number count).
  const std::string last = "RE-" + std::to_string(bookings);
  // In every round the export makes the batch file the other runs work on.
  std::vector<candidate> c = {
      {"cp der Buchungsdatei", {"cp", "BUCHUNG.DAT", "KOPIE.DAT"}, {"KOPIE.DAT"}},
      {"MERVIL Export (100.000 Buchungen)", {MERVIL_PATH, "buchung.dat", "stapel.dbf"}, {"STAPEL.DBF"}},
      {"cp der Stapeldatei", {"cp", "STAPEL.DBF", "KOPIE.DBF"}, {"KOPIE.DBF"}},
      {"MERVIL /SINGLE letzte Buchung", {MERVIL_PATH, "/SINGLE", "buchung.dat", "stapel.dbf", last}, {}},
      {"MERVIL /DELETE letzte Buchung", {MERVIL_PATH, "/DELETE", "buchung.dat", "stapel.dbf", last}, {}},
  };
  measure(c, dir);
  const candidate &copy_bookings = c[0], &exported = c[1], &copy_batch = c[2], &single = c[3], &remove = c[4];

  // The yardstick of the export is the copy of the file it writes: the same
  // bytes written. The booking file it reads is about a quarter of that;
  // its copy is shown for comparison.
  int status = 0;
  std::printf("\nZiele:\n");
  if (copy_bookings.ok && exported.ok && copy_batch.ok) {
    const double vs_batch = exported.best_ms / copy_batch.best_ms;
    std::printf(
        "  Export / cp Stapeldatei         %6.2f  (h\xC3\xB6"
        "chstens 3)   %s\n",
        vs_batch, verdict(vs_batch <= 3));
  } else {
    status = 1;
  }
  for (const candidate* s : {&single, &remove}) {
    if (!s->ok) {
      status = 1;
      continue;
    }
    const double per_second = static_cast<double>(bookings) / (s->best_ms / 1000.0);
    std::printf("  %-30s %6.2f Mio. Datens\xC3\xA4tze/s  (mindestens 2)   %s\n", s->label.c_str() + 7,
                per_second / 1e6, verdict(per_second >= 2e6));
  }
  if (copy_bookings.ok && exported.ok)
    std::printf("Zum Vergleich:\n  Export / cp Buchungsdatei       %6.2f  (%.1f-mal so viele Bytes geschrieben)\n",
                exported.best_ms / copy_bookings.best_ms,
                static_cast<double>(fs::file_size(dir / "STAPEL.DBF")) /
                    static_cast<double>(fs::file_size(dir / "BUCHUNG.DAT")));
  fs::remove_all(dir);
  return status;
}
