// The first form fills the records of usual booking lines by a quick way of
// its own and leaves every other line to the general way. Whatever the
// lines, both must give the same batch file and the same exit code: here
// random booking files full of edge values run through both ways.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "mervil/mervil.h"
#include "voqdata/booking_files.h"
#include "mervil_fixture.h"

namespace {

using mervil_test::batch_field_entries;
using mervil_test::config_text;

class line_maker {
 public:
  explicit line_maker(unsigned seed) : random_(seed) {}

  std::string line() {
    // Now and then a line the quick way does not take, seldom one that stops the run.
    if (below(300) == 0) return pick(faulty_);
    if (below(20) == 0) return pick(unusual_);
    return usual();
  }

  std::string usual() {
    return number() + "@" + pick(offsets_) + "@" + date() + "@" + amount() + "@" + pick(rates_) + "@" +
           pick(texts_) + (below(2) ? "@" : "");
  }

  // A usual line with a character or two put in, taken out or changed.
  std::string mutated() {
    std::string l = usual();
    static const char inserted[] = "@.-+0 9xE\x81";
    for (std::size_t edits = 1 + below(2); edits > 0 && !l.empty(); --edits) {
      const std::size_t at = below(l.size());
      switch (below(3)) {
        case 0:
          l.erase(at, 1);
          break;
        case 1:
          l.insert(at, 1, inserted[below(sizeof inserted - 1)]);
          break;
        default:
          l[at] = inserted[below(sizeof inserted - 1)];
      }
    }
    return l;
  }

 private:
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  template <std::size_t N>
  std::string pick(const char* const (&list)[N]) {
    return list[below(N)];
  }
  std::string digits(std::size_t n) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k) s += static_cast<char>('0' + below(10));
    return s;
  }

  std::string number() {
    switch (below(6)) {
      case 0:
        return "RE-" + digits(1 + below(9));
      case 1:
        return "000" + digits(1 + below(4));
      case 2:
        return "GS";  // no digits
      case 3:
        return "0";
      case 4:
        return "A1B2-" + digits(below(3));
      default:
        return "RE-" + digits(6);
    }
  }

  std::string date() {
    static const char* const fixed[] = {"29.02.96", "29.02.00", "01.01.80", "31.12.79",
                                        "01.01.00", "03.01.1995"};
    if (below(6) == 0) return pick(fixed);
    char d[16];
    std::snprintf(d, sizeof d, "%02zu.%02zu.%02zu", 1 + below(28), 1 + below(12), below(100));
    return d;
  }

  std::string amount() {
    static const char* const fixed[] = {"0",     "0.00",  "-0.00", ".50",   "5.",     "00012.30", "-0.5",
                                        "+12.5", "1e3",   "12,50", "0.005", "0.125",  "1.115",    "2.675",
                                        "-1.005", "9999999.99", "0000000000000.5"};
    if (below(8) == 0) return pick(fixed);
    std::string sign = below(5) == 0 ? "-" : "";
    std::string whole = digits(1 + below(7));
    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    switch (below(4)) {
      case 0:
        return sign + whole;
      case 1:
        return sign + whole + "." + digits(1);
      case 2:
        return sign + whole + "." + digits(3);
      default:
        return sign + whole + "." + digits(2);
    }
  }

  std::mt19937 random_;
  const char* const offsets_[6] = {"0", "17", "5", "999999999", "00042", "1"};
  const char* const rates_[10] = {"15", "7", "16", "0", "13", "13.00", "13.01", "12.99", "7.5", "-5"};
  const char* const unusual_[9] = {"",
                                    "@@@",
                                    "RE-1@@17@03.01.95@100.00@15@Doppelt@",
                                    "RE-2@17@03.01.95@100.00@15",
                                    "RE-3@-17@03.01.95@100.00@15@Minus",
                                    "RE-4@17@03.01.95@1.0e2@15@Exponent",
                                    "RE-7@1234567890@03.01.95@100.00@15@Langer Versatz",
                                    "RE-8@17@03.01.95@@15@Kein Betrag",
                                    "RE-9@17@03.01.95@100.00@15@@"};
  const char* const faulty_[9] = {"RE-17@17@3.1.95@100.00@15@Kurzes Datum",
                                  "RE-5@17@03.01.95@100.00@15@Text mit genau 21 Zch",
                                  "RE-10@17@29.02.97@100.00@15@Kein Schalttag",
                                  "RE-11@17@31.04.95@100.00@15@April",
                                  "RE-12@17@00.01.95@100.00@15@Tag 0",
                                  "RE-13@17@01.13.95@100.00@15@Monat 13",
                                  "RE-14@17@aa.bb.cc@100.00@15@Kein Datum",
                                  "RE-15@17@03.01.95@999999999.99@15@Zu gross",
                                  "RE-16@17@03.01.95@123456789012345@15@Viel zu gross"};
  const char* const texts_[6] = {"Miete", "Stra\xE1" "enreinigung", "B", "Text mit 20 Zeichen!", "a@",
                                 "Beratung M\x84rz"};
};

// The quick reading of a line gives what the general one gives, whenever it takes the line.
TEST(QuickReading, AUsualLineGivesWhatTheGeneralReadingGives) {
  line_maker maker(1234);
  int taken = 0;
  for (int k = 0; k < 60000; ++k) {
    std::string l = k % 2 ? maker.mutated() : maker.line();
    if (k % 7 == 0) l += std::string(k % 40, '@');  // long lines too
    usual_booking usual{};
    booking general;
    const bool is_usual = parse_usual_booking_line(l, usual);
    if (!is_usual) continue;
    ++taken;
    ASSERT_TRUE(parse_booking_line(l, general)) << l;
    SCOPED_TRACE(l);
    EXPECT_EQ(std::string(usual.number_digits(), usual.number_size), general.number_digits);
    EXPECT_EQ(usual.account_offset, general.account_offset);
    EXPECT_EQ(usual.date, general.date);
    EXPECT_EQ(usual.net.value, general.net_amount);
    EXPECT_EQ(usual.rate.value, general.tax_rate);
    // The parts of the number texts: sign, digits before and after the point.
    for (const auto& [part, text] : {std::pair{usual.net, general.net_text}, std::pair{usual.rate, general.rate_text}}) {
      std::string_view t = text;
      const bool negative = !t.empty() && t[0] == '-';
      if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
      const std::size_t point = t.find('.');
      EXPECT_EQ(part.negative, negative);
      EXPECT_EQ(part.whole, t.substr(0, point));
      EXPECT_EQ(part.fraction, point == std::string_view::npos ? std::string_view() : t.substr(point + 1));
    }
    EXPECT_EQ(usual.text, general.text);
    if (HasFailure()) return;
  }
  // Most lines are usual ones.
  EXPECT_GT(taken, 25000);
}

class QuickWay : public mervil_test::temp_dir {
 protected:
  struct outcome {
    int code;
    bool written;
    std::string batch;
  };

  // One run of the first form in the temporary directory.
  outcome run(const std::string& config, const std::string& bookings, bool quick, const std::string& from = "",
              const std::string& to = "") {
    write("GSFIBU.CNF", config);
    write("BUCHUNG.DAT", bookings);
    std::filesystem::remove(path("STAPEL.DBF"));
    gsfibu_config parsed;
    std::string fault;
    EXPECT_EQ(read_gsfibu_config(path("GSFIBU.CNF"), parsed, fault), config_ok) << fault;
    export_request request;
    request.booking_name = path("BUCHUNG.DAT");
    request.batch_name = path("STAPEL.DBF");
    request.first_date = from;
    request.last_date = to;
    request.quick = quick;
    std::fflush(stdout);
    outcome o;
    o.code = export_bookings(parsed, request);
    std::fflush(stdout);
    o.written = std::filesystem::exists(path("STAPEL.DBF"));
    if (o.written) o.batch = read("STAPEL.DBF");
    return o;
  }

  // Both ways on the same input: the same exit code and batch file.
  void expect_same(const std::string& config, const std::string& bookings, const std::string& from = "",
                   const std::string& to = "") {
    const outcome quick = run(config, bookings, true, from, to);
    const outcome general = run(config, bookings, false, from, to);
    EXPECT_EQ(quick.code, general.code);
    EXPECT_EQ(quick.written, general.written);
    if (quick.batch != general.batch) {
      ADD_FAILURE() << "batch files differ, " << quick.batch.size() << " and " << general.batch.size()
                    << " bytes";
      for (std::size_t k = 0; k < std::min(quick.batch.size(), general.batch.size()); ++k)
        if (quick.batch[k] != general.batch[k]) {
          ADD_FAILURE() << "first difference at byte " << k;
          break;
        }
    }
  }
};

std::vector<std::string> with_fields(std::vector<std::pair<int, std::string>> changes) {
  std::vector<std::string> fields = batch_field_entries();
  for (const auto& [k, entry] : changes) fields[static_cast<std::size_t>(k)] = entry;
  return fields;
}

TEST_F(QuickWay, RandomBookingFilesGiveWhatTheGeneralWayGives) {
  // Field 1 BELEGNR, 3 KONTO, 4 BRUTTO, 5 NETTO, 6 STEUER, 8 STSATZ, 13 BELEGFELD1, 14 BUCHTEXT.
  const std::vector<std::string> configs = {
      config_text(),
      config_text(with_fields({{1, "BELEGNR,N,14,2"},
                               {4, "BRUTTO,N,11,1"},
                               {5, "NETTO,N,14,3"},
                               {6, "STEUER,N,16,4"},
                               {8, "STSATZ,N,6,0"}})),
      // Tight fields: many values do not fit, the run stops at the same line either way.
      config_text(with_fields({{1, "BELEGNR,N,4,0"},
                               {3, "KONTO,C,5"},
                               {4, "BRUTTO,N,8,2"},
                               {5, "NETTO,N,7,2"},
                               {13, "BELEGFELD1,C,3"},
                               {14, "BUCHTEXT,C,6"}})),
      // Wide fields, beyond what the quick way writes in one piece.
      config_text(with_fields({{1, "BELEGNR,N,19,3"},
                               {3, "KONTO,C,40"},
                               {4, "BRUTTO,N,19,6"},
                               {5, "NETTO,N,19,6"},
                               {7, "STSCHL,C,12"},
                               {13, "BELEGFELD1,C,40"},
                               {14, "BUCHTEXT,C,60"}})),
      config_text(batch_field_entries(), "VOQ", "-5", {"9", "07"}),
  };
  for (std::size_t c = 0; c < configs.size(); ++c) {
    for (unsigned seed = 1; seed <= (c == 2 ? 10u : 30u); ++seed) {
      SCOPED_TRACE("configuration " + std::to_string(c) + ", seed " + std::to_string(seed));
      line_maker maker(seed * 7919 + static_cast<unsigned>(c));
      std::string bookings;
      const int lines = c == 2 ? 6 : 60;
      for (int k = 0; k < lines; ++k) bookings += maker.line() + (seed % 3 == 0 ? "\n" : "\r\n");
      if (seed % 5 == 0)
        expect_same(configs[c], bookings, "01.01.95", "31.12.01");
      else
        expect_same(configs[c], bookings);
      if (HasFailure()) return;
    }
  }
}

TEST_F(QuickWay, LongFilesWithUnusualLinesAndAFaultAtTheEnd) {
  line_maker maker(4711);
  std::string bookings;
  for (int k = 0; k < 7000; ++k) bookings += maker.line() + "\r\n";
  expect_same(config_text(), bookings);
  // A line too long near the end stops both at the same line.
  expect_same(config_text(), bookings + std::string(300, 'x') + "\r\n" + maker.line() + "\r\n");
  // Ctrl-Z ends the file as DOS reads it.
  expect_same(config_text(), bookings + "\x1A" "RE-1@17@03.01.95@100.00@15@Nach dem Ende\r\n");
}

}  // namespace
