/*
 * Checks the reader that takes one entry and its comment at a time from a configuration file. Each
 * case writes raw bytes to a file, and read_all calls read_config_file_entry until it no longer
 * returns 1, pairing every entry with the global last_config_comment. That global is overwritten
 * by the next call, so it has to be picked up straight after each read. The cases cover line ends,
 * comment lines, and the separate limits for the line, the comment and the caller's entry.
 */
#include "common/config_entries.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // entry, comment

class ConfigEntriesTest : public ::testing::Test {
 protected:

  // Writes `bytes` to a file and reads every entry until -1.
  Entries read_all(const std::string& bytes, std::size_t capacity = 1000) {
    const fs::path path = dir_ / "test.cnf";
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // fopen reads them.
    std::ofstream(path, std::ios::binary) << bytes;
    FILE* f = std::fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr);
    Entries entries;
    // ASSERT_NE cannot be used here since it returns without a value, and this function returns
    // the entries.
    if (f == nullptr) return entries;
    std::string entry = "stale";
    while (read_config_file_entry(f, entry, capacity) == 1) {
      entries.emplace_back(entry, last_config_comment);
      // Both strings are spoiled before each further call, so a read that forgets to set one of
      // them shows up as "stale" in the result.
      entry = "stale";
      last_config_comment = "stale";
    }
    EXPECT_EQ(entry, "");  // -1 leaves both empty
    EXPECT_EQ(last_config_comment, "");
    std::fclose(f);
    return entries;
  }

  temp_dir tmp_{"config_entries"};

  fs::path dir_ = tmp_.path();
};

TEST_F(ConfigEntriesTest, LineRules) {
  struct Case {
    const char* what;
    std::string bytes;
    Entries expected;
  };
  // An empty line counts as an entry, but a line that begins with ';' is passed over without
  // returning. Ctrl-Z ends the file only in the last case where it stands alone; between other
  // characters it belongs to the entry.
  const std::vector<Case> cases = {
      {"entry and comment", "WORT;Beschreibung\r\n", {{"WORT", "Beschreibung"}}},
      {"comment line skipped", "; Kopf\r\nZWEI\r\n", {{"ZWEI", ""}}},
      {"empty line is an entry", "A\r\n\r\nB\r\n", {{"A", ""}, {"", ""}, {"B", ""}}},
      {"blank before ';' kept", "WORT ;x\r\n", {{"WORT ", "x"}}},
      {"everything after the first ';' is comment", "a;b;c\r\n", {{"a", "b;c"}}},
      {"comment not carried over", "A;c\r\n;skip\r\nB\r\n", {{"A", "c"}, {"B", ""}}},
      {"LF only, last line without LF", "EINS;k1\nZWEI", {{"EINS", "k1"}, {"ZWEI", ""}}},
      {"last line without LF after CR", "EINS\r", {{"EINS", ""}}},
      {"DOS end-of-file mark", "A\r\n\x1A", {{"A", ""}}},
      {"Ctrl-Z inside a line is a glyph",
       "A\x1A"
       "B\r\n",
       {{"A\x1A"
         "B",
         ""}}},
      {"empty file", "", {}},
      {"only comments", ";x\r\n;y", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all(c.bytes), c.expected) << c.what;
}

// A line longer than one read goes on as if a new line began: 1500 characters arrive as 999 and
// 501. The rest is judged by the normal line rules, which is why its first character matters.
TEST_F(ConfigEntriesTest, LongLinesAreSplitAfter999Characters) {
  const std::string x1500(1500, 'x');
  EXPECT_EQ(read_all(x1500 + "\r\nB\r\n"),
            (Entries{{std::string(999, 'x'), ""}, {std::string(501, 'x'), ""}, {"B", ""}}));

  // The CR of a CR LF does not count: a 998-character line is one read.
  const std::string x998(998, 'x');
  EXPECT_EQ(read_all(x998 + "\r\nB\r\n"), (Entries{{x998, ""}, {"B", ""}}));

  // 999 characters fill the read; the line end left over is read as an
  // empty line, as with the DOS reader.
  const std::string x999(999, 'x');
  EXPECT_EQ(read_all(x999 + "\r\nB\r\n"), (Entries{{x999, ""}, {"", ""}, {"B", ""}}));

  // A remainder that starts with ';' is a comment line.
  EXPECT_EQ(read_all(x999 + ";rest\r\nB\r\n"), (Entries{{x999, ""}, {"B", ""}}));
}

TEST_F(ConfigEntriesTest, CommentIsCutAt99Characters) {
  const std::string long_comment(150, 'k');
  EXPECT_EQ(read_all("A;" + long_comment + "\r\n"), (Entries{{"A", std::string(99, 'k')}}));
}

// The capacity counts a terminating zero, so 5 leaves room for "ABCD". The line is split at ';'
// before the cut, so the comment survives. Capacities 1 and 0 both give an empty entry, yet the
// line is consumed and the read succeeds.
TEST_F(ConfigEntriesTest, EntryIsCutToTheCallersCapacity) {
  EXPECT_EQ(read_all("ABCDEFG;c\r\nXY\r\n", 5), (Entries{{"ABCD", "c"}, {"XY", ""}}));
  EXPECT_EQ(read_all("ABC\r\n", 1), (Entries{{"", ""}}));
  EXPECT_EQ(read_all("ABC\r\n", 0), (Entries{{"", ""}}));
  // The cut does not change how the file is read: the 1500 characters still take two reads, 999
  // and 501, each shortened to 79. What was cut off does not come back as a further entry.
  EXPECT_EQ(read_all(std::string(1500, 'x'), 80),
            (Entries{{std::string(79, 'x'), ""}, {std::string(79, 'x'), ""}}));
}

TEST(ConfigEntries, NoFileIsTheEnd) {
  std::string entry = "x";
  last_config_comment = "y";
  // A null file gives the same result as the end of a file, -1 with both strings emptied, so a
  // caller's loop ends without a special case.
  EXPECT_EQ(read_config_file_entry(nullptr, entry), -1);
  EXPECT_EQ(entry, "");
  EXPECT_EQ(last_config_comment, "");
}

}  // namespace
