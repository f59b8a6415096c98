/*
 * Prints small forms through the engine and compares the finished lines with the expected text,
 * field by field: totals and VAT, texts, margins and fonts, address and payment terms. A test sets
 * a form, builds a document, calls print and looks at the lines, the net result and the gross
 * total. Other tests take away files, exceed limits or break markers and check the error number,
 * that no print file stays behind and that reserved memory is given back. The memory account and
 * the form tables are shared, so tests that check the balance release them in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_fixture.h"

namespace fs = std::filesystem;

namespace {

// A text expected at a line and column of the print file.
struct expected_text {
  // Line and column count from 0; the line is the index into what print returns.
  int line;
  int column;
  std::string text;
};

class PrintEngineFieldsTest : public PrintFixture {
 protected:
  // A document without payment terms (-1), with 14 % full and 7 % reduced VAT. Tests change single
  // fields afterwards.
  static formgen_document document(const std::vector<position>& positions) {
    formgen_document doc;
    doc.document_number = "R-1";
    doc.document_date = "20.01.93";
    doc.vat_rate = 14.0;
    doc.reduced_vat_rate = 7.0;
    doc.pay_condition = -1;
    // Class 2 is the full rate, class 1 the reduced one. The fill comes before put_positions, so
    // that a class given with a position is not overwritten.
    doc.vat_classes.fill(2);
    put_positions(doc, positions);
    return doc;
  }

  static void expect_texts(const std::vector<std::string>& lines, const std::vector<expected_text>& expected,
                           const std::string& what) {
    for (const expected_text& e : expected) {
      // A failed ASSERT leaves this helper only; the test that called it goes on.
      ASSERT_LT(static_cast<std::size_t>(e.line), lines.size()) << what;
      const std::string& line = lines[static_cast<std::size_t>(e.line)];
      // The column is limited to the line's length because substr throws beyond it; a line that is
      // too short then fails the comparison. Text after the expected part is not looked at.
      EXPECT_EQ(line.substr(std::min(line.size(), static_cast<std::size_t>(e.column)), e.text.size()), e.text)
          << what << ", line " << e.line << ": '" << line << "'";
    }
  }

  // The error numbers written to standard error while `f` ran.
  template <typename F>
  static std::string errors_of(F f) {
    // The capture must surround the call: what f writes to standard error goes into the returned
    // text instead of the test's output.
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }
};

// The tests name these lines by index, 0 to 7. A value starts in the column of its marker and
// later text keeps its place: in the last line "Rabatt " has 7 characters and the first marker 13,
// so after one blank the second value stands at column 21.
const std::vector<std::string> totals_form = {
    "Beleg &&BELEGNR& vom &&DATUM& Zeichen &&BEZUG&",
    "Netto &&NETTO&",
    "Fracht &&ZUSCHLAG1&",
    "Zuschlag &&ZUSCHLAG2&",
    "MwSt &&MWSTVOLL&",
    "ermaessigt &&MWSTERM&",
    "Summe &&BRUTTO&",
    "Rabatt &&RABATTPROZ& &&RABATTBETR&",
};

// With net prices the VAT is added: 150 * 14 % = 21, total 171. With gross prices it is taken out:
// 150 - 150 / 1.14 = 18.42. The surcharge case gives 2000 - 50 + 12.50 = 1962.50, VAT 274.75,
// total 2237.25. A position with quantity 0 raises the VAT base to 170 but leaves the net sum at
// 150.
TEST_F(PrintEngineFieldsTest, TotalsAndVat) {
  struct Case {
    const char* what;
    int gross_prices;
    double discount;
    double surcharge;
    std::vector<position> positions;
    std::vector<expected_text> expected;
    // Lines whose field has no value are blanked together with their label.
    std::vector<int> blank_lines;
    // The result is the net total after discount and surcharge; gross_total adds the VAT.
    double result;
    double gross_total;
  };
  const std::vector<Case> cases = {
      {"14 % on net prices",
       0,
       0,
       0,
       {{"A", 1, 100, 100}, {"B", 1, 50, 50}},
       {{1, 6, "     150,--"}, {4, 5, "      21,--"}, {6, 6, "     171,--"}},
       {2, 3, 7},
       150.00,
       171.00},
      {"14 % on gross prices",
       1,
       0,
       0,
       {{"A", 1, 100, 100}, {"B", 1, 50, 50}},
       {{1, 6, "     150,--"}, {4, 5, "  18,42"}, {6, 6, "     150,--"}},
       {2, 3, 7},
       131.58,
       150.00},
      {"10 % discount",
       0,
       10,
       0,
       {{"A", 1, 100, 100}, {"B", 1, 50, 50}},
       {{1, 6, "     150,--"},
        {4, 5, "      18,90"},
        {6, 6, "     153,90"},
        {7, 7, "10,0"},
        {7, 21, "     -15,--"}},
       {2, 3},
       135.00,
       153.90},
      {"quantity 0 counts for the VAT only",
       0,
       0,
       0,
       {{"A", 1, 100, 100}, {"B", 1, 50, 50}, {"C", 0, 20, 20}},
       {{1, 6, "     150,--"}, {4, 5, "      23,80"}, {6, 6, "     173,80"}},
       {2, 3, 7},
       150.00,
       173.80},
      {"surcharge with its VAT",
       0,
       2.5,
       12.5,
       {{"A", 2, 1000, 2000}},
       {{1, 6, "   2.000,--"},
        {2, 7, "      12,50"},
        {4, 5, "     274,75"},
        {6, 6, "   2.237,25"},
        {7, 7, "2,5"},
        {7, 21, "     -50,--"}},
       {3},
       1962.50,
       2237.25},
  };
  for (const Case& c : cases) {
    set_form(totals_form);
    formgen_document doc = document(c.positions);
    doc.reference = "Bestellung 12.01.93";
    doc.gross_prices = c.gross_prices;
    doc.discount_percent = c.discount;
    doc.surcharge1 = c.surcharge;
    // Neither starting value is a possible outcome here, so a total left unset would show.
    double result = -7, gross_total = -7;
    const auto lines = print(doc, &result, &gross_total);
    expect_texts(lines, {{0, 6, "R-1        vom 20.01.93 Zeichen Bestellung 12.01.93"}}, c.what);
    expect_texts(lines, c.expected, c.what);
    for (int blank : c.blank_lines)
      EXPECT_EQ(print_test::shown(lines[static_cast<std::size_t>(blank)]), "")
          << c.what << ", line " << blank;
    EXPECT_NEAR(result, c.result, 1e-9) << c.what;
    EXPECT_NEAR(gross_total, c.gross_total, 1e-9) << c.what;
    release_fakt_memory();
    EXPECT_EQ(memory_free(), memory_base_ - 25200) << c.what;  // only the form is still reserved
    // Gives back the form tables too, so that the next case starts from the full account.
    free_memory_for_formgen_vars();
    free_memory_for_formgen_file();
  }
}

TEST_F(PrintEngineFieldsTest, ResultByDocumentKind) {
  set_form(totals_form);
  formgen_document doc = document({{"A", 1, 100, 100}});
  double result = 0;
  doc.document_type = doc_credit_note;
  print(doc, &result);
  // A credit note prints the same amounts but hands its net total back with the sign turned.
  EXPECT_NEAR(result, -100.0, 1e-9);

  // Without the total in the form the net total is 0 and the caller's total stays.
  set_form({"Netto &&NETTO&", "MwSt &&MWSTVOLL&"});
  doc.document_type = doc_invoice;
  double gross_total = 0;
  const auto lines = print(doc, &result, &gross_total);
  // The -100 left by the credit note is replaced by 0, while the VAT line is still worked out and
  // printed.
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(gross_total, 0.0);
  expect_texts(lines, {{1, 5, "      14,--"}}, "without total");
}

TEST_F(PrintEngineFieldsTest, ReducedVat) {
  set_form({"voll &&MWSTVOLL&", "erm &&MWSTERM&", "Summe &&BRUTTO&"});
  // The fifth value is the VAT class. 107 holds 7 of reduced VAT and 114 holds 14 of full VAT, and
  // the total stays 107 + 114 = 221.
  formgen_document doc = document({{"A", 1, 107, 107, 1}, {"B", 1, 114, 114, 2}});
  doc.gross_prices = 1;
  auto lines = print(doc);
  expect_texts(lines, {{0, 5, "  14,--"}, {1, 4, "   7,--"}, {2, 6, "     221,--"}}, "gross prices");

  // With net prices the reduced rate prints nothing and is no part of the total.
  doc.gross_prices = 0;
  lines = print(doc);
  // The full rate gives 114 * 14 % = 15.96, and 221 + 15.96 = 236.96; nothing is added for the
  // 107.
  expect_texts(lines, {{0, 5, "      15,96"}, {2, 6, "     236,96"}}, "net prices");
  // The marker is blanked but the label stays, unlike the line with both amounts 0 below.
  EXPECT_EQ(print_test::shown(lines[1]), "erm");

  // Both amounts 0: the reduced line is blanked.
  doc = document({{"A", 1, 0, 0}});
  lines = print(doc);
  EXPECT_EQ(print_test::shown(lines[1]), "");
}

TEST_F(PrintEngineFieldsTest, TextsAndPercentForms) {
  set_form({"&&KATALOGTEXT&", "&&BELEGTEXT01& &&BELEGTEXT10&", "Rabatt &&RABATTPROZ&"});
  formgen_document doc = document({{"A", 1, 10, 10}});
  // The document texts count from 0 and the markers from 01, so index 9 fills BELEGTEXT10.
  doc.document_texts[0] = "erster";
  doc.document_texts[9] = "zehnter";
  struct Case {
    int text_number;
    double discount;
    std::string text_line, percent_line;
  };
  // Text numbers run from 1 to 10; 0 and 11 find no text and blank the line. Percentages show one
  // decimal at least and a second when needed; a discount of 0 blanks its line. One literal is
  // split because the 'f' after \x84 would be read as part of the hex number.
  const std::vector<Case> cases = {
      {1, 10, "Vielen Dank f\x81r Ihren Auftrag.", "Rabatt 10,0"},
      {3, 2.5, "Bitte geben Sie bei Zahlungen die Rechnungsnummer an.", "Rabatt 2,5"},
      {10, 3.25,
       "Es gelten unsere allgemeinen Gesch\x84"
       "ftsbedingungen.",
       "Rabatt 3,25"},
      {0, 0, "", ""},
      {11, 0, "", ""},
  };
  for (const Case& c : cases) {
    doc.text_number = c.text_number;
    doc.discount_percent = c.discount;
    const auto lines = print(doc);
    EXPECT_EQ(print_test::shown(lines[0]), c.text_line) << c.text_number;
    EXPECT_EQ(print_test::shown(lines[2]), c.percent_line) << c.text_number;
    // The 14 columns of the first marker are kept: six letters, eight blanks, then the blank of
    // the form.
    EXPECT_EQ(print_test::shown(lines[1]), "erster         zehnter");
  }
}

TEST_F(PrintEngineFieldsTest, MarginAndFontCodes) {
  set_form(
      {"&&RAND 08&Text", "&&FONT 12&fett &&FONT 11&", "  &&FONT 03&schmal", "&&RAND 00&", "&&FONT 45&x"});
  // Printer codes are put in on top of the marker's width: the ten columns of "&&RAND 08&" stay as
  // blanks after the code.
  const auto lines = print(document({}));
  ASSERT_GE(lines.size(), 5u);
  // Printer code 13 of the demo driver is ESC l; the margin width follows.
  EXPECT_EQ(lines[0], std::string("\x1Bl\x08", 3) + std::string(10, ' ') + "Text");
  // A font marker that starts the line gives its place to the text.
  EXPECT_EQ(lines[1],
            "\x1B"
            "Efett           ");
  // This marker is not at the start of its line, so its ten blanks stay between the code and the
  // text.
  EXPECT_EQ(lines[2], "  \x1Bx\x01\x1BP\x0F          schmal");
  // A width of 0 would end the code; a font beyond the 31 codes inserts nothing.
  EXPECT_EQ(lines[3], "\x1Bl" + std::string(10, ' '));
  EXPECT_EQ(lines[4], "x");
}

TEST_F(PrintEngineFieldsTest, AddressFields) {
  // The postcode has four digits and the town carries '<', which draws it up to the postcode: it
  // starts two columns after "1234", at column 6, and the text "rechts" still stands at column 26.
  load_address({{"FIRMA", "Elektro M\x81ller GmbH"},
                {"PLZ", "1234"},
                {"ORT", "Musterstadt"},
                {"STRASSE",
                 "Hauptstra\xE1"
                 "e 12"},
                {"POSTFACH", ""},
                {"NACHNAME", "M\x81ller"}});
  // The blanks after the fields are there to show whether the following text holds its column when
  // the value is longer or shorter than the marker.
  const std::vector<std::string> address_form = {
      "&&FIRMA&",
      "&&PLZ& &&<ORT&            rechts",
      "&&STRASSE&          Telefon",
      "",
  };
  std::vector<std::string> form_lines = address_form;
  form_lines.resize(23);
  form_lines.push_back("&&NACHNAME&");  // line 23 is no longer an address line
  set_form(form_lines);
  auto lines = print(document({}));
  EXPECT_EQ(lines[0], "Elektro M\x81ller GmbH");
  EXPECT_EQ(lines[1], "1234  Musterstadt         rechts");
  EXPECT_EQ(lines[2],
            "Hauptstra\xE1"
            "e 12      Telefon");
  EXPECT_EQ(print_test::shown(lines[23]), "");

  // With a post-office box the street line prints the box, and the text
  // after the field keeps its columns.
  load_address({{"PLZ", "12345"}, {"POSTFACH", "17 11 08"}});
  lines = print(document({}));
  // Five digits move the town to column 7. It is still the one from the first load, since the
  // second names only postcode and box.
  EXPECT_EQ(lines[1], "12345  Musterstadt        rechts");
  // "Postfach 17 11 08" is 17 characters, so three blanks bring "Telefon" to column 20, where the
  // form has it.
  EXPECT_EQ(lines[2], "Postfach 17 11 08   Telefon");
}

TEST_F(PrintEngineFieldsTest, WhichMarkersCount) {
  // A catalogue whose entry 0 is RECHNR and entry 2 NR: "NR" is found first
  // inside RECHNR, where no '&' precedes it.
  std::vector<std::string> catalogue = {"RECHNR", "DATUM", "NR"};
  // Fills the catalogue to 50 entries, so that the engine's higher indexes find one too.
  for (int i = 3; i < 50; ++i) catalogue.push_back("frei");
  write_dos_file(dir_ / "FORMGEN.CNF", catalogue);
  set_form({"&&RECHNR& &&NR&", "&&NR&", "hier &&RECHNR&", "&&DATUM&"});
  formgen_document doc = document({});
  doc.reference = "Bezug";
  const auto lines = print(doc);
  EXPECT_EQ(print_test::shown(lines[0]), "");  // RECHNR printed at its last place only
  EXPECT_EQ(print_test::shown(lines[1]), "Bezug");
  EXPECT_EQ(print_test::shown(lines[2]), "hier R-1");
  EXPECT_EQ(print_test::shown(lines[3]), "20.01.93");
}

TEST_F(PrintEngineFieldsTest, PaymentTerms) {
  set_form({"Summe &&BRUTTO&", "Zahlung: &&ZAHLUNG&"});
  formgen_document doc = document({{"A", 1, 150, 150}});
  doc.pay_condition = 1;
  auto lines = print(doc);
  // Two form lines become four: the terms put two lines below the marker's own.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(print_test::shown(lines[1]), "Zahlung: 10 Tage 2 % Skonto, 30 Tage netto");
  // The added lines are indented by 9, the column of the marker after "Zahlung: ". The dates are
  // 20 January plus 10 and 30 days.
  EXPECT_EQ(print_test::shown(lines[2]), "         bis 30. Januar    1993   2 %  =  3,01 DM  Skontobetrag.");
  EXPECT_EQ(print_test::shown(lines[3]), "         bis 19. Februar   1993   netto.");

  // A delivery note has no payment terms.
  doc.document_type = doc_delivery_note;
  lines = print(doc);
  // Only the marker is blanked; the label stays and the line is kept.
  EXPECT_EQ(print_test::shown(lines[1]), "Zahlung:");
  doc.document_type = doc_invoice;
  doc.pay_condition = 0;
  lines = print(doc);
  EXPECT_EQ(print_test::shown(lines[2]), "         Zahlbar sofort ohne Abzug.");
  // A condition number beyond the table prints nothing.
  doc.pay_condition = 12;
  lines = print(doc);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(PrintEngineFieldsTest, NetSumOutOfRangeAbandonsThePrint) {
  set_form(totals_form);
  // One cent above the upper limit of 10,000,000 and one cent below the lower limit of -1,000,000.
  for (double amount : {10000000.01, -1000000.01}) {
    formgen_document doc = document({{"A", 1, amount, amount}});
    double result = 5, gross_total = 5;
    int status = 0;
    const std::string err = errors_of([&] { print(doc, &result, &gross_total, &status); });
    EXPECT_NE(err.find("Fehler 312"), std::string::npos) << amount;
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(fs::exists(dir_ / "DRUCK.TXT"));
    // The result is set to 0 but gross_total keeps the caller's 5, so a caller has to go by the
    // status.
    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(gross_total, 5.0);
  }
  // The limits themselves still print.
  int status = -1;
  print(document({{"A", 1, 10000000.0, 10000000.0}}), nullptr, nullptr, &status);
  EXPECT_EQ(status, 0);
  release_fakt_memory();
  free_memory_for_formgen_vars();
  free_memory_for_formgen_file();
  // The abandoned prints must have given back what they reserved, or the balance would be short
  // here.
  EXPECT_EQ(memory_free(), memory_base_);
}

TEST_F(PrintEngineFieldsTest, MissingFilesAndBrokenMarkers) {
  struct Case {
    const char* what;
    // A file to take away for the case; an empty string leaves the files alone.
    const char* remove;
    std::vector<std::string> form_lines;
    int pay_condition;
    std::string error;
    double result;
  };
  // A missing printer definition gives -1 as the result, the other failures 0. ZAHLBED.DAT is
  // missed only when the document has a payment condition. A marker without its closing '&' stops
  // the print, although the form reader still lists it.
  const std::vector<Case> cases = {
      {"printer definition", "TREIBER/EPSON24.PRN", {"a", "b"}, -1, "Fehler 29:", -1.0},
      {"payment conditions", "ZAHLBED.DAT", {"a", "b"}, 1, "Fehler 85:", 0.0},
      {"payment conditions not needed", "ZAHLBED.DAT", {"a", "b"}, -1, "", 0.0},
      {"catalogue", "FORMGEN.CNF", {"a", "b"}, -1, "Fehler 9:", 0.0},
      {"marker without closing &", "", {"Netto &&NETTO", "b"}, -1, "Fehler 285:", 0.0},
  };
  for (const Case& c : cases) {
    // Renaming instead of deleting lets the same file be put back for the next case.
    if (*c.remove) fs::rename(dir_ / c.remove, dir_ / "WEG");
    set_form(c.form_lines);
    formgen_document doc = document({{"A", 1, 100, 100}});
    doc.pay_condition = c.pay_condition;
    // The 7 matches no expected result, so it shows whether the call wrote the value.
    double result = 7;
    int status = 0;
    const std::string err = errors_of([&] { print(doc, &result, nullptr, &status); });
    if (c.error.empty()) {
      EXPECT_EQ(err, "") << c.what;
      EXPECT_EQ(status, 0) << c.what;
    } else {
      // The message must come first on standard error; the colon keeps "Fehler 9" from matching a
      // longer number.
      EXPECT_EQ(err.find(c.error), 0u) << c.what << ": " << err;
      EXPECT_EQ(status, -1) << c.what;
      EXPECT_FALSE(fs::exists(dir_ / "DRUCK.TXT")) << c.what;
    }
    EXPECT_EQ(result, c.result) << c.what;
    if (*c.remove) fs::rename(dir_ / "WEG", dir_ / c.remove);
    release_fakt_memory();
    free_memory_for_formgen_vars();
    free_memory_for_formgen_file();
    // The account must balance after each way out, the failed ones included.
    EXPECT_EQ(memory_free(), memory_base_) << c.what;
  }
}

TEST_F(PrintEngineFieldsTest, FailedWriteIsReported) {
  set_form({"a", "b"});
  formgen_document doc = document({});
  // The directory does not exist, so the document is worked out but cannot be written.
  doc.output_file = "FEHLT\\DRUCK.TXT";
  double total = 0, result = 0;
  const std::string err = errors_of([&] { EXPECT_EQ(print_formgen_document(doc, total, result), -1); });
  EXPECT_EQ(err.find("Fehler 397:"), 0u);
}

TEST_F(PrintEngineFieldsTest, TablesAreNeverOverrun) {
  // Twelve address markers, lines beyond the engine's width, more form lines
  // than its buffer: the first ten markers are filled, lines cut to 134.
  load_address({{"PLZ", "12345"}});
  // The marker starts at column 140, beyond the 134 characters kept, so it is cut off with the
  // rest and no amount appears.
  std::vector<std::string> lines(90, std::string(140, 'x') + "&&NETTO&");
  for (int i = 0; i < 12; ++i) lines[static_cast<std::size_t>(i)] = "&&PLZ&";
  set_form(lines);
  const auto out = print(document({{"A", 1, 1, 1}}));
  ASSERT_EQ(out.size(), 80u);
  // Five digits in a marker of six columns leave one blank at the end.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], "12345 ") << i;
  // The eleventh address marker gets no value, but its six columns are blanked, so no marker text
  // is printed.
  EXPECT_EQ(out[10], "      ");
  EXPECT_EQ(out[79], std::string(134, 'x'));
}

}  // namespace
