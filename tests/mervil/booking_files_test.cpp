// The booking file and the single-booking file as MERVIL reads them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "voqdata/booking_files.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class BookingFiles : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Every line of a booking file, or the result that stopped the reading.
  std::vector<std::string> lines_of(const std::string& bytes, int& stop, long& stop_line) {
    booking_file f;
    int err = 0;
    EXPECT_EQ(open_booking_file(write("B.DAT", bytes), f, err), booking_ok);
    std::vector<std::string> lines;
    std::string_view line;
    while ((stop = read_booking_line(f, line, err)) == booking_ok) lines.emplace_back(line);
    stop_line = f.line_number;
    close_booking_file(f);
    return lines;
  }
  temp_dir tmp_{"mervil_booking"};
  fs::path dir_ = tmp_.path();
};

TEST(BookingLine, TokensAndHowTheyAreRead) {
  booking b;
  ASSERT_TRUE(parse_booking_line("RE-1234@7@01.02.94@100.00@15@Miete@", b));
  EXPECT_EQ(b.number_digits, "1234");
  EXPECT_EQ(b.number, 1234);
  EXPECT_EQ(b.account_offset, 7);
  EXPECT_EQ(b.date, "01.02.94");
  EXPECT_EQ(b.net_amount, 100.0);
  EXPECT_EQ(b.net_text, "100.00");
  EXPECT_EQ(b.tax_rate, 15);
  EXPECT_EQ(b.text, "Miete");

  struct split_case {
    const char* line;
    int count;
    std::vector<std::string> tokens;
  };
  const split_case cases[] = {
      // Runs of separators make no empty tokens.
      {"1@@2@@@3", 3, {"1", "2", "3", "", "", ""}},
      {"@@1@2@", 2, {"1", "2", "", "", "", ""}},
      {"", 0, {"", "", "", "", "", ""}},
      {"@@@", 0, {"", "", "", "", "", ""}},
      // Tokens after the sixth are not read; the text runs to the end of the line.
      {"1@2@3@4@5@Text mit Blank @7@8", 6, {"1", "2", "3", "4", "5", "Text mit Blank "}},
      {"1@2@3@4@5@ohne Trenner", 6, {"1", "2", "3", "4", "5", "ohne Trenner"}},
  };
  for (const split_case& c : cases) {
    std::array<std::string_view, 6> tokens;
    EXPECT_EQ(split_booking_line(c.line, tokens), c.count) << c.line;
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(tokens[k], c.tokens[k]) << c.line << " token " << k + 1;
  }

  // Missing tokens are empty, empty numbers 0; only the digits of the number count.
  ASSERT_TRUE(parse_booking_line("A1-B2-C3", b));
  EXPECT_EQ(b.number_digits, "123");
  EXPECT_EQ(b.account_offset, 0);
  EXPECT_EQ(b.date, "");
  EXPECT_EQ(b.net_amount, 0);
  EXPECT_EQ(b.text, "");
  ASSERT_TRUE(parse_booking_line("RE-0042@ -12x@01.01.00@ 12.5 EUR@7.5%@x", b));
  EXPECT_EQ(b.number_digits, "0042");
  EXPECT_EQ(b.number, 42);
  EXPECT_EQ(b.account_offset, -12);
  EXPECT_EQ(b.net_amount, 12.5);
  EXPECT_EQ(b.net_text, "12.5");
  EXPECT_EQ(b.tax_rate, 7.5);
  EXPECT_FALSE(parse_booking_line("@@", b));
}

TEST(BookingLine, NumberTextsReadAsTheCLibraryReadsThem) {
  const char* const cases[] = {"0",     "100.00",          "-0.01",
                               "19.99", "123456789012345", "1234567890123456",
                               "0.1",   "2.675",           ".5",
                               "5.",    "-1234.5678",      "99999999999.99",
                               "1e3",   "-2.5E-2",         "0.000000000000001"};
  for (const char* text : cases) {
    double expected = 0;
    std::from_chars(text + (text[0] == '-' ? 1 : 0), text + std::strlen(text), expected);
    if (text[0] == '-') expected = -expected;
    EXPECT_EQ(number_text_value(text), expected) << text;
  }
  // Many amounts as VOQ writes them.
  std::mt19937_64 random(1994);
  for (int i = 0; i < 20000; ++i) {
    const long cents = static_cast<long>(random() % 2000000000) - 1000000000;
    const int places = static_cast<int>(random() % 5);
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(cents) / 100);
    EXPECT_EQ(number_text_value(text), std::strtod(text, nullptr)) << text;
  }
}

TEST_F(BookingFiles, LinesEndWithCrLfOrLfAndAtCtrlZ) {
  int stop = 0;
  long at = 0;
  EXPECT_EQ(lines_of("eins\r\nzwei\nletzte ohne Ende", stop, at),
            (std::vector<std::string>{"eins", "zwei", "letzte ohne Ende"}));
  EXPECT_EQ(stop, booking_end);
  EXPECT_EQ(lines_of("eins\r\n\r\nzwei\r\n\x1A"
                     "danach\r\n",
                     stop, at),
            (std::vector<std::string>{"eins", "", "zwei"}));
  EXPECT_EQ(lines_of("", stop, at), std::vector<std::string>{});
  EXPECT_EQ(stop, booking_end);
}

TEST_F(BookingFiles, ALineBeyond253CharactersIsRefusedNotSplit) {
  const std::string longest(253, 'x');
  int stop = 0;
  long at = 0;
  EXPECT_EQ(lines_of("a\r\n" + longest + "\r\nb\r\n", stop, at),
            (std::vector<std::string>{"a", longest, "b"}));
  EXPECT_EQ(lines_of("a\r\n" + longest + "y\r\nb\r\n", stop, at), std::vector<std::string>{"a"});
  EXPECT_EQ(stop, booking_line_too_long);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(lines_of("a\n" + std::string(5000, 'x'), stop, at), std::vector<std::string>{"a"});
  EXPECT_EQ(stop, booking_line_too_long);
  EXPECT_EQ(at, 2);
  // Lines across the pieces the file is read in.
  std::string many;
  for (int i = 0; i < 20000; ++i)
    many += "RE-" + std::to_string(i) + "@1@01.01.94@" + std::string(i % 200, '9') + "\r\n";
  const std::vector<std::string> lines = lines_of(many, stop, at);
  EXPECT_EQ(stop, booking_end);
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[19999], "RE-19999@1@01.01.94@" + std::string(19999 % 200, '9'));
  EXPECT_EQ(lines[12345], "RE-12345@1@01.01.94@" + std::string(12345 % 200, '9'));
}

// Passing over the lines whose number ends in another digit hands out, in
// order and with their line numbers, every line of the plain reading whose
// first token does not certainly end so, and stops where it stops: files of
// more than one read piece (lines across its end), lines that begin with
// '@', have none, end in CR or in a letter, a line too long, a Ctrl-Z.
TEST_F(BookingFiles, PassingOverOtherNumbersHandsOutTheRestAsPlainReading) {
  std::mt19937 random(5);
  auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  for (int round = 0; round < 12; ++round) {
    std::string bytes;
    while (bytes.size() < 600 * 1024) {
      std::string line;
      switch (below(12)) {
        case 0: line = "@@RE-" + std::to_string(below(100)) + "@1@01.01.95@1@1@x"; break;
        case 1: line = "RE-" + std::to_string(below(100)) + "a@1@01.01.95@1@1@x"; break;
        case 2: line = "RE-" + std::to_string(below(100)); break;
        case 3: line = ""; break;
        default: line = "RE-" + std::to_string(below(1000)) + "@" + std::string(below(60), 'x') + "@15@Text@";
      }
      bytes += line + (below(2) ? "\r\n" : "\n");
    }
    if (round % 3 == 1) bytes.insert(bytes.size() / 2, std::string(300, 'y'));
    if (round % 3 == 2) bytes.insert(bytes.size() * 2 / 3, "\x1A");
    const char digit = static_cast<char>('0' + below(10));

    // The plain reading: every line, and whether its token ends in another digit.
    struct read_line {
      long number;
      std::string text;
      bool other;
    };
    std::vector<read_line> all;
    booking_file f;
    int err = 0;
    const std::string p = write("B.DAT", bytes);
    ASSERT_EQ(open_booking_file(p, f, err), booking_ok);
    std::string_view line;
    int plain_result = booking_ok;
    while ((plain_result = read_booking_line(f, line, err)) == booking_ok) {
      const std::size_t at = line.find('@');
      const bool other = at != std::string_view::npos && at > 0 && line[at - 1] >= '0' && line[at - 1] <= '9' &&
                         line[at - 1] != digit;
      all.push_back({f.line_number, std::string(line), other});
    }
    const long plain_stop = f.line_number;
    close_booking_file(f);

    // The quick one hands out these lines in order, the others where it cannot tell.
    ASSERT_EQ(open_booking_file(p, f, err), booking_ok);
    std::size_t next = 0;
    long passed_over = 0;
    int quick_result = booking_ok;
    while ((quick_result = read_booking_line_ending_in(f, digit, line, err)) == booking_ok) {
      while (next < all.size() && all[next].number < f.line_number) {
        ASSERT_TRUE(all[next].other) << "line " << all[next].number << " passed over, round " << round;
        ++next;
        ++passed_over;
      }
      ASSERT_LT(next, all.size());
      ASSERT_EQ(all[next].number, f.line_number);
      ASSERT_EQ(std::string(line), all[next].text);
      ++next;
    }
    for (; next < all.size(); ++next) ASSERT_TRUE(all[next].other);
    EXPECT_EQ(quick_result, plain_result) << "round " << round;
    EXPECT_EQ(f.line_number, plain_stop) << "round " << round;
    EXPECT_EQ(plain_result, round % 3 == 1 ? booking_line_too_long : booking_end);
    EXPECT_GT(passed_over, 1000);
    close_booking_file(f);
  }
}

TEST_F(BookingFiles, TheSingleBookingFileGivesFifteenLines) {
  std::array<std::string, single_booking_lines> lines;
  int bad = 0, err = 0;
  std::string text;
  for (int i = 1; i <= 15; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
  text += "Zeile 16, nicht gelesen\r\n";
  ASSERT_EQ(read_single_booking_file(write("E.DAT", text), lines, bad, err), single_ok);
  EXPECT_EQ(lines[0], "Zeile 1");
  EXPECT_EQ(lines[14], "Zeile 15");

  struct refuse_case {
    std::string text;
    int result, bad_line;
  };
  const refuse_case cases[] = {
      {"1\r\n2\r\n3\r\n", single_too_few_lines, 4},
      {"", single_too_few_lines, 1},
      {"a\r\nb\r\n" + std::string(79, 'x') + "\r\n", single_line_too_long, 3},
  };
  for (const refuse_case& c : cases) {
    EXPECT_EQ(read_single_booking_file(write("E.DAT", c.text), lines, bad, err), c.result);
    EXPECT_EQ(bad, c.bad_line);
  }
  // 78 characters is the longest line; the fifteenth may lack its line end.
  text.clear();
  for (int i = 1; i <= 14; ++i) text += std::string(78, 'a') + "\n";
  text += "letzte";
  ASSERT_EQ(read_single_booking_file(write("E.DAT", text), lines, bad, err), single_ok);
  EXPECT_EQ(lines[13], std::string(78, 'a'));
  EXPECT_EQ(lines[14], "letzte");
  EXPECT_EQ(read_single_booking_file((dir_ / "FEHLT.DAT").string(), lines, bad, err), single_cannot_open);
}

}  // namespace
