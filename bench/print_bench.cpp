// CPU time of the test print of a 44-position invoice: the demo invoice
// form, the demo installation, 44 position lines of test data; mask, test
// data, printer codes, payment conditions and catalogue are read anew for
// every document, as the test print does. And the CPU time of the virtual
// printer turning a 10-page ESC/P job into a PDF document (median of
// single runs; the bench fails when it misses its goal).
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench_runs.h"
#include "paper/interpreters.h"
#include "paper/pdf.h"
#include "printing/form_files.h"
#include "formgen/test_print.h"
#include "frame/defaults.h"
#include "settings/settings.h"
#include "platform/headless_backend.h"
#include "screen/text_screen.h"
#include "alerts/alerts.h"
#include "texts/messages.h"

#ifndef DEMO_DIR
#define DEMO_DIR "demo"
#endif

namespace fs = std::filesystem;

namespace {

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void write_test_data() {
  FILE* f = std::fopen("FGPRTEST.DAT", "wb");
  std::fputs("Bestellung 12.02.24\r\n20.02.24\r\nR-2024-0815\r\n14\r\n12.50\r\n10\r\nBelegtext\r\n-\r\n", f);
  std::fputs("4711;KUNDENNR\r\nHerrn;ANREDE\r\nHans;VORNAME\r\nM\x81ller;NACHNAME\r\n17 11 08;POSTFACH\r\n",
             f);
  std::fputs("12345;PLZ\r\nMusterstadt;ORT\r\n&\r\n", f);
  for (int i = 1; i <= 44; ++i)
    std::fprintf(f, "%d,Position Nummer %d mit Text,%d.5,12.34,%d.43\r\n", i, i, i, i * 12 + 6);
  std::fclose(f);
}

// Ten pages of 60 lines: headings in bold, a boxed table in CP437 frame
// characters, underlined and condensed lines, umlauts.
std::string escp_job(int pages) {
  std::string job = "\x1b@";
  char line[160];
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) job += '\f';
    std::snprintf(line, sizeof line, "\x1b" "ERechnung R-2024-%04d\x1b" "F  Seite %d\r\n\r\n", p, p);
    job += line;
    job += "\xda" + std::string(6, '\xc4') + "\xc2" + std::string(40, '\xc4') + "\xc2" + std::string(12, '\xc4') +
           "\xbf\r\n";
    for (int i = 1; i <= 52; ++i) {
      std::snprintf(line, sizeof line, "\xb3%5d \xb3%-40s\xb3%11d,%02d\xb3\r\n", i,
                    i % 3 ? "Netzwerkkabel Cat. 6 f\x81r Gr\x94\xe1" "e" : "\x1b" "4Montagematerial\x1b" "5",
                    i * 17, i % 100);
      job += line;
    }
    job += "\xc0" + std::string(6, '\xc4') + "\xc1" + std::string(40, '\xc4') + "\xc1" + std::string(12, '\xc4') +
           "\xd9\r\n";
    job += "\x1b-1Zahlbar innerhalb von 30 Tagen\x1b-0\r\n\x0fM\x81ller GmbH \xfa Beispielweg 1 \xfa 12345 "
           "Musterstadt\x12\r\n";
  }
  return job;
}

// The median CPU time of interpreting and rendering the job, in ms; -1
// when rendering failed.
double pdf_ms(const std::string& job, int pages, int runs) {
  if (paper::interpret_escp(job).size() != static_cast<std::size_t>(pages)) {
    std::fprintf(stderr, "print_bench: the ESC/P job is not %d pages\n", pages);
    return -1;
  }
  std::vector<double> times;
  for (int i = -1; i < runs; ++i) {  // the first run loads the fonts and is not counted
    const double start = cpu_seconds();
    std::string pdf, why;
    if (paper::render_pdf(paper::interpret_escp(job), pdf, why) != 0) {
      std::fprintf(stderr, "print_bench: %s\n", why.c_str());
      return -1;
    }
    if (i >= 0) times.push_back((cpu_seconds() - start) * 1000.0);
  }
  return bench::median(times);
}

}  // namespace

int main(int argc, char** argv) {
  const int documents = argc > 1 ? std::atoi(argv[1]) : 500;
  char tmpl[] = "/tmp/print_bench_XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  for (const auto& item : fs::directory_iterator(DEMO_DIR))
    if (item.path().filename() != "tools")
      fs::copy(item.path(), dir / item.path().filename(), fs::copy_options::recursive);
  fs::current_path(dir);
  write_test_data();

  headless_start();
  screen_attach();
  batch_mode = 1;
  init_messages();
  init_formgen_messages();
  read_formgen_defaults();
  reserve_memory_for_formgen_file();
  reserve_memory_for_formgen_vars();
  if (read_formgen_file("FORMULAR\\RECHNUNG.FGN") != 0 || make_test_print("BENCH.TXT") != 0) {
    std::fputs("print_bench: the test print failed\n", stderr);
    return 1;
  }

  const double start = cpu_seconds();
  for (int i = 0; i < documents; ++i) make_test_print("BENCH.TXT");
  const double seconds = cpu_seconds() - start;
  std::printf("test print, 44 positions: %.3f ms CPU per document (%d documents, %ju bytes each)\n",
              seconds * 1000.0 / documents, documents,
              static_cast<std::uintmax_t>(fs::file_size("BENCH.TXT")));

  free_memory_for_formgen_vars();
  free_memory_for_formgen_file();
  fs::current_path("/");
  fs::remove_all(dir);

  constexpr double goal_ms = 50;
  const int runs = bench::rounds();
  const double ms = pdf_ms(escp_job(10), 10, runs);
  if (ms < 0) return 1;
  const bool met = ms < goal_ms;
  std::printf("%-42s %7.2f ms CPU (Median aus %d L\xC3\xA4ufen)  Ziel < %.0f ms  %s\n", "PDF 10 Seiten", ms, runs,
              goal_ms, met ? "erreicht" : "NICHT erreicht");
  return met ? 0 : 1;
}
