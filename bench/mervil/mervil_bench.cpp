// MERVIL against its floor and against cat, on generated booking files of
// 1,000, 10,000 and 65,535 bookings and of 250,000 (several years): the
// export of all bookings into a new batch file against durable_floor, which
// reads the same files in the same pieces and writes a file of the batch
// file's size the same durable way with nothing converted; /SINGLE of the
// last booking against cat of the booking and the batch file (both read
// through); /DELETE of the last booking against cat of the batch file; and,
// without a goal, the export against cp of a batch file. Prints the medians
// of the CPU time and their ratios; exits with 1 when a ratio or the memory
// misses its goal.
//
//   mervil_bench [MERVIL program]     (VOQ_BENCH_RUNS: rounds, at least 11)
#include <cstdio>
#include <string>
#include <vector>

#include "../bench_runs.h"

namespace {

// The export no dearer than half as much again as its floor; /SINGLE and
// /DELETE no more than a fifth dearer than reading their files. At 1,000
// bookings the export is a few milliseconds, mostly the start of a process
// and the durable replace, and its row is reported only.
constexpr double goal_export = 1.5;
constexpr double goal_read = 1.2;
constexpr long smallest_with_goals = 10000;
// And below 64 MB of memory at every size.
constexpr long goal_memory_kb = 64 * 1024;

}  // namespace

int main(int argc, char** argv) {
  const std::string mervil = argc > 1 ? argv[1] : MERVIL_PATH;
  bench::work_dir work("mervil_bench");
  if (work.path.empty()) {
    std::perror("mkdtemp");
    return 1;
  }
  const int runs = bench::rounds();
  bench::print_header("MERVIL", runs, mervil);

  bool all = true;
  long peak_kb = 0;
  for (const long bookings : {1000L, 10000L, 65535L, 250000L}) {
    const bench::fs::path dir = work.path / std::to_string(bookings);
    bench::fs::create_directory(dir);
    std::error_code error;
    bench::fs::copy_file(GSFIBU_CNF, dir / "GSFIBU.CNF", error);
    // Upper-case names throughout, so that the files are found whichever
    // spelling MERVIL gives the files it makes.
    if (error || bench::cpu_ms({GENERATOR_PATH, "BUCHUNG.DAT", std::to_string(bookings)}, dir) < 0 ||
        bench::cpu_ms({mervil, "BUCHUNG.DAT", "STAPEL.DBF"}, dir) < 0) {
      std::fprintf(stderr, "Testdaten konnten nicht erzeugt werden.\n");
      return 1;
    }
    // The last booking of the generated file: the search goes through all.
    const std::string last = "RE-" + std::to_string(bookings);
    // The floor writes a file of the size of the batch file MERVIL wrote.
    const bench::command floor{{FLOOR_PATH, "mervil", "GSFIBU.CNF", "BUCHUNG.DAT", "BODEN.DBF",
                                std::to_string(bench::fs::file_size(dir / "STAPEL.DBF"))},
                               {"BODEN.DBF"}};
    const bench::command export_all{{mervil, "BUCHUNG.DAT", "NEU.DBF"}, {"NEU.DBF"}};
    const std::vector<bench::comparison> comparisons = {
        {"Export / Untergrenze", export_all, floor, bookings >= smallest_with_goals ? goal_export : 0},
        {"/SINGLE / cat Buchungs- und Stapeldatei",
         {{mervil, "/SINGLE", "BUCHUNG.DAT", "STAPEL.DBF", last}, {}},
         {{"cat", "BUCHUNG.DAT", "STAPEL.DBF"}, {}},
         goal_read},
        {"/DELETE / cat der Stapeldatei",
         {{mervil, "/DELETE", "-", "STAPEL.DBF", last}, {}},
         {{"cat", "STAPEL.DBF"}, {}},
         goal_read},
        {"Export / cp einer Stapeldatei", export_all, {{"cp", "STAPEL.DBF", "KOPIE.DBF"}, {"KOPIE.DBF"}}, 0},
    };
    for (const bench::comparison& c : comparisons) {
      const bench::result r = bench::measure(c, dir, runs);
      all = bench::print_row(bookings, c, r) && all;
      peak_kb = std::max(peak_kb, r.ours_peak_kb);
    }
  }
  std::printf(
      "\nUntergrenze: dieselben Dateien in denselben St\xC3\xBC"
      "cken gelesen, eine Datei der Gr\xC3\xB6\xC3\x9F"
      "e der Stapeldatei\n"
      "ebenso dauerhaft geschrieben (tempor\xC3\xA4re Datei, fsync, rename, fsync des Ordners), ohne "
      "Umwandlung.\n");
  const bool memory = bench::print_memory(peak_kb, goal_memory_kb);
  return all && memory ? 0 : 1;
}
