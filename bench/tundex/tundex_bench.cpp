// TUNDEX against a copy of its database file with cp, on generated customer
// databases of 1,000, 10,000 and 65,535 records (the most a VOQ database
// holds): the export without an index against cp of the database file, and
// the export with the index against the one without, and for comparison
// the file work alone (dd with fsync) against cp. Prints the medians of
// the CPU time and their ratios; exits with 1 when a ratio misses its goal.
//
//   tundex_bench [TUNDEX program]     (VOQ_BENCH_RUNS: rounds, at least 11)
#include <cstdio>
#include <string>
#include <vector>

#include "../bench_runs.h"

namespace {

// The goals: the export no dearer than half as much again as copying the
// file, and the index no more than 15 percent on top of the export.
constexpr double goal_vs_copy = 1.5;
constexpr double goal_index = 1.15;
// And at the largest size below 64 MB of memory.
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
  bench::print_header("TUNDEX", runs);

  // Upper-case names throughout, so that the files are found whichever
  // spelling TUNDEX gives the files it makes.
  const bench::command plain{{tundex, "KUNDEN.MSK", "DBASE0.DAT", "DBASE0.DBF"}, {"DBASE0.DBF"}};
  const bench::command indexed{{tundex, "KUNDEN.MSK", "DBASE0.DAT", "DBASE0.DBF", "DBASE0.NDX"},
                               {"DBASE0.DBF", "DBASE0.NDX"}};
  const bench::command copy{{"cp", "DBASE0.DAT", "KOPIE.DAT"}, {"KOPIE.DAT"}};
  // What the file work alone costs, for comparison: the database file read
  // and the same bytes written and flushed to the disk, as TUNDEX must (it
  // puts a complete, synced file in place), with nothing converted.
  const bench::command file_work{
      {"dd", "if=DBASE0.DAT", "of=BODEN.DAT", "bs=64K", "conv=fsync", "status=none"}, {"BODEN.DAT"}};
  const std::vector<bench::comparison> comparisons = {
      {"ohne Index / cp der Datenbankdatei", plain, copy, goal_vs_copy},
      {"mit Index / ohne Index", indexed, plain, goal_index},
      {"Untergrenze: dd mit fsync / cp", file_work, copy, 0},
  };

  bool all = true;
  long peak_kb = 0;
  for (const long records : {1000L, 10000L, 65535L}) {
    const bench::fs::path dir = work.path / std::to_string(records);
    bench::fs::create_directory(dir);
    if (bench::cpu_ms({GENERATOR_PATH, dir.string(), std::to_string(records)}, dir) < 0) {
      std::fprintf(stderr, "Testdatenbank konnte nicht erzeugt werden.\n");
      return 1;
    }
    for (const bench::comparison& c : comparisons) {
      const bench::result r = bench::measure(c, dir, runs);
      all = bench::print_row(records, c, r) && all;
      if (records == 65535) peak_kb = std::max(peak_kb, r.ours_peak_kb);
    }
  }
  std::printf("\nUntergrenze: dieselben Bytes gelesen und dauerhaft geschrieben, ohne Umwandlung.\n");
  const bool memory = peak_kb < goal_memory_kb;
  std::printf("\nSpeicher bei 65.535 S\xC3\xA4tzen h\xC3\xB6"
              "chstens %.1f MB (Ziel unter 64 MB)  %s\n",
              static_cast<double>(peak_kb) / 1024.0, memory ? "erreicht" : "NICHT erreicht");
  return all && memory ? 0 : 1;
}
