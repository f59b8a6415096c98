// The console routines of the small programs, on a pipe that pretends to be
// a terminal (to see the sequences and the screen shadow) or a plain file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"

namespace {

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test cases may run side by side: each gets a file of its own.
    std::string tmpl = ::testing::TempDir() + "console_test_XXXXXX";
    fd_ = ::mkstemp(tmpl.data());
    ASSERT_GE(fd_, 0);
    path_ = tmpl;
  }
  void TearDown() override {
    ::close(fd_);
    std::remove(path_.c_str());
  }
  std::string written() {
    std::string s;
    char buf[4096];
    ::lseek(fd_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
  }
  static std::string row_text(int row, int from, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(console_cell(row, from + i).ch);
    return s;
  }
  std::string path_;
  int fd_ = -1;
};

TEST_F(Console, AlertBoxIsCentredAndGivesBackWhatLayUnder) {
  console_init_on(fd_, true);
  gotoxy(1, 18);
  cputs(std::string(80, 'x'));  // a full row under the box, cursor wraps to the next
  gotoxy(1, 19);
  cputs("darunter");
  gotoxy(7, 3);

  const std::string text(50, 'M');
  alertbox(text, 0, 18, 0, 1);
  // A 50-character text: columns 15 to 69, rows 17 to 19; all as before afterwards.
  EXPECT_EQ(row_text(17, 0, 80), std::string(80, 'x'));
  EXPECT_EQ(row_text(18, 0, 8), "darunter");
  EXPECT_EQ(wherex(), 7);
  EXPECT_EQ(wherey(), 3);

  // The frame itself went to the terminal: double corners at the computed columns, red.
  const std::string out = written();
  EXPECT_NE(out.find("\033[18;16H\033[0;30;41m "), std::string::npos);  // cleared in black on red
  EXPECT_NE(out.find("\033[18;16H\xe2\x95\x94"), std::string::npos);          // ╔ at column 15
  EXPECT_NE(out.find("\033[20;70H\xe2\x95\x9d"), std::string::npos);               // ╝ at column 69
  EXPECT_NE(out.find("\033[19;19HM"), std::string::npos);  // text from left + 3
}

TEST_F(Console, MonochromeBoxIsBlackOnWhite) {
  console_init_on(fd_, true);
  color_on = 0;
  alertbox("Nicht genug Speicher", 0, 18, 0, 1);
  EXPECT_NE(written().find("\033[0;7m"), std::string::npos);
  color_on = 1;
}

TEST_F(Console, PlainOutputHasNoControlSequences) {
  console_init_on(fd_, false);
  textattr(0x1F);
  cputs("TUNDEX Vers. 1.0");
  textattr(7);
  line_feed();
  cputs("\nUng\x81ltiger Maskenname !\n\n");
  gotoxy(1, 4);
  cputs("Datensatz Nr.:       von ");
  alertbox("Nicht genug Speicher", 1, 18, 0, 1);
  const std::string out = written();
  EXPECT_EQ(out.find('\033'), std::string::npos) << out;
  EXPECT_NE(out.find("TUNDEX Vers. 1.0\n\nUngültiger Maskenname !\n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Nicht genug Speicher\n"), std::string::npos);
}

TEST_F(Console, ScrollingKeepsTheShadowInStep) {
  console_init_on(fd_, true);
  for (int i = 0; i < 30; ++i) cprintf("Zeile %d\n", i);
  // 30 lines on 25 rows: row 0 now holds line 6, the cursor is on the last row.
  EXPECT_EQ(row_text(0, 0, 7), "Zeile 6");
  EXPECT_EQ(row_text(23, 0, 8), "Zeile 29");
  EXPECT_EQ(wherey(), 25);
}

TEST_F(Console, FileArgumentsEndTheProgramOrGiveTheNamesAsSpelled) {
  const file_arguments_rules rules{"Aufruf: X <a> <b>", 2, 5, 6, 7};
  const std::string notice =
      "\nDieses Programm ist Bestandteil von VOQ.\n"
      "Es wird von VOQ aufgerufen und ist nicht f\xC3\xBCr den Einzelbetrieb bestimmt.\n\n";
  struct argument_case {
    std::vector<std::string> arguments;
    bool go_on;
    int exit_code;
    std::string output;
    std::array<std::string, 4> names;
  };
  const argument_case cases[] = {
      {{}, false, 5, "Aufruf: X <a> <b>\n", {}},
      {{"a.dat"}, false, 6, "\nZuwenig Parameter !\n\n\n", {}},
      {{"/?"}, false, 6, "\nZuwenig Parameter !\n\n\n", {}},  // too few comes first
      {{"a.dat", "b.dbf", "/?"}, false, 7, notice, {}},
      {{"a", "b", "c", "d", "/?"}, false, 7, notice, {}},  // anywhere, also after the fourth
      // The spelling stays, UTF-8 of a host name included.
      {{"kunden.msk", "M\xC3\xBCller.DAT", "c", "D", "e"},
       true,
       0,
       "",
       {"kunden.msk", "M\xC3\xBCller.DAT", "c", "D"}},
  };
  int k = 0;
  for (const argument_case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(k++));
    ASSERT_EQ(::ftruncate(fd_, 0), 0);
    ::lseek(fd_, 0, SEEK_SET);
    console_init_on(fd_, false);
    std::array<std::string, 4> names;
    int exit_code = 0;
    const bool go_on = read_file_arguments(c.arguments, rules, names, exit_code);
    EXPECT_EQ(go_on, c.go_on);
    EXPECT_EQ(exit_code, c.exit_code);
    EXPECT_EQ(written(), c.output);
    if (c.go_on) {
      EXPECT_EQ(names, c.names);
    }
  }
}

TEST_F(Console, FrameSets) {
  change_graphic(1);
  EXPECT_EQ(ws, 0xCD);
  EXPECT_EQ(elo, 0xC9);
  EXPECT_EQ(eru, 0xBC);
  change_graphic(7);  // anything else: single lines
  EXPECT_EQ(ws, 0xC4);
  EXPECT_EQ(ss, 0xB3);
  EXPECT_EQ(elu, 0xC0);
}

}  // namespace
