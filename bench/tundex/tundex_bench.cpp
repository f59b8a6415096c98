// TUNDEX against its floor, on generated customer databases of 1,000,
// 10,000 and 65,535 records (the most a VOQ database holds): the export
// without an index against durable_floor, which reads the same files in the
// same pieces and writes a data file of the same size the same durable way
// with nothing converted; the export with the index against the one
// without; and, without a goal, the export against cp of the database
// file. Prints the medians of the CPU time and their ratios; exits with 1
// when a ratio or the memory misses its goal.
//
//   tundex_bench [TUNDEX program]     (VOQ_BENCH_RUNS: rounds, at least 11)
#include <cstdio>
#include <string>
#include <vector>

#include "../bench_runs.h"

namespace {

// The goals: the export no dearer than half as much again as its floor, and
// the index no more than 15 percent on top of the export. At 1,000 records
// a run is a few milliseconds, mostly the start of a process and the
// durable replace of each file, and the rows are reported only.
constexpr double goal_vs_floor = 1.5;
constexpr double goal_index = 1.15;
constexpr long smallest_with_goals = 10000;
// And below 64 MB of memory at every size.
constexpr long goal_memory_kb = 64 * 1024;

}  // namespace

int main(int argc, char** argv) {
  const std::string tundex = argc > 1 ? argv[1] : TUNDEX_PATH;
  bench::work_dir work("tundex_bench");
  if (work.path.empty()) {
    std::perror("mkdtemp");
    return 1;
  }
  const int runs = bench::rounds();
  bench::print_header("TUNDEX", runs, tundex);

  // Upper-case names throughout, so that the files are found whichever
  // spelling TUNDEX gives the files it makes.
  const bench::command plain{{tundex, "KUNDEN.MSK", "DBASE0.DAT", "DBASE0.DBF"}, {"DBASE0.DBF"}};
  const bench::command indexed{{tundex, "KUNDEN.MSK", "DBASE0.DAT", "DBASE0.DBF", "DBASE0.NDX"},
                               {"DBASE0.DBF", "DBASE0.NDX"}};
  const bench::command copy{{"cp", "DBASE0.DAT", "KOPIE.DAT"}, {"KOPIE.DAT"}};

  bool all = true;
  long peak_kb = 0;
  for (const long records : {1000L, 10000L, 65535L}) {
    const bench::fs::path dir = work.path / std::to_string(records);
    bench::fs::create_directory(dir);
    if (bench::cpu_ms({GENERATOR_PATH, dir.string(), std::to_string(records)}, dir) < 0 ||
        bench::cpu_ms(plain.argv, dir) < 0) {
      std::fprintf(stderr, "Testdatenbank konnte nicht erzeugt werden.\n");
      return 1;
    }
    // The floor reads the database in whole records as TUNDEX does, and
    // writes a file of the size of the data file TUNDEX wrote.
    const auto record_length =
        (bench::fs::file_size(dir / "DBASE0.DAT") - 2) / static_cast<unsigned long>(records);
    const bench::command floor{
        {FLOOR_PATH, "tundex", "KUNDEN.MSK", "DBASE0.DAT", std::to_string(record_length), "BODEN.DBF",
         std::to_string(bench::fs::file_size(dir / "DBASE0.DBF"))},
        {"BODEN.DBF"}};
    const bool goals = records >= smallest_with_goals;
    const std::vector<bench::comparison> comparisons = {
        {"ohne Index / Untergrenze", plain, floor, goals ? goal_vs_floor : 0},
        {"mit Index / ohne Index", indexed, plain, goals ? goal_index : 0},
        {"ohne Index / cp der Datenbankdatei", plain, copy, 0},
    };
    for (const bench::comparison& c : comparisons) {
      const bench::result r = bench::measure(c, dir, runs);
      all = bench::print_row(records, c, r) && all;
      peak_kb = std::max(peak_kb, r.ours_peak_kb);
    }
  }
  std::printf(
      "\nUntergrenze: dieselben Dateien in denselben St\xC3\xBC"
      "cken gelesen, eine Datei der Gr\xC3\xB6\xC3\x9F"
      "e der DBASE-Datei\n"
      "ebenso dauerhaft geschrieben (tempor\xC3\xA4re Datei, fsync, rename, fsync des Ordners), ohne "
      "Umwandlung.\n");
  const bool memory = bench::print_memory(peak_kb, goal_memory_kb);
  return all && memory ? 0 : 1;
}
