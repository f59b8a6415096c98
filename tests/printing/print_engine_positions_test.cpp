/*
 * Prints invoices and a delivery note through the form engine and compares the printed lines by
 * index, so both the contents and the vertical place of each checked line are fixed. A test sets
 * or loads a form, builds a document with numbered positions and passes it to print, whose result
 * is a vector of lines. Indices run on across pages: a page takes 72 entries, and the form feed is
 * the first entry of the following page, at 72 and 144. The expected strings are in a DOS code
 * page, where \xC4 and \xCD are single and double rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_fixture.h"

namespace {

using print_test::shown;

// Lines 8 and 9 are the table heading, 10 the position line (A and H), 11
// the rule above the net sum (F - 1), 14 the double rule; the 20 empty
// lines after it make room for the positions; "Ende" is the last line.
std::vector<std::string> table_form() {
  // Changing the number of entries here shifts the indices the tests expect, since they are
  // derived from this layout.
  std::vector<std::string> lines = {
      "&&VORNAME&",
      "&&NACHNAME&",
      "&&ORT&",
      "",
      "",
      "",
      "",
      "",
      "Pos Menge   Bezeichnung" + std::string(27, ' ') + "Gesamtpreis",
      std::string(61, '\xC4'),
      "&&POSNR& &&MENGE& &&POSTEXT&" + std::string(22, ' ') + "&&GESAMTPREIS&",
      std::string(70, '\xC4'),
      "Netto" + std::string(45, ' ') + "&&NETTO&",
      "Summe" + std::string(45, ' ') + "&&BRUTTO&",
      std::string(12, '\xCD'),
  };
  // The 15 entries above grow to 35, leaving blanks at 15 to 34. With 20 positions the double rule
  // moves from 14 to 34, directly above "Ende", so a 21st position no longer fits.
  lines.resize(35);
  lines.push_back("Ende");
  return lines;
}

class PrintEnginePositionsTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // The umlaut is written as its DOS code page byte. No split literal is needed here, as "l" is
    // not a hex digit and ends the escape.
    load_address({{"VORNAME", "Hans"}, {"NACHNAME", "M\x81ller"}, {"ORT", "Musterstadt"}});
  }

  // n positions "Posten i", quantity 1, price and total 10.
  static formgen_document positions(int n, int type = doc_invoice) {
    formgen_document doc;
    doc.document_number = "R-1";
    doc.document_date = "20.01.93";
    doc.document_type = type;
    doc.vat_classes.fill(2);
    std::vector<position> list;
    // Each total is 10, so a sum tells how many positions were counted: 210 means 21.
    for (int i = 1; i <= n; ++i) list.push_back({"Posten " + std::to_string(i), 1, 10, 10});
    put_positions(doc, list);
    return doc;
  }

  // Expected line for position i of positions(). Counting columns from 0, the number is
  // right-aligned in 0 to 1, the quantity ends at 12, the text starts at 18 and the 11-wide amount
  // starts at 50. The resize calls pad to these columns whatever the number of digits in i.
  static std::string position_line(int i) {
    std::string line = (i < 10 ? " " : "") + std::to_string(i);
    line.resize(9, ' ');
    line += "   1     Posten " + std::to_string(i);
    line.resize(50, ' ');
    return line + "      10,--";
  }

  // The net sum line with its amount in the money form.
  static std::string net_line(const std::string& amount) { return "Netto" + std::string(45, ' ') + amount; }
};

TEST_F(PrintEnginePositionsTest, FooterKeepsItsPlaceOnOnePage) {
  // Covers no positions, a few, and exactly a full page.
  for (int n : {0, 1, 3, 20}) {
    set_form(table_form());
    const auto lines = print(positions(n));
    ASSERT_EQ(lines.size(), 36u) << n;
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(shown(lines[static_cast<std::size_t>(9 + i)]), position_line(i)) << n;
    // Position i stands at 9 + i, and one empty line stays between the last position and the rule.
    // For n = 3 the positions are at 10 to 12, the gap at 13 and the rule at 14.
    EXPECT_EQ(lines[static_cast<std::size_t>(11 + n)], std::string(70, '\xC4')) << n;
    // The amount is right-aligned to 11 characters, so each further digit takes one leading blank
    // away. Zero is printed here as "0,--", not left empty.
    const std::string amount = n == 0   ? "       0,--"
                               : n < 10 ? "      " + std::to_string(10 * n) + ",--"
                                        : "     " + std::to_string(10 * n) + ",--";
    EXPECT_EQ(shown(lines[static_cast<std::size_t>(12 + n)]), net_line(amount)) << n;
    EXPECT_EQ(lines[static_cast<std::size_t>(14 + n)], std::string(12, '\xCD')) << n;
    EXPECT_EQ(lines[35], "Ende") << n;
    // Even 20 positions must not start a second page.
    for (const auto& l : lines) EXPECT_NE(l, "\f") << n;
    release_fakt_memory();
  }
}

TEST_F(PrintEnginePositionsTest, PageBreakAfterTwentyPositions) {
  set_form(table_form());
  const auto lines = print(positions(21));
  // 72 entries for the full first page and 36, the length of the form, for the last.
  ASSERT_EQ(lines.size(), 108u);
  // The literals are split because a hex escape takes in all hex digits that follow: "\x1BE" would
  // be read as one escape. The same holds for \x9A before "bertrag". ESC E and ESC F switch
  // emphasized print on and off in the Epson codes.
  const std::string bold_on =
                        "\x1B"
                        "E",
                    bold_off =
                        "\x1B"
                        "F";
  // Page 1: 20 positions, the rule under them, the carry line emphasized,
  // its amount 2 columns further right.
  EXPECT_EQ(shown(lines[29]), position_line(20));
  EXPECT_EQ(lines[30], std::string(70, '\xC4'));
  EXPECT_EQ(lines[31], bold_on + std::string(40, ' ') +
                           "\x9A"
                           "bertrag" +
                           std::string(4, ' ') + "     200,--" + std::string(17, ' ') + bold_off);
  // Page 2: form feed, continuation header, separator, heading, carry line.
  EXPECT_EQ(lines[72], "\f");
  EXPECT_EQ(lines[74], "Seite 2 Rechnung  R-1");
  EXPECT_EQ(lines[75], std::string(70, '\xC4'));
  // Heading and rule stand one index higher within the page than on page 1 (79 - 72 = 7 instead of
  // 8). This leaves index 9 for the carry line, and the first position is at index 10 again.
  EXPECT_EQ(lines[79], "Pos Menge   Bezeichnung" + std::string(27, ' ') + "Gesamtpreis");
  EXPECT_EQ(lines[80], std::string(61, '\xC4'));
  EXPECT_EQ(lines[81], bold_on + std::string(18, ' ') +
                           "\x9A"
                           "bertrag von Seite 1" +
                           std::string(14, ' ') + "     200,--" + std::string(17, ' ') + bold_off);
  EXPECT_EQ(shown(lines[82]), position_line(21));
  EXPECT_EQ(lines[84], std::string(70, '\xC4'));
  // Page 2 holds one position, so its net sum is at 72 + 12 + 1 = 85. The amount covers both
  // pages: 200 carried plus 10.
  EXPECT_EQ(shown(lines[85]), net_line("     210,--"));
  EXPECT_EQ(lines[107], "Ende");
}

TEST_F(PrintEnginePositionsTest, FortyFourPositionsOnThreePages) {
  set_form(table_form());
  const auto lines = print(positions(44));
  ASSERT_LE(lines.size(), 216u);
  // Two full pages and a last one of form length: 2 * 72 + 36 = 180.
  ASSERT_EQ(lines.size(), 180u);
  EXPECT_EQ(lines[144], "\f");
  EXPECT_EQ(lines[146], "Seite 3 Rechnung  R-1");
  // The carry is cumulative: 400 is the sum of positions 1 to 40, not the 200 of page 2 alone.
  EXPECT_NE(lines[103].find("\x9A"
                            "bertrag" +
                            std::string(4, ' ') + "     400,--"),
            std::string::npos);
  EXPECT_NE(lines[153].find("\x9A"
                            "bertrag von Seite 2" +
                            std::string(14, ' ') + "     400,--"),
            std::string::npos);
  EXPECT_EQ(shown(lines[154]), position_line(41));
  EXPECT_EQ(shown(lines[157]), position_line(44));
  // Page 3 has the four positions 41 to 44, hence 144 + 12 + 4 = 160.
  EXPECT_EQ(shown(lines[160]), net_line("     440,--"));
  EXPECT_EQ(lines[179], "Ende");
}

TEST_F(PrintEnginePositionsTest, LaserPrinterEmphasis) {
  // The driver file name selects the printer codes; the PCL sequences for bold and normal weight
  // then replace ESC E and ESC F. The amount starts at column 55 instead of 52, and the text
  // between the codes stays 80 characters long.
  font_file = "TREIBER\\LASERPCL.PRN";
  set_form(table_form());
  const auto lines = print(positions(21));
  ASSERT_GT(lines.size(), 81u);
  EXPECT_EQ(lines[31], "\x1B(s3B" + std::string(40, ' ') +
                           "\x9A"
                           "bertrag" +
                           std::string(7, ' ') + "     200,--" + std::string(14, ' ') + "\x1B(s0B");
}

TEST_F(PrintEnginePositionsTest, DeliveryNote) {
  // The demo delivery note: position line 21, footer from line 23, its
  // lines from footer line 3 on make room for the positions.
  ASSERT_EQ(reserve_memory_for_formgen_file(), 0);
  ASSERT_EQ(reserve_memory_for_formgen_vars(), 0);
  ASSERT_EQ(read_formgen_file("FORMULAR\\LIEFERSC.FGN"), 0);
  const auto lines = print(positions(21, doc_delivery_note));
  ASSERT_GT(lines.size(), 100u);
  EXPECT_EQ(lines[41], std::string(80, '\xC4'));  // under the 20th position
  EXPECT_EQ(shown(lines[42]), "");                // no carry line
  EXPECT_EQ(lines[72], "\f");
  EXPECT_EQ(lines[81], "Seite 2 Lieferschein  R-1");
  EXPECT_EQ(shown(lines[92]), "");  // no carry line
  // Position 21 is at 72 + 21, the same index within the page as the first position on page 1.
  EXPECT_EQ(shown(lines[93]).substr(0, 5), "21   ");
  EXPECT_EQ(lines[96], std::string(80, '\xC4'));
  EXPECT_EQ(lines[97],
            "Die Ware wurde gepr\x81"
            "ft und ordnungsgem\x84\xE1 verpackt.");
  EXPECT_EQ(lines[98], std::string(80, '\xCD'));
  // Footer line 3 gave way to the position; the rest keeps its place.
  EXPECT_EQ(lines[121],
            "Ware vollst\x84ndig und unbesch\x84"
            "digt erhalten:");
  EXPECT_EQ(shown(lines[125]), "Datum" + std::string(40, ' ') + "Unterschrift");
  // The form's last line is at index 53 of page 2, so the print ends with 72 + 54 entries.
  EXPECT_EQ(lines.size(), 126u);
}

TEST_F(PrintEnginePositionsTest, PositionColumns) {
  // The position line comes first in this form, so the single position is always lines[0].
  set_form({"&&POSNR& &&MENGE& &&POSTEXT&  &&EINZELPREIS& &&GESAMTPREIS&", "", "Netto &&NETTO&"});
  struct Case {
    int number;
    double quantity, unit_price, line_total;
    std::string line;
  };
  // Quantities are right-aligned to four characters and run on to the right when longer: "1234,5"
  // starts at column 9 and takes six. They have no thousands dot, while amounts do ("1.234,50"). A
  // position number, quantity, price or total of 0 leaves its field blank, as the last two cases
  // show.
  const std::vector<Case> cases = {
      {1, 2.5, 80, 200, " 1        2,5     Text              80,--         200,--"},
      {12, 1, 10, 10, "12          1     Text              10,--          10,--"},
      {0, 0.25, 4, 1, "         0,25     Text               4,--           1,--"},
      {3, 100, 1.5, 150, " 3        100     Text               1,50         150,--"},
      {4, -2, 5, -10, " 4         -2     Text               5,--         -10,--"},
      {5, 1234.5, 1, 1234.5, " 5       1234,5   Text               1,--       1.234,50"},
      {6, 0, 0, 0, " 6                Text"},
      {7, 0, 5, 0, " 7                Text               5,--"},
  };
  for (const Case& c : cases) {
    formgen_document doc;
    put_positions(doc, {{"Text", c.quantity, c.unit_price, c.line_total}});
    // Set after put_positions, so that the number of the case is the one printed.
    doc.position_numbers[0] = static_cast<int16_t>(c.number);
    const auto lines = print(doc);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(shown(lines[0]), c.line) << c.quantity;
    release_fakt_memory();
  }
}

TEST_F(PrintEnginePositionsTest, OnlyFortyFourSlotsArePrinted) {
  set_form(table_form());
  formgen_document doc = positions(44);
  // Slots count from 0, so 44 and 45 hold a 45th and 46th position. Their totals of 1000 would
  // make the net sum 2440 if they were counted; it has to stay 440, with the same 180 lines as for
  // 44 positions.
  put_rech_text(44, "Posten 45");
  put_rech_text(45, "Posten 46");
  doc.line_totals[44] = doc.line_totals[45] = 1000;
  doc.quantities[44] = doc.quantities[45] = 1;
  const auto lines = print(doc);
  EXPECT_EQ(lines.size(), 180u);
  EXPECT_EQ(shown(lines[160]), net_line("     440,--"));
}

}  // namespace
