// CPU time of the test print of a 44-position invoice: the demo invoice
// form, the demo installation, 44 position lines of test data; mask, test
// data, printer codes, payment conditions and catalogue are read anew for
// every document, as the test print does.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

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
  return 0;
}
