// The error box, its index file, and the bottom-line alerts.
#include "olbrix_fixture.h"

namespace {

class Alerts : public OlbrixFixture {};

TEST(ErrorText, DisplayLines) {
  struct Case {
    std::string entry;
    bool title;
    std::vector<std::string> lines;
  } cases[] = {
      {"Nur eine Zeile", false, {"Nur eine Zeile"}},
      {"Titel]@Zweite Zeile", true, {"Titel", "", "Zweite Zeile"}},
      {"Eins@Zwei@Drei", false, {"Eins", "Zwei", "Drei"}},
      {"Sichtbar\x15\x15unsichtbar@auch nicht", false, {"Sichtbar"}},
      {"Eins@Zwei]", false, {"Eins", "Zwei]"}},  // only the first line can be a title
      {std::string(30, 'x') + std::string(20, '@'), false, {}},
  };
  for (const auto& c : cases) {
    bool title = false;
    const auto lines = error_display_lines(c.entry, title);
    if (c.lines.empty()) {
      EXPECT_EQ(lines.size(), 20u) << "at most 20 display lines";
      continue;
    }
    EXPECT_EQ(lines, c.lines) << c.entry;
    EXPECT_EQ(title, c.title) << c.entry;
  }
}

TEST_F(Alerts, TheBoxShowsTheTextNumberAndButtons) {
  clear_screen_cells(0xB0, 0x17);
  const auto before = screen_cells;
  // Error 20: a title line, an empty line and two text lines: n = 4.
  // w = 32 (14 -> 16, 30 -> 32, 31 is not above 32); x1 = (80-32-4)/2-3 = 19, x2 = 58;
  // y1 = (20-4-4)/2+2 = 8, y2 = 15.
  keys(keyseq::esc);
  // The screen as it was shown last: the box waiting for its key.
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] { during = screen_cells; });
  EXPECT_EQ(critical_error(20, -1), -1);
  platform_set_flush_hook(flush_screen);
  auto cell = [](int l, int c) { return during[l * 80 + c]; };
  auto row = [&](int l, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(cell(l, c + i).ch);
    return s;
  };
  EXPECT_EQ(cell(8, 19).ch, 0xC9);  // double frame
  EXPECT_EQ(cell(15, 58).ch, 0xBC);
  EXPECT_EQ(row(8, 20, 15), " Fehlermeldung ");
  EXPECT_EQ(row(9, 21, 14), "Speicher knapp");
  EXPECT_EQ(cell(9, 21).attr, 0x74);  // the title line
  EXPECT_EQ(row(10, 21, 5), "     ");
  EXPECT_EQ(row(11, 21, 8), "Es ist z");
  EXPECT_EQ(cell(11, 21).attr, 0x70);
  EXPECT_EQ(row(9, 53, 4), "[20]");  // ']' at x2 - 2
  EXPECT_EQ(row(13, 51, 2), "OK");    // OK at x2 - 7
  EXPECT_EQ(cell(13, 51).attr, 0x1F);  // focused: hot letter in the focus colour
  EXPECT_EQ(row(13, 42, 5), "     ");  // no Help button with help -1
  EXPECT_EQ(screen_cells, before);     // all given back
  EXPECT_EQ(win_counter, 0);
}

TEST_F(Alerts, KeysOfTheBox) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int help;
    int result;
    size_t viewers;  // help viewer runs
  } cases[] = {
      {"Enter on OK", {keyseq::enter}, 300, 0, 0},
      {"letter o", {"o"}, -1, 0, 0},
      {"Esc", {keyseq::esc}, -1, -1, 0},
      {"Tab to Help, Enter shows help and stays", {keyseq::tab, keyseq::enter, keyseq::esc}, 300, -1, 1},
      {"Tab without Help button does nothing", {keyseq::tab, keyseq::enter}, -1, 0, 0},
      {"h shows help", {"h", "O"}, 300, 0, 1},
      {"F1 shows help", {keyseq::f1, keyseq::esc}, 0, -1, 1},
      {"F8 looks behind and comes back", {keyseq::f8, "x", keyseq::enter}, -1, 0, 0},
      {"arrows move the box", {keyseq::left, keyseq::up, keyseq::enter}, -1, 0, 0},
  };
  for (const auto& c : cases) {
    headless.children.clear();
    for (const auto& k : c.keys) keys(k);
    const auto before = screen_cells;
    EXPECT_EQ(critical_error(21, c.help), c.result) << c.name;
    EXPECT_EQ(headless.children.size(), c.viewers) << c.name;
    EXPECT_EQ(screen_cells, before) << c.name;
    EXPECT_EQ(headless.script_pos, headless.script.size()) << c.name;
  }
  // Help number 0 and 1 show the general entry 477, others their own.
  headless.children.clear();
  keys("h");
  keys(keyseq::esc);
  critical_error(21, 1);
  ASSERT_EQ(headless.children.size(), 1u);
  EXPECT_EQ(headless.children[0][1], "477 1 0 0");
}

// Lines of the caller's own stand below the text after an empty line; the
// box grows to hold them, and a line longer than the box may be is cut.
TEST_F(Alerts, DetailLinesStandBelowTheText) {
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] { during = screen_cells; });
  keys(keyseq::esc);
  // Error 21 is one line; with three detail lines n = 5 and w = 66 + 2:
  // x1 = (80-68-4)/2-3 = 1, y1 = (20-5-4)/2+2 = 7.
  critical_error_detail(21, -1, {"lp: Drucker gibt es nicht", std::string(70, 'y'), "Ende"});
  platform_set_flush_hook(flush_screen);
  auto row = [&](int l, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(during[l * 80 + c + i].ch);
    return s;
  };
  EXPECT_EQ(during[7 * 80 + 1].ch, 0xC9);
  EXPECT_EQ(row(9, 3, 30), std::string(30, ' '));
  EXPECT_EQ(row(10, 3, 26), "lp: Drucker gibt es nicht ");
  EXPECT_EQ(row(11, 3, 67), std::string(66, 'y') + " ");
  EXPECT_EQ(row(12, 3, 4), "Ende");
}

TEST_F(Alerts, MovingTheBoxKeepsItOnTheScreen) {
  static std::array<Cell, 2000> last;
  platform_set_flush_hook([] { last = screen_cells; });
  // Error 21 is one short line: w = 15, x1 = 27, y1 = 9; eleven Ups hit the top.
  for (int i = 0; i < 12; ++i) keys(keyseq::up);
  for (int i = 0; i < 30; ++i) keys(keyseq::left);
  keys("o");
  critical_error(21, -1);
  platform_set_flush_hook(flush_screen);
  EXPECT_EQ(last[0].ch, 0xC9);  // the corner reached column 0, line 0 and stopped there
}

TEST_F(Alerts, TuneUnlessSilent) {
  struct Case {
    int number, help, bell;
    bool tune;
  } cases[] = {{21, -1, 1, true}, {-21, -1, 1, false}, {21, -2, 1, false}, {21, -1, 0, false}};
  for (const auto& c : cases) {
    make_bell = c.bell;
    headless.tones.clear();
    keys(keyseq::esc);
    critical_error(c.number, c.help);
    EXPECT_EQ(!headless.tones.empty(), c.tune) << c.number << " " << c.help;
    if (c.tune) {
      EXPECT_EQ(headless.tones[0].frequency, 1000);
    }
  }
}

TEST_F(Alerts, SilentErrorShowsItsNumber) {
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] { during = screen_cells; });
  keys(keyseq::esc);
  critical_error(-5, -1);
  platform_set_flush_hook(flush_screen);
  std::string all;
  for (const auto& c : during) all += static_cast<char>(c.ch);
  EXPECT_NE(all.find("[5]"), std::string::npos);
}

TEST_F(Alerts, TimedBoxCountsDownAndClosesItself) {
  system_defaults[20] = 1;
  make_bell = 0;  // no tune: the clock counts the box alone
  static std::vector<std::string> countdown;
  countdown.clear();
  platform_set_flush_hook([] {
    // The seconds left stand after the button text (" Weiter " at x2 - 14).
    std::string row;
    for (int c = 0; c < 80; ++c) row += static_cast<char>(screen_cells[11 * 80 + c].ch);
    const size_t at = row.find("Weiter");
    if (at == std::string::npos) return;
    std::string n = row.substr(at + 8, 2);
    if (n.back() == ' ') n.pop_back();
    if (countdown.empty() || countdown.back() != n) countdown.push_back(n);
  });
  const uint64_t start = clock_ms();
  EXPECT_EQ(critical_error(21, -1), -1);
  platform_set_flush_hook(flush_screen);
  EXPECT_EQ(clock_ms() - start, 10000u);
  const std::vector<std::string> want = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"};
  EXPECT_EQ(countdown, want);
  // A key closes it at once with its code.
  keys("x");
  EXPECT_EQ(critical_error(21, -1), 'x');
  system_defaults[20] = 0;
}

TEST_F(Alerts, TheIndexIsBuiltWhenMissing) {
  const auto index = dir_ / "MELDUNG" / "ERRORS.IDX";
  std::filesystem::remove(index);
  keys(keyseq::esc);
  critical_error(13, -1);
  const std::string idx = read_whole_file(index);
  const std::string errors = read_whole_file(dir_ / "MELDUNG" / "ERRORS.DTS");
  ASSERT_EQ(idx.size() % 13, 0u);
  EXPECT_EQ(idx.size() / 13, 401u);  // one record per line plus the final one
  EXPECT_EQ(idx.substr(0, 13), "0         @\r\n");
  const size_t second = errors.find('\n') + 1;
  EXPECT_EQ(std::atol(idx.substr(13, 10).c_str()), static_cast<long>(second));
  EXPECT_EQ(std::atol(idx.substr(idx.size() - 13, 10).c_str()), static_cast<long>(errors.size()));
}

TEST_F(Alerts, ANumberBeyondTheIndexShowsErrorOne) {
  static std::string seen;
  platform_set_flush_hook([] {
    std::string all;
    for (const auto& c : screen_cells) all += static_cast<char>(c.ch);
    if (all.find("[999]") != std::string::npos) seen = all;
  });
  keys(keyseq::esc);
  critical_error(999, -1);
  platform_set_flush_hook(flush_screen);
  EXPECT_NE(seen.find("Fehler 1 "), std::string::npos);
}

TEST_F(Alerts, WithoutTheErrorFileTheBottomLineSaysSo) {
  std::filesystem::remove(dir_ / "MELDUNG" / "ERRORS.DTS");
  static std::string bottom;
  platform_set_flush_hook([] {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(screen_cells[24 * 80 + c].ch);
    if (s.find("M16") != std::string::npos) bottom = s;
  });
  EXPECT_EQ(critical_error(13, -1), -1);
  platform_set_flush_hook(flush_screen);
  EXPECT_NE(bottom.find("  M16 "), std::string::npos);
  EXPECT_EQ(bottom[0], '*');
}

TEST_F(Alerts, BottomLineAlert) {
  clear_screen_cells('x', 7);
  // wait -1: the line stays.
  EXPECT_EQ(alertbox(97, 0, 18, -1, 1, 0), 0);
  EXPECT_EQ(at(24, 0), (Cell{'*', 0xC7}));
  EXPECT_EQ(text(24, 37, 7), "  M97 *");  // at column (80 - 3) / 2, 1-based
  EXPECT_EQ(at(24, 39).attr, 0x40);
  // wait 0: until a key; Esc gives -1 and the line comes back.
  clear_screen_cells('x', 7);
  keys(keyseq::esc);
  EXPECT_EQ(alertbox(97, 0, 18, 0, 1, 0), -1);
  EXPECT_EQ(at(24, 0).ch, 'x');
  keys("a");
  EXPECT_EQ(alertbox(97, 0, 18, 0, 1, 0), 0);
  // a timed alert takes its tenths of a second; style 4 fills in the text colour.
  const uint64_t start = clock_ms();
  static Cell filler;
  platform_set_flush_hook([] {
    if (screen_cells[24 * 80].ch == '*') filler = screen_cells[24 * 80];
  });
  alertbox(97, 2, 18, 15, 4, 1);
  platform_set_flush_hook(flush_screen);
  EXPECT_GE(clock_ms() - start, 1500u);
  EXPECT_EQ(filler.attr, 0x40);
  EXPECT_EQ(cursor_status, 1);
}

TEST_F(Alerts, TooLongAlertTextsShowMessageThree) {
  static std::string bottom;
  platform_set_flush_hook([] {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(screen_cells[24 * 80 + c].ch);
    if (s.find("M3 ") != std::string::npos) bottom = s;
  });
  keys("a");
  alertbox2(std::string(100, 'z'), 0, 18, 5, 1);
  platform_set_flush_hook(flush_screen);
  EXPECT_NE(bottom.find("M3"), std::string::npos);
  EXPECT_EQ(headless.script_pos, headless.script.size());  // it waited for the key
}

}  // namespace
