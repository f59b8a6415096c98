/*
 * Runs small printer definition files through two readers, one for the descriptive header and one
 * for the control codes, and tries the parser for font descriptions on single lines. The tests
 * build a file as a list of lines, write it to the test directory and compare what the reader
 * returns and leaves behind. Results also land in the globals printer_definition, convert_chars
 * and driver_language, which outlive a read. Several tests therefore load them, or the output,
 * with a wrong value first, so that a leftover cannot pass for a result. The last test reads three
 * whole drivers with both readers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "print_fixture.h"
#include "printing/printer_definitions.h"

namespace {

// Both helpers write the same TEST.PRN, so each call replaces the definition of the call before,
// and a test can give one set of lines to both readers in turn.
class PrinterDefinitionsTest : public PrintFixture {
 protected:
  // Installs a definition file and reads its codes.
  printer_code_table read_codes(const std::vector<std::string>& lines, int* result = nullptr) {
    write_dos_file(dir_ / "TREIBER" / "TEST.PRN", lines);
    // The code reader takes no file name; font_file tells it which definition to open, so it must
    // be set before the call.
    font_file = "TREIBER\\TEST.PRN";
    printer_code_table codes;
    // Every entry starts with a text no definition contains, so an entry the reader fails to clear
    // shows up in the comparison.
    codes.fill("alt");
    const int r = read_printer_codes(codes);
    if (result) *result = r;
    return codes;
  }

  // Reads the header of a definition file as the driver dialogs do: from
  // its "Name:" entry on.
  int read_description(const std::vector<std::string>& lines, int keep) {
    write_dos_file(dir_ / "TREIBER" / "TEST.PRN", lines);
    FILE* f = file_open("TREIBER\\TEST.PRN", "r", 0);
    EXPECT_NE(f, nullptr);
    std::string entry;
    // The loop ends with the "Name:" line still in entry. The header reader is handed that line,
    // because the file position is already past it. A file without such a line ends the loop as
    // soon as no further entry is read.
    while (read_config_file_entry(f, entry) == 1 && entry.find("Name:") == std::string::npos) {
    }
    const int count = read_printer_definition(f, entry, keep);
    file_close(f, 3);
    return count;
  }

  // Codes appended to this header start right after the two fillers, which the code reader passes
  // over behind the "&" marker. The indexes matter to tests that insert lines: 0 name, 1 version,
  // 2 models, 3 font, 4 marker.
  static std::vector<std::string> header(const std::string& font = "Font: 1") {
    return {"Name: Matrix 24", "Version: 2.5", "Druckermodelle:M1,M2,M 3", font, "&", "frei 1", "frei 2"};
  }
};

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST_F(PrinterDefinitionsTest, DescriptionOfTheHeader) {
  // The 3 returned counts the models M1, M2 and M 3; that the font is also 3 is coincidence, and
  // conversion is checked separately below.
  EXPECT_EQ(read_description(header("Font: 3"), 1), 3);
  EXPECT_EQ(printer_definition.name, " Matrix 24");
  EXPECT_EQ(printer_definition.version, " 2.5");
  // The kept list has all 10 places even when the file names fewer models, here 3.
  ASSERT_EQ(printer_definition.models.size(), 10u);
  EXPECT_EQ(printer_definition.models[0], "M1");
  EXPECT_EQ(printer_definition.models[2], "M 3");
  EXPECT_EQ(printer_definition.conversion, 3);
  EXPECT_EQ(convert_chars, 3);

  // A blank after the colon stays; names, versions and models are cut; only
  // 10 models are kept; the keep flag 0 releases the list.
  std::string models = "Druckermodelle: Modell mit sehr langem Namen";
  // The long name and M2 to M12 make 12 models, two more than are kept, so the last one kept is
  // M10 at index 9.
  for (int i = 2; i <= 12; ++i) models += ",M" + std::to_string(i);
  EXPECT_EQ(read_description({"Name:Ein Drucker mit langem Namen:x", "Version:12345", models, "&"}, 0), 10);
  // Names keep 19 characters and versions 4. A leading blank counts towards the limit, as the
  // model name cut to 19 further down shows.
  EXPECT_EQ(printer_definition.name, "Ein Drucker mit lan");
  EXPECT_EQ(printer_definition.version, "1234");
  EXPECT_TRUE(printer_definition.models.empty());
  // This header has no "Font:" entry, so the 3 from the read before must have been reset.
  EXPECT_EQ(printer_definition.conversion, 0);
  EXPECT_EQ(read_description({"Name: X", models, "&"}, 1), 10);
  EXPECT_EQ(printer_definition.models[0], " Modell mit sehr la");
  EXPECT_EQ(printer_definition.models[9], "M10");

  // Without an end marker the reader stops at the end of the file.
  EXPECT_EQ(read_description({"Name: X", "Druckermodelle:A,B"}, 1), 2);
}

TEST_F(PrinterDefinitionsTest, CodeLines) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> codes;  // codes 0, 1, ... the rest empty
  };
  auto with_header = [](std::vector<std::string> codes) {
    std::vector<std::string> lines = header();
    lines.insert(lines.end(), codes.begin(), codes.end());
    return lines;
  };
  // In the low 8 bits case 283 is 256 + 27, so 27 remains. In the case with "Font:" behind the
  // marker, the 27 64 before it is not taken as a code; only 27 70, after the second marker and
  // its two fillers, counts.
  const std::vector<Case> cases = {
      {"no header", {"27 64", "27  69 ;Fettdruck"}, {bytes({27, 64}), bytes({27, 69})}},
      {"codes start two entries after the end marker",
       with_header({"27 64", "27 120 1"}),
       {bytes({27, 64}), bytes({27, 120, 1})}},
      {"a 0 ends the code", {"27 0 15", "27 33"}, {bytes({27}), bytes({27, 33})}},
      {"an item that is no number ends the code", {"27 x 15"}, {bytes({27})}},
      {"values are cut to their low 8 bits", {"283 64"}, {bytes({27, 64})}},
      {"comment lines are skipped",
       {"27 64", ";FONT 4;draft quality", "27 69"},
       {bytes({27, 64}), bytes({27, 69})}},
      {"an empty line ends the codes", {"27 64", "", "27 69"}, {bytes({27, 64})}},
      {"an entry of one character ends the codes", {"27 64", "7", "27 69"}, {bytes({27, 64})}},
      {"Font: after the end marker: the codes follow the next end marker",
       {"Name: X", "&", "a", "b", "27 64", "Font: 2", "&", "c", "d", "27 70"},
       {bytes({27, 70})}},
      {"header without Font: at all", {"Name: X", "&", "a", "b", "27 64"}, {}},
  };
  for (const Case& c : cases) {
    convert_chars = 9;
    // Starts at 1 so that the 0 expected below can only come from the reader.
    int result = 1;
    const printer_code_table codes = read_codes(c.lines, &result);
    EXPECT_EQ(result, 0) << c.what;
    // Walks the whole table, not just the expected codes: entries beyond them must be empty and no
    // longer hold the preset text.
    for (std::size_t i = 0; i < codes.size(); ++i)
      EXPECT_EQ(codes[i], i < c.codes.size() ? c.codes[i] : std::string()) << c.what << ", code " << i;
  }
}

TEST_F(PrinterDefinitionsTest, ConversionModeOfTheCodeReader) {
  convert_chars = 0;
  read_codes(header("Font: 4"));
  EXPECT_EQ(convert_chars, 4);
  // Without "Font:" the mode read before stays.
  read_codes({"Name: X", "&", "a", "b", "27 64"});
  // The code reader differs here from the header reader, which sets its conversion to 0 when
  // "Font:" is absent.
  EXPECT_EQ(convert_chars, 4);
}

TEST_F(PrinterDefinitionsTest, TablesAreNeverOverrun) {
  std::string long_line;
  // The values run from 2 to 151. None is 0, which would end the code early, so only the length
  // limit can cut it: 119 bytes stay, and the last, from i = 119, is 120.
  for (int i = 1; i <= 150; ++i) long_line += std::to_string(i % 200 + 1) + " ";
  std::vector<std::string> lines(40, "27 64");
  lines[0] = long_line;
  const printer_code_table codes = read_codes(lines);
  EXPECT_EQ(codes[0].size(), 119u);
  EXPECT_EQ(static_cast<unsigned char>(codes[0][118]), 120);
  EXPECT_EQ(codes[30], bytes({27, 64}));
}

TEST_F(PrinterDefinitionsTest, MissingDefinition) {
  font_file = "TREIBER\\FEHLT.PRN";
  printer_code_table codes;
  codes.fill("alt");
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_printer_codes(codes), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 29"), std::string::npos);
  // A failed read clears the table too, so no codes of an earlier driver remain in it.
  for (const auto& c : codes) EXPECT_EQ(c, "");
}

TEST_F(PrinterDefinitionsTest, FontDescriptions) {
  struct Case {
    std::string line;
    bool found;
    std::string description;
  };
  // The results fit taking the second non-empty piece between semicolons: ";FONT 4;draft quality"
  // gives "draft quality", while ";FONT ohne Beschreibung" has one piece only and is not found.
  // Line ends are dropped, and the text is cut to 79 characters, 5 for "FONT " and 74 of the 100
  // x.
  const std::vector<Case> cases = {
      {"27 33 4 ;FONT 2 compressed;", true, "FONT 2 compressed"},
      {";FONT 4;draft quality\r\n", true, "draft quality"},
      {"27 64 ;;;FONT 0 Grundeinstellung", true, "FONT 0 Grundeinstellung"},
      {";FONT ohne Beschreibung", false, ""},
      {"27 64 ;Fettdruck", false, ""},
      {"27 64 ;FONT " + std::string(100, 'x'), true, "FONT " + std::string(74, 'x')},
  };
  for (const Case& c : cases) {
    // A line without a description must empty the string, not leave the old text in it.
    std::string description = "alt";
    EXPECT_EQ(printer_font_description(c.line, description), c.found) << c.line;
    EXPECT_EQ(description, c.description) << c.line;
  }
}

TEST_F(PrinterDefinitionsTest, AnUnknownHeaderEntryIsPassedOver) {
  // The drivers name their printer language in a header entry; after the
  // name (which must come first), among the others or after the font it
  // changes nothing else.
  auto plain = header("Font: 2");
  plain.insert(plain.end(), {"27 64", "27 69"});
  const int plain_count = read_description(plain, 1);
  // A copy is needed, since each later read overwrites the global.
  const auto plain_definition = printer_definition;
  const auto plain_codes = read_codes(plain);
  // Position 1 is right after the name, 3 lies between models and font, and 4 between font and end
  // marker.
  for (std::size_t at : {1u, 3u, 4u}) {
    auto with_language = plain;
    with_language.insert(with_language.begin() + static_cast<long>(at), "Sprache: PCL");
    EXPECT_EQ(read_description(with_language, 1), plain_count) << at;
    EXPECT_EQ(printer_definition.name, plain_definition.name) << at;
    EXPECT_EQ(printer_definition.version, plain_definition.version) << at;
    EXPECT_EQ(printer_definition.models, plain_definition.models) << at;
    EXPECT_EQ(printer_definition.conversion, 2) << at;
    EXPECT_EQ(read_codes(with_language), plain_codes) << at;
    EXPECT_EQ(convert_chars, 2) << at;
  }
}

TEST_F(PrinterDefinitionsTest, ThePrinterLanguage) {
  // Both readers take it from anywhere in the header; a driver without it,
  // or with a language we do not know, is ESC/P like every older driver.
  struct Case {
    const char* entry;  // nullptr: no language entry
    printer_language language;
  };
  // Case and surrounding blanks or tabs do not matter, but the whole value must match: "PCL 5" is
  // not PCL and falls back to ESC/P.
  const std::vector<Case> cases = {
      {"Sprache: ESC/P", printer_language::escp}, {"Sprache: esc/p", printer_language::escp},
      {"Sprache:ESCP", printer_language::escp},   {"Sprache: PCL", printer_language::pcl},
      {"Sprache:pcl", printer_language::pcl},     {"Sprache: Pcl  ", printer_language::pcl},
      {"Sprache: Text", printer_language::text},  {"Sprache:TEXT", printer_language::text},
      {"Sprache:\ttext", printer_language::text}, {"Sprache: PostScript", printer_language::escp},
      {"Sprache: PCL 5", printer_language::escp}, {"Sprache:", printer_language::escp},
      {nullptr, printer_language::escp},
  };
  for (const Case& c : cases) {
    const std::string name = c.entry ? c.entry : "(none)";
    for (std::size_t at : {1u, 4u}) {
      auto lines = header("Font: 2");
      lines.insert(lines.end(), {"27 64"});
      if (c.entry) lines.insert(lines.begin() + static_cast<long>(at), c.entry);
      // Whatever was read before does not stay.
      const printer_language stale = c.language == printer_language::text ? printer_language::pcl : printer_language::text;
      // The preset always differs from the expected language: PCL when text is expected, text
      // otherwise. The fallback to ESC/P is thus proved to be set, not left over.
      driver_language = printer_definition.language = stale;
      read_description(lines, 1);
      EXPECT_EQ(printer_definition.language, c.language) << name << " at " << at;
      EXPECT_EQ(driver_language, c.language) << name << " at " << at;
      // The header reader has just set the right language, so it is spoiled again; otherwise the
      // check after read_codes would pass even if that reader set nothing.
      driver_language = stale;
      EXPECT_EQ(read_codes(lines)[0], bytes({27, 64})) << name << " at " << at;
      EXPECT_EQ(driver_language, c.language) << name << " at " << at;
    }
  }
}

TEST_F(PrinterDefinitionsTest, DemoDrivers) {
  struct Case {
    const char* file;
    int conversion;
    std::string emphasis_off, margin;
    int models;
    printer_language language;
  };
  const std::vector<Case> cases = {
      {"TREIBER\\EPSON24.PRN", 0, bytes({27, 70}), bytes({27, 108}), 5, printer_language::escp},
      {"TREIBER\\LASERPCL.PRN", 0, bytes({27, 40, 115, 48, 66}), bytes({27, 57}), 4, printer_language::pcl},
      {"TREIBER\\NURTEXT.PRN", 4, "", "", 3, printer_language::text},
  };
  for (const Case& c : cases) {
    font_file = c.file;
    printer_code_table codes;
    ASSERT_EQ(read_printer_codes(codes), 0) << c.file;
    EXPECT_EQ(convert_chars, c.conversion) << c.file;
    EXPECT_EQ(driver_language, c.language) << c.file;
    EXPECT_EQ(codes[code_emphasis_off], c.emphasis_off) << c.file;
    EXPECT_EQ(codes[code_left_margin], c.margin) << c.file;

    FILE* f = file_open(c.file, "r", 0);
    ASSERT_NE(f, nullptr);
    std::string entry;
    while (read_config_file_entry(f, entry) == 1 && entry.find("Name:") == std::string::npos) {
    }
    // With the keep flag 0 the model list is released, but the count is still returned.
    EXPECT_EQ(read_printer_definition(f, entry, 0), c.models) << c.file;
    EXPECT_EQ(printer_definition.language, c.language) << c.file;
    file_close(f, 3);
  }
}

}  // namespace
