// The menu option file and the menu dialogue.
#include "dialogs/dialogs_hooks.h"
#include "olbrix_fixture.h"

namespace {

class Menus : public OlbrixFixture {
 protected:
  // Runs the menus on scripted keys; checks every key was used.
  int run(const std::vector<std::string>& ks) {
    for (const auto& k : ks) keys(k);
    const int r = pd_manager(0, 0, 0);
    EXPECT_EQ(headless.script_pos, headless.script.size()) << "keys left over or missing";
    return r;
  }
};

TEST_F(Menus, TheOptionFileBecomesTheMenuTable) {
  EXPECT_EQ(pulldown[0].title, " System ");
  EXPECT_EQ(menu_option_count(0), 7);
  EXPECT_EQ(pulldown[0].option_text[3], " Systeminfo ");
  EXPECT_EQ(pulldown[0].option_hot[3], 2);
  EXPECT_EQ(pulldown[0].not_available[5], 1);
  EXPECT_EQ(pulldown[0].password[6], 1);
  // "Angebot" in menu 1 is left out; the options after it move up.
  EXPECT_EQ(pulldown[1].option_text[1], " Anlegen ");
  EXPECT_EQ(menu_option_count(1), 4);
  // Menu 3 option 0 is emptied by the program: the menu has no options left.
  EXPECT_EQ(menu_option_count(3), 0);
  EXPECT_EQ(pulldown[2].title, " Drei ");
}

TEST_F(Menus, MissingOptionFileStopsTheProgram) {
  std::filesystem::remove(dir_ / "MELDUNG" / "pdoptobx.dts");
  EXPECT_EXIT(read_options(), ::testing::ExitedWithCode(5), "");
}

TEST_F(Menus, ChoicesByKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int want;
  } cases[] = {
      {"Enter opens, Down Down Enter", {keyseq::enter, keyseq::down, keyseq::down, keyseq::enter}, 2},
      {"Up wraps to the last", {keyseq::enter, keyseq::right, keyseq::home, keyseq::up, keyseq::enter}, 103},
      {"Right goes to menu 1", {keyseq::enter, keyseq::right, keyseq::enter}, 100},
      {"Right on the last menu wraps", {keyseq::enter, keyseq::right, keyseq::right, keyseq::enter}, 0},
      {"hot letter of a title opens it", {"f", keyseq::end, keyseq::enter}, 103},
      {"hot letter of an option chooses it", {keyseq::enter, keyseq::right, "l"}, 102},
      {"hot letter in upper case", {keyseq::enter, keyseq::left, "N"}, 101},
      {"F2 opens and chooses", {keyseq::f2, keyseq::home, keyseq::f2}, 0},
      {"Esc on the bar", {keyseq::esc}, -1},
      {"Esc in the pull-down", {keyseq::enter, keyseq::esc}, -1},
      {"End on the bar", {keyseq::end, keyseq::enter, keyseq::home, keyseq::down, keyseq::enter}, 101},
      // A key that is neither a menu key nor a letter goes to the keys that work
      // everywhere (Alt+M: the system information) and the pull-down stays open,
      // where a pop-up closes.
      {"Alt+M in the pull-down", {keyseq::enter, "\x1bm", "x", keyseq::down, keyseq::enter}, 1},
  };
  for (const auto& c : cases) {
    pd_count = 0;
    last_pd_count = 0;
    for (auto& m : pulldown) m.current_option = 0;
    EXPECT_EQ(run(c.keys), c.want) << c.name;
  }
}

TEST_F(Menus, EscOnTheBarMarksIt) {
  EXPECT_EQ(run({keyseq::esc}), -1);
  EXPECT_EQ(last_pd_count, 255);
}

TEST_F(Menus, ThePullDownReopensWhereTheUserLeftIt) {
  EXPECT_EQ(run({keyseq::enter, keyseq::right, keyseq::down, keyseq::enter}), 101);
  EXPECT_EQ(last_menue_headline, " Formulare");
  EXPECT_EQ(last_menue_option, " Anlegen");
  EXPECT_EQ(last_menue_option_number, 1);
  EXPECT_EQ(last_function_number, 1);
  last_pd_count = 157;  // set by the main loop after a function
  EXPECT_EQ(run({keyseq::enter}), 101);
}

TEST_F(Menus, NotAvailableOptionsShowTheErrorAndStay) {
  // 'g' picks "Gesperrt": error 350 takes a key, then Esc leaves the pull-down.
  EXPECT_EQ(run({keyseq::enter, "g", keyseq::esc, keyseq::esc}), -1);
  EXPECT_EQ(run({keyseq::enter, keyseq::end, keyseq::up, keyseq::enter, keyseq::esc, keyseq::esc}), -1);
}

TEST_F(Menus, PasswordOptionsAskFirst) {
  static int asked;
  static int answer;
  asked = 0;
  dialogs_hooks.ask_protect_password = [](int message_number) {
    ++asked;
    EXPECT_EQ(message_number, 251);
    return answer;
  };
  answer = -1;
  EXPECT_EQ(run({keyseq::enter, keyseq::end, keyseq::enter, keyseq::esc}), -1);
  answer = 0;
  EXPECT_EQ(run({keyseq::enter, keyseq::end, keyseq::enter}), 6);
  EXPECT_EQ(asked, 2);
  dialogs_hooks.ask_protect_password = nullptr;
}

TEST_F(Menus, TheDrawnMenu) {
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] { during = screen_cells; });
  run({keyseq::enter, keyseq::esc});
  platform_set_flush_hook(flush_screen);
  auto row = [&](int l, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(during[l * 80 + c + i].ch);
    return s;
  };
  // Bar: titles from column bar + 4 (1-based), their last character left out.
  EXPECT_EQ(row(0, 4, 7), " System");
  EXPECT_EQ(during[4].attr, 0x07);  // the open menu's title is highlighted
  EXPECT_EQ(row(0, 14, 10), " Formulare");
  EXPECT_EQ(during[15].attr, 0x74);  // hot letter of the other title
  EXPECT_EQ(during[16].attr, 0x70);
  // Pull-down: frame from bar column + 2, options from bar column + 3 on lines 2...
  EXPECT_EQ(during[1 * 80 + 3].ch, 0xDA);
  EXPECT_EQ(row(2, 4, 13), " Programminfo");
  EXPECT_EQ(during[2 * 80 + 4].attr, 0x07);  // the current option highlighted
  EXPECT_EQ(during[7 * 80 + 5].attr, 0x73);  // not available: dimmed
  EXPECT_EQ(during[3 * 80 + 5].attr, 0x74);  // hot letter of an available option
}

TEST_F(Menus, MouseOnTheBarAndInThePullDown) {
  mouse_exist = 1;
  auto click = [](int column, int line, int button) {
    headless_push_mouse({column, line, button, true, 0, false});
    headless_push_mouse({column, line, button, false, 0, false});
  };
  click(16, 0, mouse_left);  // the title "Formulare"
  click(16, 4, mouse_left);  // option 2 of menu 1 (line 2 + 2, from column 14)
  EXPECT_EQ(pd_manager(0, 0, 0), 102);
  click(5, 0, mouse_left);   // "System"
  click(15, 0, mouse_left);  // another title while a pull-down is open
  click(16, 2, mouse_left);
  EXPECT_EQ(pd_manager(0, 0, 0), 100);
  click(40, 10, mouse_right);  // right button on the bar: Esc
  EXPECT_EQ(pd_manager(0, 0, 0), -1);
  mouse_exist = 0;
}

}  // namespace
