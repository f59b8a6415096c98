// What an invoice prints must add up as its reader adds it: the net sum is
// the sum of the printed line totals, a carried amount the sum of the lines
// above it, the total the sum of the printed net sum, surcharges, discount
// and (net prices) VAT; and the VAT and the discount are the commercially
// rounded values (half a cent away from zero) of the exact amounts. Here on
// many random invoices, read back from the print file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "print_fixture.h"
#include "printing/print_engine_internal.h"

namespace {

using print_test::shown;

// Line 10 is the position line, 12 the net sum (F); with gross prices the
// lines after the VAT line, with net prices those after the double rule
// make room for the positions of the last page.
std::vector<std::string> totals_form() {
  std::vector<std::string> lines(8);
  lines.push_back("Pos Menge   Bezeichnung" + std::string(27, ' ') + "Gesamtpreis");
  lines.push_back(std::string(61, '\xC4'));
  lines.push_back("&&POSNR& &&MENGE& &&POSTEXT&" + std::string(22, ' ') + "&&GESAMTPREIS&");
  lines.push_back(std::string(70, '\xC4'));
  lines.push_back("Netto" + std::string(45, ' ') + "&&NETTO&");
  lines.push_back("Fracht" + std::string(44, ' ') + "&&ZUSCHLAG1&");
  lines.push_back("Zuschlag" + std::string(42, ' ') + "&&ZUSCHLAG2&");
  lines.push_back("Rabatt &&RABATTPROZ&" + std::string(30, ' ') + "&&RABATTBETR&");
  lines.push_back("Summe" + std::string(45, ' ') + "&&BRUTTO&");
  lines.push_back("ermaessigt" + std::string(40, ' ') + "&&MWSTERM&");
  lines.push_back("Mehrwertsteuer" + std::string(36, ' ') + "&&MWSTVOLL&");
  lines.push_back(std::string(12, '\xCD'));
  lines.resize(41);
  lines.push_back("Ende");
  return lines;
}

// An amount in the money form ("1.234,56", "-15,--") in cents.
bool cents_of(const std::string& text, int64_t& cents) {
  std::string digits;
  bool negative = false;
  for (char c : text) {
    if (c == '-' && digits.empty() && !negative)
      negative = true;
    else if (c >= '0' && c <= '9')
      digits += c;
    else if (c == '-')
      digits += '0';  // ",--"
    else if (c != '.' && c != ',')
      return false;
  }
  if (digits.size() < 3 || text.find(',') != text.size() - 3) return false;
  cents = std::stoll(digits);
  if (negative) cents = -cents;
  return true;
}

// The last word of a line without printer codes, which is where the amounts stand.
std::string last_word(std::string line) {
  for (std::size_t at; (at = line.find('\x1B')) != std::string::npos;) line.erase(at, 2);
  line = shown(line);
  const std::size_t blank = line.rfind(' ');
  return blank == std::string::npos ? line : line.substr(blank + 1);
}

// n / d rounded half away from zero (d > 0).
int64_t commercially_rounded(__int128 n, __int128 d) {
  const __int128 size = n < 0 ? -n : n;
  __int128 q = size / d;
  if (2 * (size - q * d) >= d) ++q;
  return static_cast<int64_t>(n < 0 ? -q : q);
}

struct random_invoice {
  formgen_document doc;
  std::vector<int64_t> line_cents;
  std::vector<bool> counted;  // quantity not 0: part of the net sum
  int rate_tenths = 0, reduced_tenths = 0, discount_tenths = 0;
  int64_t surcharge_cents[2] = {0, 0};
};

class PrintEngineTotalsTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    ASSERT_EQ(::mkfifo((dir_ / "DRUCK.FIFO").c_str(), 0600), 0);
  }

  // The lines of the print. Through a FIFO, which the engine writes
  // directly: thousands of print files each synced to the disk would take
  // minutes.
  std::vector<std::string> print_lines(formgen_document doc) {
    doc.output_file = "DRUCK.FIFO";
    std::string content;
    std::thread reader([&] {
      const int fd = ::open((dir_ / "DRUCK.FIFO").c_str(), O_RDONLY);
      char piece[65536];
      for (ssize_t n; fd >= 0 && (n = ::read(fd, piece, sizeof piece)) > 0;)
        content.append(piece, static_cast<std::size_t>(n));
      if (fd >= 0) ::close(fd);
    });
    double gross_total = 0, result = 0;
    const int written = print_formgen_document(doc, gross_total, result);
    if (written != 0) {
      // Nobody wrote: the reader is let go.
      std::ofstream(dir_ / "DRUCK.FIFO", std::ios::binary).flush();
    }
    reader.join();
    return written == 0 ? print_test::split_lines(content) : std::vector<std::string>();
  }

  static random_invoice make_invoice(std::mt19937_64& random, int positions) {
    static const int rates[] = {190, 160, 150, 140, 70, 55};
    static const int reduced[] = {70, 55, 50};
    static const int discounts[] = {0, 0, 0, 20, 25, 30, 100, 125, 33};
    random_invoice in;
    formgen_document& doc = in.doc;
    doc.document_number = "R-1";
    doc.document_date = "20.01.93";
    doc.pay_condition = -1;
    doc.gross_prices = random() % 2 == 0;
    in.rate_tenths = rates[random() % std::size(rates)];
    in.reduced_tenths = reduced[random() % std::size(reduced)];
    in.discount_tenths = discounts[random() % std::size(discounts)];
    doc.vat_rate = in.rate_tenths / 10.0;
    doc.reduced_vat_rate = in.reduced_tenths / 10.0;
    doc.discount_percent = in.discount_tenths / 10.0;
    for (int k = 0; k < 2; ++k) {
      in.surcharge_cents[k] = random() % 3 == 0 ? static_cast<int64_t>(random() % 5000) : 0;
      (k == 0 ? doc.surcharge1 : doc.surcharge2) = static_cast<double>(in.surcharge_cents[k]) / 100;
    }
    std::vector<PrintFixture::position> list;
    for (int i = 0; i < positions; ++i) {
      // Mostly small amounts, where the halves of a cent lie close together; now and then a credit.
      int64_t cents = static_cast<int64_t>(random() % (random() % 4 == 0 ? 2000000 : 10000));
      if (cents == 0) cents = 1;  // every line prints its total
      if (random() % 10 == 0) cents = -cents;
      const double quantity = random() % 15 == 0 ? 0 : static_cast<double>(1 + random() % 9);
      list.push_back({"P" + std::to_string(i + 1), quantity,
                      static_cast<double>(cents) / 100 / (quantity ? quantity : 1),
                      static_cast<double>(cents) / 100, random() % 4 == 0 ? 1 : 2});
      in.line_cents.push_back(cents);
      in.counted.push_back(quantity != 0);
    }
    put_positions(doc, list);
    return in;
  }
};

// The amount printed on the line that starts with `label`; false when there is none.
bool amount_after(const std::vector<std::string>& lines, const std::string& label, int64_t& cents) {
  for (const std::string& line : lines)
    if (line.starts_with(label)) return cents_of(last_word(line), cents);
  return false;
}

// The sums take each amount as the money form shows it, of any decimals.
TEST(PrintedCents, AreWhatTheMoneyFormShows) {
  std::mt19937_64 random(1994);
  int checked = 0;
  for (int k = 0; k < 200000; ++k) {
    const double scale[] = {1, 10, 100, 1000, 1e6, 1e-3};
    const double value = (static_cast<double>(random() % 2000000001) - 1e9) /
                         scale[random() % std::size(scale)] / (random() % 3 == 0 ? 7 : 1);
    int64_t cents = 0, shown_cents = 0;
    if (!printed_cents(value, cents)) continue;
    ASSERT_TRUE(cents_of(last_word(money_text(value)), shown_cents)) << value;
    ASSERT_EQ(cents, shown_cents) << value << " " << money_text(value);
    ++checked;
  }
  EXPECT_GT(checked, 150000);  // those scaled by 1000 mostly reach 10^11
  int64_t cents = 0;
  for (double beyond : {1e11, -1e11, std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_FALSE(printed_cents(beyond, cents)) << beyond;
}

TEST_F(PrintEngineTotalsTest, AmountsThatCancelAndHalvesOfACent) {
  struct sums_case {
    const char* what;
    std::vector<int64_t> lines;
    int gross_prices;
    double discount;
    int64_t net, discount_amount, vat, total;
  };
  const sums_case cases[] = {
      // In doubles 4794.77 - 4794.78 is -0.0099999999993, printed as -0,--.
      {"lines that cancel", {479477, -479478}, 0, 0, -1, 0, 0, -1},
      {"three that cancel", {154920, 194647, -349568}, 0, 0, -1, 0, 0, -1},
      // VAT of -0.475 is -0.48, not -0.47.
      {"negative half a cent", {-250}, 0, 0, -250, 0, -48, -298},
      {"positive half a cent", {250}, 0, 0, 250, 0, 48, 298},
      // A discount of 1.005 is 1.01; the total adds what is printed.
      {"discount of half a cent", {1005}, 0, 10, 1005, -101, 172, 1076},
      {"the same with gross prices", {1005}, 1, 10, 1005, -101, 144, 904},
      {"negative discount base", {-1005}, 0, 10, -1005, 101, -172, -1076},
  };
  set_form(totals_form());
  for (const sums_case& c : cases) {
    formgen_document doc;
    doc.document_number = "R-1";
    doc.document_date = "20.01.93";
    doc.pay_condition = -1;
    doc.vat_rate = 19;
    doc.gross_prices = c.gross_prices;
    doc.discount_percent = c.discount;
    std::vector<PrintFixture::position> list;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      list.push_back({"P" + std::to_string(i + 1), 1, static_cast<double>(c.lines[i]) / 100,
                      static_cast<double>(c.lines[i]) / 100});
    put_positions(doc, list);
    const std::vector<std::string> lines = print_lines(doc);
    release_fakt_memory();
    int64_t net = 0, discount = 0, vat = 0, total = 0;
    EXPECT_TRUE(amount_after(lines, "Netto", net) && net == c.net) << c.what << ": " << net;
    if (c.discount > 0) {
      EXPECT_TRUE(amount_after(lines, "Rabatt", discount) && discount == c.discount_amount)
          << c.what << ": " << discount;
    }
    EXPECT_TRUE(amount_after(lines, "Mehrwertsteuer", vat) && vat == c.vat) << c.what << ": " << vat;
    EXPECT_TRUE(amount_after(lines, "Summe", total) && total == c.total) << c.what << ": " << total;
  }
}

TEST_F(PrintEngineTotalsTest, RandomInvoicesAddUpAsPrinted) {
  std::mt19937_64 random(1993);
  int positions_printed = 0, invoices = 0;
  int wrong_net = 0, wrong_carry = 0, wrong_discount = 0, wrong_vat = 0, wrong_reduced = 0, wrong_total = 0;
  set_form(totals_form());
  while (positions_printed < 100000) {
    // Mostly invoices of three pages, some shorter.
    const int positions = 1 + static_cast<int>(random() % 5 == 0 ? random() % 44 : 34 + random() % 10);
    random_invoice in = make_invoice(random, positions);
    const std::vector<std::string> lines = print_lines(in.doc);
    release_fakt_memory();
    ASSERT_FALSE(lines.empty());
    ++invoices;
    positions_printed += positions;

    // The lines as printed, by their label.
    std::vector<int64_t> printed_lines;
    int64_t printed_sum = 0, net = 0, discount = 0, vat = 0, reduced = 0, total = 0;
    bool has_total = false, has_reduced = false;
    int64_t surcharges = 0;
    for (const std::string& line : lines) {
      const std::string word = last_word(line);
      int64_t cents = 0;
      if (!cents_of(word, cents)) continue;
      const std::string text = shown(line);
      if (line.find("bertrag") != std::string::npos) {
        wrong_carry += cents != printed_sum;
      } else if (text.find(" P") != std::string::npos && text.find(" P") < 20) {
        printed_lines.push_back(cents);
        printed_sum += cents;
      } else if (text.starts_with("Netto")) {
        net = cents;
      } else if (text.starts_with("Fracht") || text.starts_with("Zuschlag")) {
        surcharges += cents;
      } else if (text.starts_with("Rabatt")) {
        discount = cents;
      } else if (text.starts_with("Summe")) {
        total = cents, has_total = true;
      } else if (text.starts_with("ermaessigt")) {
        reduced = cents, has_reduced = true;
      } else if (text.starts_with("Mehrwertsteuer")) {
        vat = cents;
      }
    }
    ASSERT_EQ(printed_lines.size(), static_cast<std::size_t>(positions));

    int64_t counted_sum = 0;
    for (int i = 0; i < positions; ++i)
      if (in.counted[static_cast<std::size_t>(i)]) counted_sum += printed_lines[static_cast<std::size_t>(i)];
    wrong_net += net != counted_sum;

    // The exact amounts, in thousandths of a cent where the discount has a
    // tenth of a percent: the discount, and the VAT bases after the discount.
    const int keep = 1000 - in.discount_tenths;
    __int128 full_base = (in.surcharge_cents[0] + in.surcharge_cents[1]) * 1000, reduced_base = 0;
    for (int i = 0; i < positions; ++i) {
      const __int128 kept = static_cast<__int128>(in.line_cents[static_cast<std::size_t>(i)]) *
                            (in.discount_tenths > 0 ? keep : 1000);
      if (in.doc.vat_classes[static_cast<std::size_t>(i)] == 2)
        full_base += kept;
      else
        reduced_base += kept;
    }
    if (in.discount_tenths > 0)
      wrong_discount += discount != -commercially_rounded(counted_sum * in.discount_tenths, 1000);
    // Net prices: base × rate / 100; gross prices: base × rate / (100 + rate).
    const int rate = in.rate_tenths, reduced_rate = in.reduced_tenths;
    const int64_t exact_vat =
        in.doc.gross_prices
            ? commercially_rounded(full_base * rate, static_cast<__int128>(1000) * (1000 + rate))
            : commercially_rounded(full_base * rate, static_cast<__int128>(1000) * 1000);
    wrong_vat += vat != exact_vat;
    if (in.doc.gross_prices) {
      const int64_t exact_reduced = commercially_rounded(reduced_base * reduced_rate,
                                                         static_cast<__int128>(1000) * (1000 + reduced_rate));
      wrong_reduced += has_reduced ? reduced != exact_reduced : (exact_reduced != 0 || exact_vat != 0);
    }
    // The total as the printed lines add up.
    const int64_t added =
        net + surcharges + (in.discount_tenths > 0 ? discount : 0) + (in.doc.gross_prices ? 0 : vat);
    wrong_total += has_total ? total != added : added != 0;
  }
  EXPECT_EQ(wrong_net, 0) << invoices << " invoices";
  EXPECT_EQ(wrong_carry, 0) << invoices << " invoices";
  EXPECT_EQ(wrong_discount, 0) << invoices << " invoices";
  EXPECT_EQ(wrong_vat, 0) << invoices << " invoices";
  EXPECT_EQ(wrong_reduced, 0) << invoices << " invoices";
  EXPECT_EQ(wrong_total, 0) << invoices << " invoices";
}

}  // namespace
