#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formgen/batch_print.h"
#include "formgen/test_print.h"
#include "pdf_text.h"
#include "print_fixture.h"
#include "printing/print_output.h"
#include "printing/printer_definitions.h"

namespace fs = std::filesystem;

namespace {

using print_test::shown;

// A form that shows what the test print put into the document.
const std::vector<std::string> probe_form = {
    "&&KUNDENNR&|&&VORNAME&|&&NACHNAME&|&&TELEFON&",
    "&&BELEGNR& &&DATUM& &&BEZUG&",
    "&&POSNR& &&MENGE& &&POSTEXT&                                 &&EINZELPREIS& &&GESAMTPREIS&",
    "Netto &&NETTO&",
    "Text &&BELEGTEXT08&",
};

const std::vector<std::string> test_header = {
    "Bezug mit mehr als neunzehn Zeichen", "05.03.01", "T-1", "14", "0", "0", "Belegtext", "frei",
};

class FormgenTestPrintTest : public PrintFixture {
 protected:
  // Writes the probe form and a test data file of the header, the address
  // entries and the rest; runs the batch test print. The print file's
  // lines, or none when it was not written; `errors` what went to
  // standard error.
  std::vector<std::string> run(const std::vector<std::string>& address, const std::vector<std::string>& rest,
                               std::string* errors = nullptr, int* exit_code = nullptr) {
    write_dos_file(dir_ / "FORMULAR" / "PROBE.FGN", probe_form);
    std::vector<std::string> data = test_header;
    data.insert(data.end(), address.begin(), address.end());
    data.insert(data.end(), rest.begin(), rest.end());
    write_dos_file(dir_ / "FGPRTEST.DAT", data);
    fs::remove(dir_ / "AUSGABE.TXT");
    testing::internal::CaptureStderr();
    const int code = batch_test_print("PROBE.FGN", "AUSGABE.TXT");
    const std::string err = testing::internal::GetCapturedStderr();
    if (errors) *errors = err;
    if (exit_code) *exit_code = code;
    EXPECT_EQ(memory_free(), memory_base_);
    if (code != 0) return {};
    return print_test::split_lines(read_whole_file(dir_ / "AUSGABE.TXT"));
  }
};

TEST_F(FormgenTestPrintTest, DemoInvoiceMatchesTheReviewedPrint) {
  ASSERT_EQ(batch_test_print("RECHNUNG.FGN", "AUSGABE.TXT"), 0);
  const auto lines = print_test::split_lines(read_whole_file(dir_ / "AUSGABE.TXT"));
  const auto expected = print_test::split_lines(read_whole_file(print_test::expected_dir() / "RECHNUNG.TXT"));
  ASSERT_FALSE(expected.empty());
  for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i)
    EXPECT_EQ(i < lines.size() ? lines[i] : "(fehlt)", i < expected.size() ? expected[i] : "(fehlt)")
        << "line " << i;
  EXPECT_EQ(memory_free(), memory_base_);
}

// "/PRINT:" with a name ending in .PDF (any case) writes the test print as
// the installed printer prints it: for each demo driver, the PDF shows the
// lines the viewer shows of the print file, in a bold face where the form
// asks for bold (the text printer has none), on one A4 page.
TEST_F(FormgenTestPrintTest, DemoInvoiceAsPdfForEachDriver) {
  struct Case {
    const char* driver;
    bool bold;
    bool cut;  // without condensed print, the longest lines end at the edge of the paper
  } cases[] = {{"EPSON24.PRN", true, false}, {"LASERPCL.PRN", true, false}, {"NURTEXT.PRN", false, true}};
  for (const auto& c : cases) {
    font_file = std::string("TREIBER\\") + c.driver;
    ASSERT_EQ(batch_test_print("RECHNUNG.FGN", "R.TXT"), 0) << c.driver;
    fs::remove(dir_ / "r.Pdf");
    ASSERT_EQ(batch_test_print("RECHNUNG.FGN", "r.Pdf"), 0) << c.driver;
    EXPECT_EQ(read_whole_file(dir_ / "r.Pdf").substr(0, 5), "%PDF-") << c.driver;

    printer_code_table codes;
    ASSERT_EQ(read_printer_codes(codes), 0);
    std::string text = readable_print_text(read_whole_file(dir_ / "R.TXT"), codes);
    // The 7-bit printer prints its lines with minus signs.
    if (convert_chars == 4)
      for (std::size_t at; (at = text.find("\u2500")) != std::string::npos;) text.replace(at, 3, "-");
    const auto expected = pdf_text::squeezed_lines(text);
    const auto shown = pdf_text::squeezed_lines(pdf_text::tool(dir_, "pdftotext -layout r.Pdf -"));
    ASSERT_GT(expected.size(), 30u);
    ASSERT_EQ(shown.size(), expected.size()) << c.driver;
    int cut = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const bool whole = shown[i] == expected[i];
      cut += !whole;
      if (!whole) {
        EXPECT_EQ(shown[i], c.cut ? expected[i].substr(0, shown[i].size()) : expected[i])
            << c.driver << " line " << i;
      }
    }
    EXPECT_EQ(cut > 0, c.cut) << c.driver;
    EXPECT_EQ(pdf_text::info(dir_, "r.Pdf", "Pages"), "1") << c.driver;
    const std::string fonts = pdf_text::tool(dir_, "pdffonts r.Pdf");
    EXPECT_EQ(fonts.find("DejaVuSansMono-Bold ") != std::string::npos, c.bold) << c.driver << "\n" << fonts;
  }
  EXPECT_EQ(memory_free(), memory_base_);
}

TEST_F(FormgenTestPrintTest, EveryDemoFormPrints) {
  int forms = 0;
  for (const auto& item : fs::directory_iterator(dir_ / "FORMULAR")) {
    const std::string name = item.path().filename().string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(batch_test_print(name, name + ".TXT"), 0) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
    const auto lines = print_test::split_lines(read_whole_file(dir_ / (name + ".TXT")));
    EXPECT_GT(lines.size(), 20u) << name;
    for (const auto& line : lines) EXPECT_EQ(line.find("&&"), std::string::npos) << name << ": " << line;
    ++forms;
  }
  EXPECT_EQ(forms, 3);
  EXPECT_EQ(memory_free(), memory_base_);
}

TEST_F(FormgenTestPrintTest, FormNames) {
  struct Case {
    std::string name;
    int exit_code;
    std::string error;
  };
  write_dos_file(dir_ / "FORMULAR" / "KURZ.FGN", {"nur eine Zeile"});
  write_dos_file(dir_ / "ANDERS" / "EIGEN.FGN", {"Netto &&NETTO&", "Ende"});
  const std::vector<Case> cases = {
      {"rechnung.fgn", 0, ""},
      {"FORMULAR\\QUITTUNG.FGN", 0, ""},
      {"ANDERS\\EIGEN.FGN", 0, ""},
      {"anders/eigen.fgn", 0, ""},
      {"FEHLT.FGN", 1, "Fehler 223: Die Datei wurde nicht gefunden."},
      {"KURZ.FGN", 1, "Fehler 226: Das Formular ist zu kurz."},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "AUSGABE.TXT");
    testing::internal::CaptureStderr();
    EXPECT_EQ(batch_test_print(c.name, "AUSGABE.TXT"), c.exit_code) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.substr(0, c.error.size()), c.error) << c.name;
    EXPECT_EQ(fs::exists(dir_ / "AUSGABE.TXT"), c.exit_code == 0) << c.name;
    EXPECT_EQ(memory_free(), memory_base_) << c.name;
  }
}

TEST_F(FormgenTestPrintTest, TestDataIntoTheDocument) {
  const auto lines = run({"4711", "M\x81ller;NAME", "01234 5;TEL", "&"},
                         {"1,Beratung,2.5,80,200", "2,,Kabel,,10,,1.5,,15", "3,Text", "4,Fahrt,1,30,30"});
  ASSERT_EQ(lines.size(), 7u);
  // The first field whose name contains the comment: VORNAME before
  // NACHNAME; an entry without ';' goes into the first field.
  EXPECT_EQ(lines[0], "4711       |M\x81ller    |           |01234 5   ");
  EXPECT_EQ(shown(lines[1]), "T-1        05.03.01 Bezug mit mehr als");
  EXPECT_EQ(shown(lines[2]),
            " 1        2,5     Beratung                                         80,--         200,--");
  EXPECT_EQ(shown(lines[3]),
            " 2         10     Kabel                                             1,50          15,--");
  // A position line of fewer than 10 characters ends the positions.
  EXPECT_EQ(shown(lines[5]), "Netto      215,--");
  EXPECT_EQ(shown(lines[6]), "Text Belegtext");
}

TEST_F(FormgenTestPrintTest, ExcessPositionsAreReadOver) {
  std::vector<std::string> positions;
  for (int i = 1; i <= 50; ++i)
    positions.push_back(std::to_string(i) + ",Posten " + std::to_string(i) + ",1,1,1");
  const auto lines = run({"&"}, positions);
  ASSERT_FALSE(lines.empty());
  std::string netto;
  for (const auto& l : lines)
    if (l.rfind("Netto", 0) == 0) netto = shown(l);
  EXPECT_EQ(netto, "Netto       44,--");
}

TEST_F(FormgenTestPrintTest, FaultsOfTheTestData) {
  struct Case {
    const char* what;
    std::vector<std::string> address;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no line with &", {"M\x81ller;NAME", "Musterstadt;ORT"}, "Fehler 217: Testdaten unvollst\xC3\xA4ndig"},
      {"no such field", {"M\x81ller;NAME", "x;GIBTESNICHT", "&"}, "Fehler 218: Testdaten fehlerhaft"},
  };
  for (const Case& c : cases) {
    std::string err;
    int code = 0;
    run(c.address, {"1,Beratung,2.5,80,200"}, &err, &code);
    EXPECT_EQ(code, 1) << c.what;
    EXPECT_EQ(err.substr(0, c.error.size()), c.error) << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "AUSGABE.TXT")) << c.what;
  }

  // The old print file stays when no new one could be made.
  write_dos_file(dir_ / "AUSGABE.TXT", {"alt"});
  fs::remove(dir_ / "FGPRTEST.DAT");
  testing::internal::CaptureStderr();
  EXPECT_EQ(batch_test_print("RECHNUNG.FGN", "AUSGABE.TXT"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr().substr(0, 27), "Fehler 216: Testdaten fehle");
  EXPECT_EQ(read_whole_file(dir_ / "AUSGABE.TXT"), "alt\r\n");

  fs::remove(dir_ / "ADRESSEN.MSK");
  std::string err;
  int code = 0;
  run({"&"}, {}, &err, &code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err.substr(0, 30), "Fehler 1: Datei nicht gefunden");
}

}  // namespace

namespace {

// The print file of F9 lives in a directory of its own and is gone on every
// way out: after the offer was cancelled and when the print could not be made.
TEST_F(FormgenTestPrintTest, TheOfferedPrintFileIsRemovedOnEveryWay) {
  const fs::path tmp = dir_ / "tmp";
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  batch_mode = 0;
  ASSERT_EQ(reserve_memory_for_formgen_file(), 0);
  ASSERT_EQ(reserve_memory_for_formgen_vars(), 0);
  ASSERT_EQ(read_formgen_file("FORMULAR\\RECHNUNG.FGN"), 0);
  ASSERT_EQ(read_formgen_vars(), 0);

  keys(keyseq::esc);  // the offer: cancelled
  EXPECT_EQ(test_print(), 0);
  EXPECT_TRUE(fs::is_empty(tmp));

  fs::remove(dir_ / "FGPRTEST.DAT");
  keys(keyseq::enter);  // error 216
  EXPECT_EQ(test_print(), -1);
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_EQ(headless.script_pos, headless.script.size());
  unsetenv("TMPDIR");
}

}  // namespace
