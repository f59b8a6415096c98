// The virtual printer: print jobs as the installed driver's printer gets
// them, rendered into PDF for a pdf: file or a pdf| spool command.
#include "printing/virtual_printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/cp437.h"
#include "common/file_helpers.h"
#include "olbrix_fixture.h"
#include "paper/interpreters.h"
#include "pdf_text.h"
#include "platform/printer_port.h"
#include "printing/print_output.h"
#include "printing/printer_definitions.h"

namespace {

namespace fs = std::filesystem;

std::string utf8_text(const std::vector<paper::page>& pages) {
  std::string out;
  for (const auto& p : pages)
    for (const auto& r : p.runs) {
      if (!out.empty()) out += '|';
      for (char32_t c : r.text) append_utf8(out, c);
    }
  return out;
}

// What the print output sends for a line of a form under each conversion
// mode is read back, by the character set the virtual printer takes for
// that mode, as what the page should show.
TEST(VirtualPrinter, EachConversionModeReadsBackAsTheCharacterPrinted) {
  // "Größe Übermaß äÄöÖüÜ ─│┌┐└┘├┤┬┴┼═║╔╗╚╝" in code page 437.
  const std::string letters = "Gr\x94\xE1" "e \x9A" "berma\xE1 \x84\x8E\x94\x99\x81\x9A";
  const std::string lines = " \xC4\xB3\xDA\xBF\xC0\xD9\xC3\xB4\xC2\xC1\xC5\xCD\xBA\xC9\xBB\xC8\xBC";
  struct Case {
    int mode;
    paper::charset set;
    const char* shown;
  } cases[] = {
      {0, paper::charset::cp437, "Größe Übermaß äÄöÖüÜ ─│┌┐└┘├┤┬┴┼═║╔╗╚╝"},
      // 7-bit: the letters, the lines as the printer's upper half has them.
      {1, paper::charset::german_7bit, "Größe Übermaß äÄöÖüÜ ─│┌┐└┘├┤┬┴┼═║╔╗╚╝"},
      {4, paper::charset::german_7bit, "Größe Übermaß äÄöÖüÜ -│┌┐└┘├┤┬┴┼═║╔╗╚╝"},
      // Sharp s as "ss", the double lines as single ones, one tee for both sides.
      {3, paper::charset::german_7bit_lines, "Grösse Übermass äÄöÖüÜ ─│┌┐└┘┼┼┬┴┼─│┌┐└┘"},
  };
  const int kept = convert_chars;
  for (const auto& c : cases) {
    convert_chars = c.mode;
    ASSERT_EQ(printer_charset(printer_language::escp, c.mode), c.set) << c.mode;
    const std::string job = printer_job(letters + lines + "\r\n", false, false);
    EXPECT_EQ(utf8_text(paper::interpret_escp(job, c.set)), c.shown) << "mode " << c.mode;
  }
  // Mode 2 is Roman-8, whose letters sit elsewhere; its lines do not exist.
  convert_chars = 2;
  EXPECT_EQ(printer_charset(printer_language::escp, 2), paper::charset::roman8);
  EXPECT_EQ(utf8_text(paper::interpret_pcl(printer_job(letters + "\r\n", false, false), paper::charset::roman8)),
            "Größe Übermaß äÄöÖüÜ");
  convert_chars = kept;
  // A PCL printer without conversion starts in Roman-8: the job picks PC-8.
  EXPECT_EQ(printer_charset(printer_language::pcl, 0), paper::charset::roman8);
  EXPECT_EQ(utf8_text(paper::interpret_pcl("\x1b(10U\x81\xC4\x1b" "E\x81", paper::charset::roman8)), "ü─");
}

TEST(VirtualPrinter, TheJobAsThePortGetsIt) {
  const int kept = convert_chars;
  convert_chars = 3;
  // The reset around it, LF CR for each line end (a lone CR stays), the
  // second s of mode 3, the form feed.
  EXPECT_EQ(printer_job("a\r\nb\xE1\rc\n", true, true), "\x1b@a\n\rbss\rc\n\r\f\x1b@");
  EXPECT_EQ(printer_job("a\r\n", false, false), "a\n\r");
  convert_chars = kept;
}

class VirtualPrinterPorts : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    reset_printing_state();
    fs::create_directories(dir_ / "TREIBER");
    for (const char* driver : {"EPSON24.PRN", "NURTEXT.PRN"})
      fs::copy_file(fs::path(TEST_SOURCE_DIR) / ".." / "demo" / "TREIBER" / driver, dir_ / "TREIBER" / driver);
    font_file = "TREIBER\\EPSON24.PRN";
    write_dos_file(dir_ / "BRIEF.TXT", {"\x1b" "EHerr M\x81ller\x1b" "F", "Gr\x94\xE1" "e: 12,50"});
  }

  void TearDown() override {
    printer_port_close_all();
    printer_capture = true;
    unsetenv("VOQ_LPT1");
    batch_mode = 0;
    OlbrixFixture::TearDown();
  }

  // Prints BRIEF.TXT on LPT1 named `target` as the test print does (form
  // feed and reset); the result and what went to standard error.
  int print_to(const std::string& target, std::string& errors) {
    setenv("VOQ_LPT1", target.c_str(), 1);
    printer_capture = false;
    batch_mode = 1;
    ::testing::internal::CaptureStderr();
    const int r = print_file("BRIEF.TXT", 1, 1, 1, 0);
    errors = ::testing::internal::GetCapturedStderr();
    batch_mode = 0;
    printer_capture = true;
    return r;
  }

  std::vector<std::string> pdf_lines(const std::string& file) {
    return pdf_text::squeezed_lines(pdf_text::tool(dir_, "pdftotext -layout " + file + " -"));
  }
};

TEST_F(VirtualPrinterPorts, APdfFileIsReplacedWholeByTheRenderedJob) {
  const std::string file = (dir_ / "rechnung.pdf").string();
  write_dos_file(dir_ / "rechnung.pdf", {"alter Inhalt"});
  std::string errors;
  ASSERT_EQ(print_to("pdf:" + file, errors), 0) << errors;
  EXPECT_EQ(errors, "");
  EXPECT_EQ(read_whole_file(file).substr(0, 5), "%PDF-");
  EXPECT_EQ(pdf_lines("rechnung.pdf"), (std::vector<std::string>{"Herr Müller", "Größe: 12,50"}));
  EXPECT_NE(pdf_text::tool(dir_, "pdffonts rechnung.pdf").find("DejaVuSansMono-Bold "), std::string::npos);
  // Nothing beside it: the temporary file went into its place.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir_)) entries += e.path().extension() == ".tmp";
  EXPECT_EQ(entries, 0);
}

TEST_F(VirtualPrinterPorts, APdfSpoolCommandGetsTheDocument) {
  const std::string out = (dir_ / "spool.pdf").string();
  std::string errors;
  ASSERT_EQ(print_to("pdf|cat > '" + out + "'", errors), 0) << errors;
  EXPECT_EQ(pdf_lines("spool.pdf"), (std::vector<std::string>{"Herr Müller", "Größe: 12,50"}));
}

// A print that fails is error 28 with the reason below it; a PDF file
// that cannot be written stays as it was.
TEST_F(VirtualPrinterPorts, FailuresAreError28WithTheReason) {
  write_dos_file(dir_ / "alt.pdf", {"alter Inhalt"});
  const std::string below_a_file = (dir_ / "alt.pdf" / "r.pdf").string();
  struct Case {
    std::string target;
    std::string said;
  } cases[] = {
      {"pdf:" + below_a_file, below_a_file + ": "},
      {"pdf:" + (dir_ / "fehlt" / "r.pdf").string(), (dir_ / "fehlt" / "r.pdf").string() + ": "},
      {"pdf:", "pdf:: "},
      {"pdf|false", "false: beendet mit Status 1"},
      {"pdf|sh -c 'echo Warteschlange Buero gibt es nicht >&2; exit 1'", "Warteschlange Buero gibt es nicht"},
      {"pdf|gibtesnicht-xyz", "gibtesnicht-xyz"},
  };
  for (const auto& c : cases) {
    std::string errors;
    EXPECT_EQ(print_to(c.target, errors), -1) << c.target;
    const std::size_t error = errors.find("Fehler 28");
    EXPECT_NE(error, std::string::npos) << c.target << ": " << errors;
    EXPECT_NE(errors.find(c.said, error), std::string::npos) << c.target << ": " << errors;
  }
  EXPECT_EQ(read_whole_file(dir_ / "alt.pdf"), "alter Inhalt\r\n");
}

// A printer of plain text would print the reset as "@" ("§" in its 7-bit
// set): a text driver's jobs go out without it, on a real port as well.
TEST_F(VirtualPrinterPorts, APlainTextPrinterGetsNoReset) {
  font_file = "TREIBER\\NURTEXT.PRN";
  write_dos_file(dir_ / "BRIEF.TXT", {"Herr M\x81ller", "Gr\x94\xE1" "e: 12,50"});
  printer_code_table codes;
  ASSERT_EQ(read_printer_codes(codes), 0);
  std::string errors;
  ASSERT_EQ(print_to("pdf:" + (dir_ / "text.pdf").string(), errors), 0) << errors;
  EXPECT_EQ(pdf_lines("text.pdf"), (std::vector<std::string>{"Herr Müller", "Größe: 12,50"}));
  ASSERT_EQ(print_to((dir_ / "port.out").string(), errors), 0) << errors;
  EXPECT_EQ(read_whole_file(dir_ / "port.out"), "Herr M}ller\n\rGr|~e: 12,50\n\r\f");
}

}  // namespace
