// Sending print files to the printer ports, the progress bar and the
// choice between showing and printing.
#include "printing/print_output.h"
#include "printing/virtual_printer.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "common/file_helpers.h"
#include "external/run_program.h"
#include "olbrix_fixture.h"
#include "platform/printer_port.h"

namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

void write_bytes(const fs::path& file, const std::string& content) {
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr) << file;
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

const std::string reset = bytes({27, 64});
const std::string form_feed = bytes({12});

class PrintOutput : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    // Menus 0 to 8 as fillers; menu 9 the ports, with one option before
    // and one after LPT1 to LPT3.
    std::vector<std::string> menus;
    for (int m = 0; m < 9; ++m) menus.insert(menus.end(), {" Menu" + std::to_string(m) + " &02", "Punkt &01", "#"});
    menus.insert(menus.end(), {" Anschluss &02", "Netz &01", "LPT1 &04", "LPT2 &04", "LPT3 &04", "LPT4 &04", "#"});
    write_dos_file(dir_ / "MELDUNG" / "pdoptobx.dts", menus);
    read_options();
    reset_printing_state();
    for (int i = 0; i < 3; ++i) {
      status_[i] = printer_scripted_status[i];
      printer_scripted_status[i] = printer_not_busy | printer_selected;
    }
    convert_chars = 0;
    files_before_ = files_open;
  }

  void TearDown() override {
    printer_port_close_all();
    printer_capture = true;
    for (int i = 0; i < 3; ++i) printer_scripted_status[i] = status_[i];
    unsetenv("VOQ_LPT1");
    platform_set_flush_hook(flush_screen);
    platform_use(&headless_backend);
    batch_mode = 0;
    convert_chars = 0;
    OlbrixFixture::TearDown();
  }

  // Prints through a real port: VOQ_LPT1 names `target`.
  int print_to(const std::string& target, const std::string& file, int ff, int rs) {
    setenv("VOQ_LPT1", target.c_str(), 1);
    printer_capture = false;
    const int r = print_file(file, ff, rs, 1, 0);
    printer_capture = true;
    return r;
  }

  // Errors and alerts as lines on standard error.
  template <class F>
  std::string reported(F action) {
    batch_mode = 1;
    ::testing::internal::CaptureStderr();
    action();
    batch_mode = 0;
    return ::testing::internal::GetCapturedStderr();
  }

  int status_[3] = {};
  int files_before_ = 0;
};

// The conversion, code by code, as the printer's tables say.
TEST_F(PrintOutput, ConvertCharForEveryCodeAndMode) {
  const std::map<int, std::array<int, 4>> umlauts = {
      {0x81, {125, 207, 126, 125}}, {0x84, {123, 204, 123, 123}}, {0x8E, {91, 216, 91, 91}},
      {0x94, {124, 206, 124, 124}}, {0x99, {92, 218, 92, 92}},    {0x9A, {93, 219, 94, 93}},
      {0xE1, {126, 222, 's', 126}}, {0xC4, {0xC4, 0xC4, 0x95, 45}},
  };
  const std::map<int, int> boxes = {
      {0xB3, 0x96}, {0xBA, 0x96}, {0xB4, 0x92}, {0xB6, 0x92}, {0xB9, 0x92}, {0xC3, 0x92}, {0xC6, 0x92},
      {0xCC, 0x92}, {0xBB, 0x99}, {0xBF, 0x99}, {0xBC, 0x9B}, {0xD9, 0x9B}, {0xC0, 0x9A}, {0xC8, 0x9A},
      {0xC1, 0x90}, {0xCA, 0x90}, {0xC2, 0x91}, {0xCB, 0x91}, {0xD1, 0x91}, {0xC4, 0x95}, {0xCD, 0x95},
      {0xC5, 0x8F}, {0xCE, 0x8F}, {0xC9, 0x98}, {0xDA, 0x98},
  };
  for (int mode = 0; mode <= 5; ++mode) {
    convert_chars = mode;
    for (int c = 0; c < 256; ++c) {
      int want = c;
      if (mode == 3 && boxes.count(c)) want = boxes.at(c);
      if (mode >= 1 && mode <= 4 && umlauts.count(c)) want = umlauts.at(c)[static_cast<std::size_t>(mode - 1)];
      EXPECT_EQ(convert_char(c), want) << "mode " << mode << " code " << c;
    }
  }
}

// What reaches a file port, for every mode: umlauts and sharp s, the box
// characters, line ends as 10 13, reset and form feed around the job.
TEST_F(PrintOutput, BytesOnAFilePortForEveryMode) {
  const std::string input = std::string("Gr\x94\xE1" "e\r\n") + "\x81\x84\x8E\x94\x99\x9A\n" + "\xDA\xC4\xC2\xBF\r\n";
  struct Case {
    int mode;
    std::string want;
  } cases[] = {
      {0, std::string("Gr\x94\xE1" "e\n\r") + "\x81\x84\x8E\x94\x99\x9A\n\r" + "\xDA\xC4\xC2\xBF\n\r"},
      {1, std::string("Gr|~e\n\r") + "}{[|\\]\n\r" + "\xDA\xC4\xC2\xBF\n\r"},
      {2, std::string("Gr\xCE\xDE" "e\n\r") + "\xCF\xCC\xD8\xCE\xDA\xDB\n\r" + "\xDA\xC4\xC2\xBF\n\r"},
      {3, std::string("Gr|sse\n\r") + "~{[|\\^\n\r" + "\x98\x95\x91\x99\n\r"},
      {4, std::string("Gr|~e\n\r") + "}{[|\\]\n\r" + "\xDA-\xC2\xBF\n\r"},
  };
  write_bytes(dir_ / "DRUCK.TXT", input);
  for (const auto& c : cases) {
    const fs::path port = dir_ / ("lpt1_mode" + std::to_string(c.mode) + ".prn");
    convert_chars = c.mode;
    EXPECT_EQ(print_to(port, "DRUCK.TXT", 1, 1), 0) << c.mode;
    EXPECT_EQ(read_whole_file(port), reset + c.want + form_feed + reset) << "mode " << c.mode;
  }
}

TEST_F(PrintOutput, LineEndsAndTheEmptyFile) {
  struct Case {
    std::string input;
    int ff, rs;
    std::string want;
  } cases[] = {
      {"AB\n", 0, 0, "AB\n\r"},
      {"AB\r\n", 0, 0, "AB\n\r"},
      {"A\rB", 0, 0, "A\rB"},  // a lone CR is no line end
      {"", 1, 1, bytes({27, 64, 12, 27, 64})},
      {"", 1, 0, form_feed},
      {std::string(300, 'x') + "\r\n", 0, 0, std::string(300, 'x') + "\n\r"},  // read in parts, printed whole
  };
  for (const auto& c : cases) {
    write_bytes(dir_ / "DRUCK.TXT", c.input);
    printer_captured[0].clear();
    EXPECT_EQ(print_file("DRUCK.TXT", c.ff, c.rs, 1, 0), 0);
    EXPECT_EQ(printer_captured[0], c.want) << c.input;
  }
}

TEST_F(PrintOutput, AFilePortIsAppendedTo) {
  const fs::path port = dir_ / "lpt1.prn";
  write_bytes(port, "alt");
  write_bytes(dir_ / "DRUCK.TXT", "A\n");
  EXPECT_EQ(print_to(port, "DRUCK.TXT", 0, 0), 0);
  EXPECT_EQ(print_to(port, "DRUCK.TXT", 1, 0), 0);
  EXPECT_EQ(read_whole_file(port), "altA\n\rA\n\r\f");
}

// Bytes that do not reach the port are never a finished print.
TEST_F(PrintOutput, ALostByteIsError28) {
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "Zeile " + std::to_string(i) + " des Ausdrucks, lang genug\r\n";
  write_bytes(dir_ / "GROSS.TXT", big);
  write_bytes(dir_ / "KLEIN.TXT", "Rechnung\r\n");
  const std::string out = (dir_ / "spool.out").string();
  struct Case {
    std::string target;
    std::string file;
    int want;
  } cases[] = {
      {"/dev/full", "KLEIN.TXT", -1},                          // the disk behind the port is full
      {"|cat > /dev/null; exit 3", "KLEIN.TXT", -1},           // the spool command fails
      {"|true", "GROSS.TXT", -1},                              // it ends without taking the bytes
      {"|cat >> '" + out + "'", "KLEIN.TXT", 0},
      {"/dev/null", "KLEIN.TXT", 0},                           // a device without a status line
      {(dir_ / "fehlt" / "lpt1.prn").string(), "KLEIN.TXT", -1},  // cannot be opened: not ready
  };
  for (const auto& c : cases) {
    int r = 99;
    // The not-ready question gets "Nein".
    keys("N");
    const std::string text = reported([&] { r = print_to(c.target, c.file, 1, 1); });
    EXPECT_EQ(r, c.want) << c.target;
    const bool not_ready = c.target.find("fehlt") != std::string::npos;
    EXPECT_EQ(text.find("Fehler 28") != std::string::npos, c.want == -1 && !not_ready) << c.target << ": " << text;
    headless.script.clear();
    headless.script_pos = 0;
  }
  EXPECT_EQ(read_whole_file(out), reset + "Rechnung\n\r\f" + reset);
  EXPECT_EQ(files_open, files_before_);
}

// A spool command that fails is error 28 with its own words below, kept in
// the diagnostics log as well (in code page 437, like every line there).
TEST_F(PrintOutput, AFailedSpoolCommandIsError28WithItsMessage) {
  write_bytes(dir_ / "KLEIN.TXT", "Rechnung\r\n");
  const std::string out = (dir_ / "spool.out").string();
  struct Case {
    std::string target;
    std::string said;  // in the error line, empty for a print that went through
    std::string logged;
  } cases[] = {
      {"|sh -c 'echo Drucker f\xC3\xBCr B\xC3\xBCro gibt es nicht >&2; exit 1'", "Drucker f\xC3\xBCr B\xC3\xBCro gibt es nicht",
       "Druckfehler LPT1 : Drucker f\x81r B\x81ro gibt es nicht"},
      {"|false", "false: beendet mit Status 1", "Druckfehler LPT1 : false: beendet mit Status 1"},
      {"|gibtesnicht-xyz", "gibtesnicht-xyz", "gibtesnicht-xyz"},
      {"text|false", "false: beendet mit Status 1", "Druckfehler LPT1 : false: beendet mit Status 1"},
      {"|sh -c 'cat > \"" + out + "\"'", "", ""},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "DEBUG.TXT");
    int r = 99;
    const std::string text = reported([&] { r = print_to(c.target, "KLEIN.TXT", 0, 0); });
    const std::string log = fs::exists(dir_ / "DEBUG.TXT") ? read_whole_file(dir_ / "DEBUG.TXT") : "";
    if (c.said.empty()) {
      EXPECT_EQ(r, 0) << c.target;
      EXPECT_EQ(text, "") << c.target;
      EXPECT_EQ(log, "") << c.target;
      continue;
    }
    EXPECT_EQ(r, -1) << c.target;
    const std::size_t error = text.find("Fehler 28");
    EXPECT_NE(error, std::string::npos) << c.target << ": " << text;
    EXPECT_NE(text.find(c.said, error), std::string::npos) << c.target << ": " << text;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.target << ": " << log;
  }
  EXPECT_EQ(read_whole_file(out), "Rechnung\n\r");
  EXPECT_EQ(files_open, files_before_);
}

// A text port gets the demo invoice as the viewer shows it, whatever the
// driver's character conversion: no printer codes, UTF-8, the form feed.
TEST_F(PrintOutput, ATextPortGetsTheReadableCopy) {
  fs::create_directories(dir_ / "TREIBER");
  fs::copy_file(fs::path(TEST_SOURCE_DIR) / ".." / "demo" / "TREIBER" / "EPSON24.PRN", dir_ / "TREIBER" / "EPSON24.PRN");
  font_file = "TREIBER\\EPSON24.PRN";
  fs::copy_file(fs::path(TEST_SOURCE_DIR) / "fixtures" / "print" / "RECHNUNG.TXT", dir_ / "RECHNUNG.PRT");
  const std::string content = read_whole_file(dir_ / "RECHNUNG.PRT");
  const std::string out = (dir_ / "text.out").string();
  for (int mode : {0, 1}) {
    fs::remove(out);
    convert_chars = mode;
    EXPECT_EQ(print_to("text|sh -c 'cat > \"" + out + "\"'", "RECHNUNG.PRT", 1, 1), 0) << mode;
    EXPECT_EQ(convert_chars, mode);
    const std::string text = read_whole_file(out);
    EXPECT_NE(text.find("Elektro M\xC3\xBCller GmbH"), std::string::npos) << text;
    EXPECT_NE(text.find("Rechnung Nr. R-2024-0815"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\f');
    printer_code_table codes;
    read_printer_codes(codes);
    EXPECT_EQ(text, readable_print_text(content, codes) + "\f") << mode;
  }
  EXPECT_EQ(files_open, files_before_);
}

TEST_F(PrintOutput, ReadinessFromTheStatusByte) {
  write_bytes(dir_ / "DRUCK.TXT", "A\n");
  struct Case {
    int status;
    bool ready;
  } cases[] = {
      {0x90, true}, {0x10, true}, {0x30, false}, {0x18, false}, {0x80, false}, {0x00, false},
  };
  for (const auto& c : cases) {
    printer_scripted_status[0] = c.status;
    printer_captured[0].clear();
    // Not ready: "Ja" checks again, "Nein" gives up.
    if (!c.ready) {
      keys("J");
      keys("N");
    }
    const int r = print_file("DRUCK.TXT", 0, 0, 1, 0);
    EXPECT_EQ(r, c.ready ? 0 : -1) << c.status;
    EXPECT_EQ(printer_captured[0], c.ready ? "A\n\r" : "") << c.status;
    EXPECT_EQ(headless.script_pos, c.ready ? 0u : 2u) << c.status;
    headless.script.clear();
    headless.script_pos = 0;
  }
}

// What the Linux driver reports, as the readiness check reads it.
TEST(PrinterStatus, FromTheDriversRegister) {
  struct Case {
    int lp, bios;
  } cases[] = {
      {0xDF, 0x90},  // parallel, ready: not busy, selected, no error
      {0xD8, 0x90},
      {0x78, 0x30},  // busy, paper out, selected, error line idle: not ready
      {0xC0, 0x88},  // switched off line: not selected, error
      {0x18, 0x50},  // USB, ready (no busy bit)
      {0x30, 0x78},  // USB, paper out with its error
  };
  for (const auto& c : cases) EXPECT_EQ(bios_printer_status(c.lp), c.bios) << c.lp;
}

TEST_F(PrintOutput, AMissingFileSendsNothing) {
  int r = 0;
  const std::string text = reported([&] { r = print_file("FEHLT.TXT", 1, 1, 1, 1); });
  EXPECT_EQ(r, -1);
  EXPECT_NE(text.find("M1\n"), std::string::npos) << text;
  EXPECT_EQ(printer_captured[0], "");
  EXPECT_EQ(files_open, files_before_);
}

// The status turns bad after the progress window appears.
int bad_status = 0;
void status_turns_bad() {
  flush_screen();
  printer_scripted_status[0] = bad_status;
}

TEST_F(PrintOutput, StatusZeroAfterAByteStops) {
  write_bytes(dir_ / "DRUCK.TXT", "AB\nCD\n");
  bad_status = 0;
  platform_set_flush_hook(status_turns_bad);
  int r = 0;
  const std::string text = reported([&] { r = print_file("DRUCK.TXT", 1, 1, 1, 1); });
  EXPECT_EQ(r, -1);
  EXPECT_NE(text.find("Fehler 28"), std::string::npos) << text;
  EXPECT_EQ(printer_captured[0], reset + "A");
  EXPECT_EQ(win_counter, 0);  // the progress window is gone
  EXPECT_EQ(files_open, files_before_);
}

TEST_F(PrintOutput, AnErrorAtTheEndIsNoPrint) {
  write_bytes(dir_ / "DRUCK.TXT", "AB\nCD\n");
  bad_status = printer_selected | printer_io_error;
  platform_set_flush_hook(status_turns_bad);
  int r = 0;
  const std::string text = reported([&] { r = print_file("DRUCK.TXT", 1, 1, 1, 1); });
  EXPECT_EQ(r, -1);
  EXPECT_NE(text.find("Fehler 28"), std::string::npos) << text;
  EXPECT_EQ(printer_captured[0], reset + "AB\n\rCD\n\r\f");  // no reset after the error
  EXPECT_EQ(win_counter, 0);
}

TEST_F(PrintOutput, EscStopsBeforeTheNextLine) {
  std::string content;
  for (int i = 1; i <= 10; ++i) content += "Zeile " + std::to_string(i) + "\r\n";
  write_bytes(dir_ / "DRUCK.TXT", content);
  // Three other keys are dropped, one at the start of each line; Esc comes
  // while the third line is sent and is seen before the fourth.
  keys("x");
  keys("y");
  keys("z");
  headless_push_key(KeyPress{0x01, 0x1B, 0});
  const auto before = screen_cells;
  EXPECT_EQ(print_file("DRUCK.TXT", 1, 1, 1, 1), -1);
  EXPECT_EQ(printer_captured[0], reset + "Zeile 1\n\rZeile 2\n\rZeile 3\n\r");  // no form feed, no reset
  EXPECT_EQ(headless.script_pos, 4u);
  EXPECT_EQ(win_counter, 0);
  for (int i = 0; i < 24 * 80; ++i) ASSERT_EQ(screen_cells[i], before[i]) << i;
  EXPECT_EQ(files_open, files_before_);
}

TEST_F(PrintOutput, ThePortMenu) {
  write_bytes(dir_ / "DRUCK.TXT", "A\n");
  keys("2");
  EXPECT_EQ(print_file("DRUCK.TXT", 0, 0, 0, 0), 0);
  EXPECT_EQ(printer_captured[1], "A\n\r");
  EXPECT_EQ(printer_captured[0], "");

  keys(keyseq::esc);
  EXPECT_EQ(set_printer_port(), -1);
  keys("3");
  EXPECT_EQ(set_printer_port(), 2);
  // Neither the option before LPT1 nor one after LPT3 is a port: alert 97,
  // and the menu again.
  keys("4");
  keys("N");
  keys("1");
  int r = 9;
  const std::string text = reported([&] { r = set_printer_port(); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(text, "M97\nM97\n");
  EXPECT_EQ(win_counter, 0);
}

std::array<Cell, 2000> while_asked;

// The pop-up opens on the first port when the entry before the ports is
// switched off; a port that is not ready and has no VOQ_LPTn says which
// variable would name the printer, under the question's first line.
TEST_F(PrintOutput, ThePortMenuStartsOnAPortAndNotReadyNamesTheUnsetVariable) {
  std::vector<std::string> menus;
  for (int m = 0; m < 9; ++m) menus.insert(menus.end(), {" Menu" + std::to_string(m) + " &02", "Punkt &01", "#"});
  menus.insert(menus.end(), {" Anschluss &02", "Netz &01$N", "LPT1 &04", "LPT2 &04", "LPT3 &04", "#"});
  write_dos_file(dir_ / "MELDUNG" / "pdoptobx.dts", menus);
  read_options();
  keys(keyseq::enter);
  EXPECT_EQ(set_printer_port(), 0);

  write_bytes(dir_ / "DRUCK.TXT", "A\n");
  printer_scripted_status[0] = printer_out_of_paper | printer_selected;
  platform_set_flush_hook([] {
    flush_screen();
    while_asked = screen_cells;
  });
  auto line = [](int l) {
    std::string s;
    for (int c = 20; c < 61; ++c) s += static_cast<char>(while_asked[l * 80 + c].ch);
    return s;
  };
  struct Case {
    const char* variable;  // nullptr: unset
    std::string detail;
  } cases[] = {
      {nullptr, "VOQ_LPT1 ist nicht gesetzt: /dev/lp0"},
      {"/tmp/drucker.prn", ""},
  };
  for (const auto& c : cases) {
    if (c.variable) setenv("VOQ_LPT1", c.variable, 1);
    else unsetenv("VOQ_LPT1");
    keys("N");
    EXPECT_EQ(print_file("DRUCK.TXT", 0, 0, 1, 0), -1);
    EXPECT_EQ(line(12).substr(0, 2), "30");  // "M30" from column 19
    EXPECT_EQ(line(13), c.detail + std::string(41 - c.detail.size(), ' ')) << c.detail;
  }
  EXPECT_EQ(printer_captured[0], "");
  EXPECT_EQ(win_counter, 0);
}

// The progress window with its bar, as last shown while it was open.
std::array<Cell, 2000> last_bar;
bool bar_seen = false;
void keep_last_bar() {
  flush_screen();
  if (win_counter == 0) return;
  last_bar = screen_cells;
  bar_seen = true;
}

TEST_F(PrintOutput, TheProgressWindow) {
  write_bytes(dir_ / "DRUCK.TXT", "AB\n");
  bar_seen = false;
  platform_set_flush_hook(keep_last_bar);
  EXPECT_EQ(print_file("DRUCK.TXT", 0, 0, 1, 1), 0);
  ASSERT_TRUE(bar_seen);
  auto at0 = [](int l, int c) { return last_bar[static_cast<std::size_t>(l * 80 + c)]; };
  EXPECT_EQ(at0(15, 17).attr, 0x41);  // the frame
  EXPECT_EQ(at0(16, 20).ch, 'M');     // the label, message 85
  EXPECT_EQ(at0(16, 21).ch, '8');
  // The whole file sent: 41 cells from column 20, the edge after them.
  EXPECT_EQ(at0(17, 20), (Cell{0xB1, 0x4E}));
  EXPECT_EQ(at0(17, 60), (Cell{0xB1, 0x4E}));
  EXPECT_EQ(at0(17, 61), (Cell{0xDC, 0x40}));
  EXPECT_EQ(at0(18, 61), (Cell{0xDF, 0x40}));
  std::string bottom;
  for (int c = 0; c < 80; ++c) bottom += static_cast<char>(at0(24, c).ch);
  EXPECT_NE(bottom.find("M72"), std::string::npos) << bottom;
  EXPECT_EQ(win_counter, 0);
}

class Bar : public PrintOutput {
 protected:
  // The bar's cells on its two lines, 0-based: the shaded cells, the lower
  // half after them, the upper halves one line down from one column right.
  void expect_bar(int width, int bar_attr, int edge_attr) {
    for (int c = 19; c < 64; ++c) {
      const Cell bar = at(17, c), shadow = at(18, c);
      if (c >= 20 && c < 20 + width) EXPECT_EQ(bar, (Cell{0xB1, static_cast<uint8_t>(bar_attr)})) << c;
      else if (c == 20 + width && width > 0) EXPECT_EQ(bar, (Cell{0xDC, static_cast<uint8_t>(edge_attr)})) << c;
      else EXPECT_EQ(bar.ch, ' ') << c;
      if (c >= 21 && c <= 20 + width) EXPECT_EQ(shadow, (Cell{0xDF, static_cast<uint8_t>(edge_attr)})) << c;
      else EXPECT_EQ(shadow.ch, ' ') << c;
    }
  }
};

TEST_F(Bar, FiftyPercentIsTwentyCells) {
  EXPECT_EQ(bar_graph(21, 62, 18, 50, 1, 0x4E, 0x4F, 0x40, 0), 0);
  expect_bar(20, 0x4E, 0x40);
  EXPECT_EQ(text(16, 20, 3), "M85");
  EXPECT_EQ(at(16, 20).attr, 0x4F);
}

TEST_F(Bar, WholeBarsByPercentage) {
  struct Case {
    int p, width;
  } cases[] = {{0, 0}, {1, 0}, {3, 1}, {25, 10}, {99, 40}, {100, 41}};
  for (const auto& c : cases) {
    clear_screen_cells(' ', 7);
    EXPECT_EQ(bar_graph(21, 62, 18, c.p, 0, 0x4E, 0x4F, 0x40, 50), 0);
    expect_bar(c.width, 0x4E, 0x40);
  }
  EXPECT_EQ(bar_graph(21, 62, 18, 101, 0, 0x4E, 0x4F, 0x40, 1), -1);
  EXPECT_EQ(bar_graph(21, 62, 18, -1, 0, 0x4E, 0x4F, 0x40, 1), -1);
}

TEST_F(Bar, ALongFileOnlyLetsItGrow) {
  EXPECT_EQ(bar_graph(21, 62, 18, 0, 1, 0x4E, 0x4F, 0x40, 51), 0);
  for (int p = 1; p <= 99; ++p) EXPECT_EQ(bar_graph(21, 62, 18, p, 0, 0x4E, 0x4F, 0x40, 51), 0) << p;
  expect_bar(40, 0x4E, 0x40);
  EXPECT_EQ(bar_graph(21, 62, 18, 100, 0, 0x4E, 0x4F, 0x40, 51), -1);  // past 40 cells
  expect_bar(40, 0x4E, 0x40);

  // Smaller is not drawn; a jump fills the cells between.
  clear_screen_cells(' ', 7);
  EXPECT_EQ(bar_graph(21, 62, 18, 0, 1, 0x4E, 0x4F, 0x40, 60), 0);
  EXPECT_EQ(bar_graph(21, 62, 18, 50, 0, 0x4E, 0x4F, 0x40, 60), 0);
  expect_bar(20, 0x4E, 0x40);
  clear_screen_cells(' ', 7);
  EXPECT_EQ(bar_graph(21, 62, 18, 50, 0, 0x4E, 0x4F, 0x40, 60), 0);
  expect_bar(0, 0x4E, 0x40);
}

TEST(ReadableCopy, TextOfThePrintFile) {
  printer_code_table codes;
  codes[0] = "\x1b@";
  codes[3] = "\x1b(";
  codes[4] = "\x1b(s3B";
  codes[5] = "XY";  // no control byte: cannot be told from text
  codes[code_emphasis_on] = "\x1b" "E";
  codes[code_left_margin] = "\x1bl";
  struct Case {
    std::string input, want;
  } cases[] = {
      {"AB\r\nCD\n", "AB\nCD\n"},
      {"Gr\x94\xE1" "e", "Größe"},
      {"\x1b" "Efett\x1b@", "fett"},
      {"\x1bl\x0aRand\r\n", "Rand\n"},  // the margin width goes with its code
      {"\x1b(s3BHallo\x1b(", "Hallo"},  // the longest code wins
      {"XY\x1bZ", "XYZ"},
      {"a\x07\x0f\rb\tc\fd\x7f", "ab\tc\fd"},
      {"\xDA\xC4\xBF", "┌─┐"},
  };
  for (const auto& c : cases) EXPECT_EQ(readable_print_text(c.input, codes), c.want) << c.input;
}

// What the viewer was given, read while it runs.
std::vector<std::string> viewer_argv;
std::string viewer_saw;
int record_viewer(const std::vector<std::string>& argv) {
  viewer_argv = argv;
  viewer_saw = read_whole_file(argv.back());
  return 0;
}

TEST_F(PrintOutput, ShowThenPrint) {
  std::vector<std::string> prn = {"Name: Test", "Version: 1.0", "Druckermodelle:T1", "Font: 1", "&", "frei 1", "frei 2"};
  for (int i = 0; i < 13; ++i) prn.push_back("27 " + std::to_string(65 + i));
  prn.push_back("27 108");
  write_dos_file(dir_ / "TREIBER" / "TEST.PRN", prn);
  font_file = "TREIBER\\TEST.PRN";
  convert_chars = 1;
  const std::string content = std::string("\x1b" "EGr\x94\xE1" "e\r\n") + "\x1bl\x05Rand\r\n" + "\f";
  write_bytes(dir_ / "DRUCK.TXT", content);
  const fs::path tmp = dir_ / "tmp";
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  setenv("PAGER", "/bin/cat", 1);
  static Backend viewer = headless_backend;
  viewer.run_child = record_viewer;
  platform_use(&viewer);
  viewer_argv.clear();

  keys("Z");      // show
  keys("D");      // then print
  keys("1");      // on LPT1
  const int r = ask_for_show_or_print("DRUCK.TXT", -1);
  unsetenv("TMPDIR");
  unsetenv("PAGER");
  EXPECT_EQ(r, 0);
  ASSERT_FALSE(viewer_argv.empty());
  const fs::path shown = viewer_argv.back();
  EXPECT_EQ(shown.parent_path().parent_path(), tmp);
  EXPECT_EQ(viewer_saw, "Größe\nRand\n\f");
  EXPECT_FALSE(fs::exists(shown.parent_path()));  // copy and directory are gone
  EXPECT_EQ(read_whole_file(dir_ / "DRUCK.TXT"), content);
  EXPECT_EQ(convert_chars, 1);
  EXPECT_EQ(printer_captured[0], reset + "\x1b" "EGr|~e\n\r" + "\x1bl\x05Rand\n\r" + "\f" + form_feed + reset);
  EXPECT_EQ(win_counter, 0);
  EXPECT_EQ(files_open, files_before_);

  keys("A");
  EXPECT_EQ(ask_for_show_or_print("DRUCK.TXT", -1), -1);
}

}  // namespace
