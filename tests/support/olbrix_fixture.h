// A small installation in a temporary directory and a headless screen, for
// the tests of OLBRIX's frame, texts and dialogs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/common_hooks.h"
#include "common/memory_account.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/pulldown.h"
#include "external/run_program.h"
#include "formgen/formgen_state.h"
#include "frame/install_hooks.h"
#include "frame/startup.h"
#include "platform/headless_backend.h"
#include "printing/print_output.h"
#include "printing/printing_state.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/diagnostics.h"
#include "settings/settings.h"
#include "temp_dir.h"
#include "texts/messages.h"

// Writes lines as a DOS text file (CR LF).
inline void write_dos_file(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::filesystem::create_directories(file.parent_path());
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr) << file;
  for (const auto& l : lines) {
    std::fputs(l.c_str(), f);
    std::fputs("\r\n", f);
  }
  std::fclose(f);
}

inline std::string read_whole_file(const std::filesystem::path& file) {
  std::string s;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return s;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

// Messages 1..1299 as "M<n>" unless given; an installation the dialogs can run in.
// Everything the screen showed whenever the program waited for a key, while
// record_screen is the flush hook (platform_set_flush_hook).
inline std::string seen_on_screen;

inline void record_screen() {
  flush_screen();
  for (int l = 0; l < ymax; ++l) {
    for (int c = 0; c < xmax; ++c) seen_on_screen += static_cast<char>(screen_cells[l * xmax + c].ch);
    seen_on_screen += '\n';
  }
}

// The screen as it was last shown, where a test's flush hook keeps it (for
// what an error box showed before it was closed).
inline std::array<Cell, 2000> last_shown;

inline bool shown_contains(const std::string& what) {
  for (int l = 0; l < 25; ++l) {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(last_shown[l * 80 + c].ch);
    if (s.find(what) != std::string::npos) return true;
  }
  return false;
}

// Runs f in batch mode (errors as lines "Fehler <n>: <its text>" on standard
// error): its result, and the numbers of the errors it reported.
template <class F>
int run_counting_errors(F f, std::vector<int>& errors) {
  testing::internal::CaptureStderr();
  const int r = f();
  const std::string err = testing::internal::GetCapturedStderr();
  errors.clear();
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Fehler ", 0) == 0) errors.push_back(std::atoi(line.c_str() + 7));
  return r;
}

class OlbrixFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);

    std::vector<std::string> msgs;
    for (int n = 1; n <= 1100; ++n) msgs.push_back("M" + std::to_string(n));
    msgs[60 - 1] = "Programm beenden ?";
    msgs[120 - 1] = "F1 Hilfe";
    msgs[121 - 1] = "Alt+X Ende";
    msgs[180 - 1] = "OK";
    msgs[327 - 1] = "Hilfe";
    msgs[6 - 1] = "Weiter";
    msgs[260 - 1] = "  Nein            Ja           Abbruch";
    msgs[441 - 1] = "Drucker        Zeigen         Abbruch";
    msgs[378 - 1] = "REC";
    for (auto& [n, text] : extra_messages_) msgs[n - 1] = text;
    write_dos_file(dir_ / "MELDUNG" / "MESSAGES.DTS", msgs);

    std::vector<std::string> titles;
    for (int n = 1; n <= 150; ++n) titles.push_back("Titel " + std::to_string(n));
    titles[35 - 1] = "Fehlermeldung";
    write_dos_file(dir_ / "MELDUNG" / "hlines.dts", titles);
    write_dos_file(dir_ / "MELDUNG" / "FORMGEN.DTS", {"Formgen 1", "Formgen 2"});

    std::vector<std::string> errors;
    for (int n = 1; n <= 400; ++n) errors.push_back("Fehler " + std::to_string(n));
    errors[13 - 1] = "Diese Funktion ist nicht verf\x81gbar.";
    errors[350 - 1] = "Dieser Men\x81punkt ist gesperrt.";
    errors[172 - 1] = "Fensterfehler.";
    errors[20 - 1] = "Speicher knapp]@Es ist zu wenig Speicher frei.@Bitte andere Programme beenden.";
    errors[21 - 1] = "Kurzer Text\x15\x15interne Notiz";
    write_dos_file(dir_ / "MELDUNG" / "ERRORS.DTS", errors);

    write_dos_file(dir_ / "MELDUNG" / "pdoptobx.dts",
                   {" System &02", " Programminfo &02", " DOS-Shell &02", " Ende &02", " Systeminfo &03",
                    " Zwischenablage &02", " Gesperrt &02$N", " Geheim &02$P", "#", " Formulare &02",
                    " Bearbeiten &02", "Angebot &01", " Anlegen &03", " L\x94schen &02", " Testdaten &02",
                    "#", " Drei &02", " Eins &02", "#"});

    headless_start();
    screen_attach();
    reset_globals();
    init_messages();
    init_language();
    init_headlines();
    init_formgen_messages();
    read_options();
    init_background();
    clear_screen_cells(' ', 7);
    memory_base_ = memory_free();
  }

  void TearDown() override {
    std::filesystem::current_path(old_dir_);
  }

  // Every subsystem back to its start, the hooks as start-up sets them, then
  // what the start-up changes for a colour screen.
  static void reset_globals() {
    reset_all_state();
    change_graphic(2);
  }

  // Keys for the headless keyboard, as terminal bytes.
  static void keys(const std::string& bytes) { headless_push_bytes(bytes); }
  static Cell at(int line, int column) { return screen_cells[line * xmax + column]; }
  static std::string text(int line, int column, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(at(line, column + i).ch);
    return s;
  }
  static std::string screen_line(int line) { return text(line, 0, 80); }
  static bool screen_contains(const std::string& what) {
    for (int l = 0; l < ymax; ++l)
      if (screen_line(l).find(what) != std::string::npos) return true;
    return false;
  }

  temp_dir tmp_{"olbrix_test"};
  std::filesystem::path dir_ = tmp_.path();
  std::filesystem::path old_dir_;
  long memory_base_ = 0;
  std::vector<std::pair<int, std::string>> extra_messages_;
};

// Terminal byte sequences of the keys the tests type.
namespace keyseq {
inline const std::string enter = "\r", esc = "\x1b", tab = "\t", up = "\x1b[A", down = "\x1b[B", right = "\x1b[C",
                         left = "\x1b[D", home = "\x1b[H", end = "\x1b[F", f1 = "\x1bOP", f2 = "\x1bOQ",
                         f8 = "\x1b[19~", shift_tab = "\x1b[Z", alt_x = "\x1bx";
}
