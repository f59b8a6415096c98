// TUNDEX against other ways of getting the same 65,535 records into a file,
// measured in one run on the same generated data: copying the database file
// with cp, GDAL's ogr2ogr (CSV of the records to DBF), python3-dbf (the same),
// and TUNDEX with and without the index. Prints the times, TUNDEX's peak
// memory and whether the targets are met. Times are the best of several runs,
// taken in turns so that a machine busy for a while slows all alike; outputs
// are removed before every run.
#include <sys/resource.h>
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

struct run_result {
  double ms = 0;
  long peak_kb = 0;
};

struct candidate {
  std::string label;
  std::vector<std::string> command;
  std::vector<std::string> outputs;
  int runs = 1;
  bool ok = true;
  run_result best;  // the fastest run
  double median_ms = 0;
  long peak_kb = 0;  // over all runs
};

candidate make_candidate(const char* label, std::vector<std::string> command,
                         std::vector<std::string> outputs, int runs) {
  candidate c;
  c.label = label;
  c.command = std::move(command);
  c.outputs = std::move(outputs);
  c.runs = runs;
  return c;
}

// Runs the command (no shell) in `dir` with its output thrown away.
bool run_once(const std::vector<std::string>& command, const fs::path& dir, run_result& result) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return false;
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
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  result.peak_kb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void measure(std::vector<candidate>& candidates, const fs::path& dir) {
  std::vector<std::vector<double>> times(candidates.size());
  int most = 0;
  for (const candidate& c : candidates) most = std::max(most, c.runs);
  for (int i = 0; i < most; ++i) {
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      candidate& c = candidates[k];
      if (i >= c.runs || !c.ok) continue;
      for (const std::string& o : c.outputs) fs::remove(dir / o);
      run_result r;
      if (!run_once(c.command, dir, r)) {
        c.ok = false;
        continue;
      }
      if (times[k].empty() || r.ms < c.best.ms) c.best = r;
      times[k].push_back(r.ms);
      c.peak_kb = std::max(c.peak_kb, r.peak_kb);
    }
  }
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    candidate& c = candidates[k];
    if (!c.ok) {
      std::printf("%-28s FEHLER (Befehl: %s ...)\n", c.label.c_str(), c.command[0].c_str());
      continue;
    }
    std::sort(times[k].begin(), times[k].end());
    c.median_ms = times[k][times[k].size() / 2];
    std::printf("%-28s %8.1f ms  (Median %.1f ms, %d L\xC3\xA4ufe)\n", c.label.c_str(), c.best.ms,
                c.median_ms, c.runs);
  }
}

const char* verdict(bool met) { return met ? "erreicht" : "NICHT erreicht"; }

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tundex_bench_XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = templ;

  constexpr long records = 65535;
  run_result generated;
  if (!run_once(
          {GENERATOR_PATH, dir.string(), std::to_string(records), "--csv", (dir / "KUNDEN.CSV").string()},
          dir, generated)) {
    std::fprintf(stderr, "Testdatenbank konnte nicht erzeugt werden.\n");
    return 1;
  }
  std::printf("Testdatenbank: %ld Datens\xC3\xA4tze, %.1f MB\n\n", records,
              static_cast<double>(fs::file_size(dir / "DBASE0.DAT")) / 1e6);

  std::vector<candidate> c;
  c.push_back(make_candidate("cp der Datenbankdatei", {"cp", "DBASE0.DAT", "KOPIE.DAT"}, {"KOPIE.DAT"}, 15));
  c.push_back(make_candidate("TUNDEX ohne Index", {TUNDEX_PATH, "kunden.msk", "dbase0.dat", "dbase0.dbf"},
                             {"DBASE0.DBF"}, 15));
  c.push_back(make_candidate("TUNDEX mit Index",
                             {TUNDEX_PATH, "kunden.msk", "dbase0.dat", "dbase0.dbf", "dbase0.ndx"},
                             {"DBASE0.DBF", "DBASE0.NDX"}, 15));
  c.push_back(
      make_candidate("ogr2ogr (CSV nach DBF)",
                     {"ogr2ogr", "-f", "ESRI Shapefile", "-lco", "ENCODING=CP437", "OGR.DBF", "KUNDEN.CSV"},
                     {"OGR.DBF", "OGR.CPG"}, 3));
  c.push_back(make_candidate("python3-dbf (CSV nach DBF)",
                             {"/usr/bin/python3", PYTHON_DBF_SCRIPT, "KUNDEN.CSV", "PY.DBF"}, {"PY.DBF"}, 1));
  measure(c, dir);
  const candidate &copy = c[0], &plain = c[1], &indexed = c[2], &ogr = c[3], &python = c[4];

  std::printf(
      "\nSpeicher TUNDEX (h\xC3\xB6"
      "chstens): %.1f MB ohne Index, %.1f MB mit Index\n",
      plain.peak_kb / 1024.0, indexed.peak_kb / 1024.0);
  const bool all = copy.ok && plain.ok && indexed.ok;
  if (all) {
    const double vs_copy = plain.best.ms / copy.best.ms;
    const double index_cost = indexed.best.ms / plain.best.ms;
    std::printf("\nZiele:\n");
    std::printf(
        "  ohne Index / cp           %6.2f  (h\xC3\xB6"
        "chstens 3)     %s\n",
        vs_copy, verdict(vs_copy <= 3));
    if (ogr.ok) {
      const double vs_ogr = ogr.best.ms / plain.best.ms;
      std::printf("  ogr2ogr / ohne Index      %6.1f  (mindestens 10)  %s\n", vs_ogr, verdict(vs_ogr >= 10));
    }
    if (python.ok) std::printf("  python3-dbf / ohne Index  %6.1f\n", python.best.ms / plain.best.ms);
    std::printf(
        "  mit Index / ohne Index    %6.2f  (h\xC3\xB6"
        "chstens 2)     %s\n",
        index_cost, verdict(index_cost <= 2));
    const bool memory = std::max(plain.peak_kb, indexed.peak_kb) < 64 * 1024;
    std::printf("  Speicher unter 64 MB               %s\n", verdict(memory));
  }
  fs::remove_all(dir);
  return all ? 0 : 1;
}
