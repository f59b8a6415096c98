// MERVIL against cp and cat of the same files, on generated booking files
// of 1,000, 10,000 and 65,535 bookings: the export of all bookings into a
// new batch file against cp of a batch file of the same size (the same
// bytes written), /SINGLE of the last booking against cat of the booking
// and the batch file (both read through), and /DELETE of the last booking
// against cat of the batch file; for comparison the file work of the export
// alone (dd with fsync) against cp. Prints the medians of the CPU time and
// their ratios; exits with 1 when a ratio misses its goal.
//
//   mervil_bench [MERVIL program]     (VOQ_BENCH_RUNS: rounds, at least 11)
#include <cstdio>
#include <string>
#include <vector>

#include "../bench_runs.h"

namespace {

// No way of starting dearer than half as much again as the copy or the
// read of its files.
constexpr double goal = 1.5;

}  // namespace

int main(int argc, char** argv) {
  const std::string mervil = argc > 1 ? argv[1] : MERVIL_PATH;
  bench::work_dir work("mervil_bench");
  if (work.path.empty()) {
    std::perror("mkdtemp");
    return 1;
  }
  const int runs = bench::rounds();
  bench::print_header("MERVIL", runs);

  bool all = true;
  for (const long bookings : {1000L, 10000L, 65535L}) {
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
    // What the file work alone costs, for comparison: a file of the batch
    // file's size written and flushed to the disk, as MERVIL must, with
    // nothing read or composed.
    const std::string batch_size = std::to_string(bench::fs::file_size(dir / "STAPEL.DBF"));
    const bench::command file_work{{"dd", "if=/dev/zero", "of=BODEN.DBF", "bs=64K", "count=" + batch_size,
                                    "iflag=count_bytes", "conv=fsync", "status=none"},
                                   {"BODEN.DBF"}};
    const std::vector<bench::comparison> comparisons = {
        {"Export / cp einer Stapeldatei", {{mervil, "BUCHUNG.DAT", "NEU.DBF"}, {"NEU.DBF"}},
         {{"cp", "STAPEL.DBF", "KOPIE.DBF"}, {"KOPIE.DBF"}}, goal},
        {"/SINGLE / cat Buchungs- und Stapeldatei",
         {{mervil, "/SINGLE", "BUCHUNG.DAT", "STAPEL.DBF", last}, {}},
         {{"cat", "BUCHUNG.DAT", "STAPEL.DBF"}, {}}, goal},
        {"/DELETE / cat der Stapeldatei", {{mervil, "/DELETE", "-", "STAPEL.DBF", last}, {}},
         {{"cat", "STAPEL.DBF"}, {}}, goal},
        {"Untergrenze Export: dd mit fsync / cp", file_work, {{"cp", "STAPEL.DBF", "KOPIE.DBF"}, {"KOPIE.DBF"}}, 0},
    };
    for (const bench::comparison& c : comparisons) all = bench::print_row(bookings, c, bench::measure(c, dir, runs)) && all;
  }
  std::printf("\nUntergrenze Export: eine Datei der Gr\xC3\xB6\xC3\x9F" "e der Stapeldatei dauerhaft geschrieben, ohne Lesen und Umwandeln.\n");
  return all ? 0 : 1;
}
