// The rendered PDF read back with poppler's tools, as a viewer would show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "paper/interpreters.h"
#include "paper/pdf.h"
#include "pdf_text.h"
#include "run_program.h"
#include "temp_dir.h"

using namespace paper;

namespace {

// The test framework builds a new fixture for each test, so every test has its own directory and
// the fixed name job.pdf cannot clash. A test has to call render before any of the other helpers,
// since they read that file.
class PaperPdf : public ::testing::Test {
 protected:
  temp_dir dir{"voq_pdf"};

  // Renders the pages into job.pdf; the path for the tools.
  std::string render(const std::vector<page>& pages) {
    std::string pdf, why;
    EXPECT_EQ(render_pdf(pages, pdf, why), 0) << why;
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    // The stream is a temporary and closes at the end of the statement, so the file is fully
    // written before a tool opens it. Binary mode keeps the bytes unchanged.
    std::ofstream((dir.path() / "job.pdf").string(), std::ios::binary) << pdf;
    return "job.pdf";
  }

  // Runs inside the test's directory, which is why commands can use the bare file name. Error
  // output is merged into the result so that a failing tool explains itself in the message.
  std::string tool(const std::string& command) {
    const auto r = test_run::run_in(dir.path(), command + " 2>&1");
    EXPECT_EQ(r.code, 0) << command << "\n" << r.out;
    return r.out;
  }

  // pdfinfo's "Pages:" and "Page size:" lines.
  std::string info(const std::string& key) { return pdf_text::info(dir.path(), "job.pdf", key); }

  void expect_a4_pages(int count) {
    EXPECT_EQ(info("Pages"), std::to_string(count));
    double w = 0, h = 0;
    // Both numbers must be read; otherwise w and h would keep their zeros and the comparisons
    // below would only report a wrong size.
    ASSERT_EQ(std::sscanf(info("Page size").c_str(), "%lf x %lf", &w, &h), 2) << info("Page size");
    // A4 measures 595.28 by 841.89 points, so half a point allows for rounding.
    EXPECT_NEAR(w, 595, 0.5);
    EXPECT_NEAR(h, 842, 0.5);
  }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // pdftotext starts each page after the first with a form feed.
  for (std::string line; std::getline(in, line);) {
    std::erase(line, '\f');
    // Empty lines and lines of blanks are left out, so vertical gaps in the layout do not disturb
    // the line count.
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST_F(PaperPdf, AStyledJobReadsBackInItsFacesLinesAndPages) {
  const std::string job =
      "\x1b@Normal \x1b" "EFett\x1b" "F \x1b" "4Kursiv\x1b" "5 \x1b-1Unterstrichen\x1b-0 \x1bW1Breit\x1bW0\r\n"
      "Herr M\x81ller \x1b" "E\x1b" "4fett kursiv\x1b" "F\x1b" "5\r\n"
      "\xda\xc4\xc4\xc4\xc4\xbf\r\n"
      "\xb3" "Box \xb3\r\n"
      "\xc0\xc4\xc4\xc4\xc4\xd9\r\n"
      "\x0cZweite Seite\r\n";
  const auto pages = interpret_escp(job);
  ASSERT_EQ(pages.size(), 2u);
  render(pages);
  expect_a4_pages(2);

  const auto lines = lines_of(tool("pdftotext -layout job.pdf -"));
  const std::vector<std::string> expected = {
      "Normal Fett Kursiv Unterstrichen Breit", "Herr Müller fett kursiv", "┌────┐", "│Box │", "└────┘",
      "Zweite Seite"};
  // Has to hold before the loop below, which uses one index for the lines found and the lines
  // expected.
  ASSERT_EQ(lines.size(), expected.size()) << tool("pdftotext -layout job.pdf -");
  // The layout may indent a line and widen the gap before the wide run.
  const auto squeezed = pdf_text::squeezed_lines(tool("pdftotext -layout job.pdf -"));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(squeezed[i], expected[i]) << "line " << i;

  const std::string fonts = tool("pdffonts job.pdf");
  // The plus sign ends the tag that marks an embedded subset, and the trailing blank ends the
  // name. Without that blank, the regular face would also be found in the names of the bold and
  // oblique ones.
  for (const char* face : {"DejaVuSansMono ", "DejaVuSansMono-Bold ", "DejaVuSansMono-Oblique ",
                           "DejaVuSansMono-BoldOblique "})
    EXPECT_NE(fonts.find(std::string("+") + face), std::string::npos) << face << "\n" << fonts;
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every face embedded\n" << fonts;
}

TEST_F(PaperPdf, AJobWithoutPagesIsOneBlankSheet) {
  render({});
  expect_a4_pages(1);
  EXPECT_TRUE(lines_of(tool("pdftotext -layout job.pdf -")).empty());
}

TEST_F(PaperPdf, ACharacterTheFontLacksLeavesItsCellEmpty) {
  // U+E000 is in no face; the letters after it keep their columns.
  page p;
  // The second run has an ordinary blank where this one has the missing character, so equal lines
  // in the output prove that B kept its column.
  p.runs.push_back({origin_left, 240, U"A\U0000E000B", {}});
  p.runs.push_back({origin_left, 360, U"A B", {}});
  render({p});
  const auto lines = lines_of(tool("pdftotext -layout job.pdf -"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);
}

TEST_F(PaperPdf, TheDemoInvoice) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/fixtures/print/RECHNUNG.TXT", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(bytes.empty());
  render(interpret_escp(bytes));
  expect_a4_pages(1);
  EXPECT_NE(tool("pdftotext -layout job.pdf -").find("Elektro Müller GmbH"), std::string::npos);
}

}  // namespace
