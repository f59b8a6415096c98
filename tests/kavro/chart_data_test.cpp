// Reading the chart data file and scaling its values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kavro/chart.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each read goes through a file in the test's own directory. The results land in globals such as
// headline1, max_bars and values, which outlive the read, so a test must read before it checks
// them.
class ChartData : public ::testing::Test {
 protected:
  int read(const std::string& content) {
    const std::string path = (dir_ / "chart.dat").string();
    // The temporary stream is closed at the end of this statement, so the content is written out
    // before read_chart_file opens the path. Binary mode keeps CR, LF and Ctrl-Z as given.
    std::ofstream(path, std::ios::binary) << content;
    return read_chart_file(path);
  }
  temp_dir tmp_{"chart_data"};
  // Initialised from tmp_, so it must stay declared after it.
  fs::path dir_ = tmp_.path();
};

// The last line gets its CR LF too; contents without a final line end have to be spelled out by
// hand.
std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST_F(ChartData, ReadsHeadlinesLabelsAndValues) {
  ASSERT_EQ(read(crlf({"Kopf\x01zeile\t1", "Ums\x84tze", "2", "Januar", "Februar", "12.5", "3", "-4.75"})),
            0);
  EXPECT_EQ(headline1, "Kopfzeile1");  // control characters removed
  EXPECT_EQ(headline2, "Ums\x84tze");
  EXPECT_EQ(max_bars, 2);
  EXPECT_EQ(bottom_line[0], "Januar");
  EXPECT_EQ(bottom_line[1], "Februar");
  EXPECT_EQ(values_readed, 3);  // values beyond the bars are read, not drawn
  EXPECT_FLOAT_EQ(values[0], 12.5f);
  EXPECT_FLOAT_EQ(values[2], -4.75f);
  EXPECT_EQ(text_values[0], "12,5%");
  EXPECT_EQ(text_values[1], "3%");
  EXPECT_EQ(text_values[2], "-4,75%");
}

TEST_F(ChartData, LineEndsAsDosTextModeReadsThem) {
  struct case_t {
    const char* what;
    std::string content;
    int values_read;
    float last;
    std::string last_text;
  };
  // The Ctrl-Z string is split because a hex escape takes every hex digit after it: \x1A99 would
  // be one escape, not Ctrl-Z and two nines.
  const std::vector<case_t> cases = {
      // The last value keeps its last digit even without a line end.
      {"no line end at the end", "K\r\nT\r\n1\r\nA\r\n1.5\r\n7.25", 2, 7.25f, "7,25%"},
      {"LF alone", "K\nT\n1\nA\n1.5\n8\n", 2, 8.0f, "8%"},
      {"Ctrl-Z ends the file",
       "K\r\nT\r\n1\r\nA\r\n5\r\n\x1A"
       "99\r\n",
       1, 5.0f, "5%"},
      {"empty value line is 0", "K\r\nT\r\n1\r\nA\r\n6\r\n\r\n", 2, 0.0f, "%"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(read(c.content), 0) << c.what;
    EXPECT_EQ(values_readed, c.values_read) << c.what;
    // A count of 0 would turn into a huge index here, so every case must hold at least one value.
    const auto k = static_cast<std::size_t>(values_readed - 1);
    EXPECT_FLOAT_EQ(values[k], c.last) << c.what;
    EXPECT_EQ(text_values[k], c.last_text) << c.what;
    EXPECT_EQ(headline1, "K") << c.what;
  }
}

// Four labels are announced and two given. What an earlier read left in the globals must not show
// through in the missing ones.
TEST_F(ChartData, FileThatEndsEarlyLeavesEmptyLabelsAndZeroValues) {
  ASSERT_EQ(read(crlf({"K", "T", "4", "Eins", "Zwei"})), 0);
  EXPECT_EQ(max_bars, 4);
  EXPECT_EQ(bottom_line[1], "Zwei");
  EXPECT_EQ(bottom_line[2], "");
  EXPECT_EQ(values_readed, 0);
  EXPECT_FLOAT_EQ(values[3], 0.0f);
}

TEST_F(ChartData, TakesEverythingUpToTheLimits) {
  // Longest lines accepted: 78 characters for the headlines, 8 for the count including leading
  // blanks, 18 for a label, 12 for a value. RefusesFilesBeyondTheTables goes one character further
  // in each.
  std::vector<std::string> lines = {std::string(78, 'K'), std::string(78, 'T'), "      40"};
  for (int i = 0; i < 40; ++i) lines.push_back(std::string(18, static_cast<char>('A' + i % 26)));
  for (int i = 0; i < 40; ++i) lines.push_back("-9999999.999");
  ASSERT_EQ(read(crlf(lines)), 0) << chart_refusal;
  EXPECT_EQ(max_bars, 40);
  EXPECT_EQ(values_readed, 40);
  EXPECT_EQ(bottom_line[39].size(), 18u);
  // A float would round 9999999.999 to 10000000, so the text has to come from the line itself,
  // with the point turned into a comma.
  EXPECT_EQ(text_values[39], "-9999999,999%");
}

TEST_F(ChartData, RefusesFilesBeyondTheTables) {
  struct case_t {
    const char* what;
    std::vector<std::string> lines;
    std::string reason;
  };
  const std::string m = "Datendatei: Anzahl der Balken mu\xE1 1 bis 40 sein !";
  std::vector<std::string> many = {"K", "T", "1", "A"};
  for (int i = 0; i < 41; ++i) many.push_back("1");
  const std::vector<case_t> cases = {
      {"long headline", {std::string(79, 'K'), "T", "1", "A"}, "Datendatei: Zeile 1 ist zu lang !"},
      {"long title", {"K", std::string(79, 'T'), "1", "A"}, "Datendatei: Zeile 2 ist zu lang !"},
      {"long count", {"K", "T", "000000001", "A"}, "Datendatei: Zeile 3 ist zu lang !"},
      {"long label", {"K", "T", "2", "A", std::string(19, 'B')}, "Datendatei: Zeile 5 ist zu lang !"},
      {"long value", {"K", "T", "1", "A", "1", "1234567.89012"}, "Datendatei: Zeile 6 ist zu lang !"},
      {"no bars", {"K", "T", "0"}, m},
      {"41 bars", {"K", "T", "41"}, m},
      {"negative count", {"K", "T", "-2"}, m},
      {"count not a number", {"K", "T", "vier"}, m},
      {"no count", {"K", "T"}, m},
      {"41 values", many, "Datendatei: mehr als 40 Werte !"},
      {"decimal comma", {"K", "T", "1", "A", "12,5"}, "Datendatei: Wert in Zeile 5 ist keine Zahl !"},
      {"exponent", {"K", "T", "1", "A", "1e5"}, "Datendatei: Wert in Zeile 5 ist keine Zahl !"},
      {"two points", {"K", "T", "1", "A", "1.2.3"}, "Datendatei: Wert in Zeile 5 ist keine Zahl !"},
      {"sign alone", {"K", "T", "1", "A", "-"}, "Datendatei: Wert in Zeile 5 ist keine Zahl !"},
      {"text", {"K", "T", "1", "A", "viel"}, "Datendatei: Wert in Zeile 5 ist keine Zahl !"},
      {"drawn value too large",
       {"K", "T", "2", "A", "B", "1", "10000000.1"},
       "Datendatei: Wert in Zeile 7 au\xE1"
       "erhalb von \xF1"
       "10.000.000 !"},
      {"drawn value too small",
       {"K", "T", "1", "A", "-10000001"},
       "Datendatei: Wert in Zeile 5 au\xE1"
       "erhalb von \xF1"
       "10.000.000 !"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(crlf(c.lines)), -2) << c.what;
    EXPECT_EQ(chart_refusal, c.reason) << c.what;
  }
  // A value that is not drawn may lie beyond the axis.
  EXPECT_EQ(read(crlf({"K", "T", "1", "A", "5", "99999999999"})), 0);
}

// The result -1 stands apart from -2, which means the file was opened but refused.
TEST_F(ChartData, MissingFileCannotBeOpened) {
  EXPECT_EQ(read_chart_file((dir_ / "fehlt.dat").string()), -1);
}

// The step is the smallest power of ten, from 1 up, that brings the largest drawn value to 10 or
// less; all drawn values are then divided by it. 100 gets step 10 and becomes 10, while 120 would
// still be 12, so it gets step 100 and becomes 1.2.
TEST(ChartScaling, StepOfTheAxisAndHeightsInSteps) {
  struct case_t {
    std::vector<float> in;
    long step;
    std::vector<float> out;
  };
  const std::vector<case_t> cases = {
      {{3, 7.5f, 9}, 1, {3, 7.5f, 9}},
      {{120, 80}, 100, {1.2f, 0.8f}},
      {{0, 0}, 1, {0, 0}},  // the maximum is at least 0.1
      {{10}, 1, {10}},
      {{10.5f}, 10, {1.05f}},
      {{100}, 10, {10}},
      {{1000, 250}, 100, {10, 2.5f}},
      {{12.5f, 2}, 10, {1.25f, 0.2f}},
      {{10000000}, 1000000, {10}},
      {{-5, 2}, 1, {-5, 2}},
  };
  for (const auto& c : cases) {
    max_bars = static_cast<int>(c.in.size());
    values.fill(0);
    // If it were counted, the case {10} would give step 10000 instead of 1.
    values[static_cast<std::size_t>(max_bars)] = 12345;  // beyond the bars: neither counted nor scaled
    for (std::size_t i = 0; i < c.in.size(); ++i) values[i] = c.in[i];
    EXPECT_EQ(scale_values(), c.step) << c.in[0];
    for (std::size_t i = 0; i < c.out.size(); ++i)
      EXPECT_FLOAT_EQ(values[i], c.out[i]) << c.in[0] << " #" << i;
    EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(max_bars)], 12345);
  }
}

}  // namespace
