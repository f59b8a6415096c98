// The three-button question box.
#include "dialogs/question_box.h"

#include "olbrix_fixture.h"

namespace {

// Answers ask_really2() with scripted keys and clicks and checks the result: 0 for the left
// button, 1 for the middle one, -1 for the right one or Esc. The arguments pick the question from
// message, the set of answer letters and the button that is current at first. The box is gone when
// the call returns, so the layout tests read a copy of the screen made by a flush hook, while
// other checks compare the screen before and after.
class Question : public OlbrixFixture {};

TEST_F(Question, KeysOfBothAnswerSets) {
  struct Case {
    int answers;
    // Counts the buttons from the left as 0, 1, 2, so starting on the right one takes 2 although
    // choosing it returns -1.
    int initial;
    std::vector<std::string> keys;
    int want;
  } cases[] = {
      {260, 1, {"N"}, 0},
      {260, 1, {"n"}, 0},
      {260, 0, {"J"}, 1},
      {260, 0, {"y"}, 1},
      {260, 1, {"A"}, -1},
      {260, 1, {"w"}, -1},
      {260, 1, {keyseq::esc}, -1},
      {260, 1, {"D", "Z", "b", keyseq::enter}, 1},    // not this set's letters: ignored
      {260, 0, {keyseq::left, keyseq::enter}, -1},    // left of the left button is the right one
      {260, 2, {keyseq::right, keyseq::enter}, 0},    // right of the right one is the left one
      {260, 0, {keyseq::right, keyseq::f2}, 1},
      {441, 1, {"d"}, 0},
      {441, 0, {"Z"}, 1},
      {441, 0, {"a"}, -1},
      {441, 0, {"N", "J", "W", keyseq::enter}, 0},
  };
  for (const auto& c : cases) {
    // A patterned background makes any cell the box fails to restore show up in the comparison
    // below.
    clear_screen_cells(0xB0, 0x17);
    const auto before = screen_cells;
    const int set_before = gr_mode;
    for (const auto& k : c.keys) keys(k);
    EXPECT_EQ(ask_really2(60, c.answers, c.initial, -1), c.want) << c.answers << " " << c.keys[0];
    // Letters outside the answer set must be used up as well, not just leave the box open.
    EXPECT_EQ(headless.script_pos, headless.script.size()) << c.keys[0];
    EXPECT_EQ(screen_cells, before);
    EXPECT_EQ(gr_mode, set_before);
    // No window may stay open, whichever way the box was answered.
    EXPECT_EQ(win_counter, 0);
  }
}

TEST_F(Question, LayoutOfTheBox) {
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] { during = screen_cells; });
  // Esc only ends the call; the copy made while the box was up is what counts.
  keys(keyseq::esc);
  // Starting on button 1 is what gives the middle button the double frame checked below.
  ask_really2(60, 260, 1, -1);
  platform_set_flush_hook(flush_screen);
  auto row = [&](int l, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(during[l * 80 + c + i].ch);
    return s;
  };
  EXPECT_EQ(row(12, 19, 18), "Programm beenden ?");
  EXPECT_EQ(during[15 * 80 + 23].ch, 'N');
  EXPECT_EQ(during[15 * 80 + 23].attr, 0x14);
  EXPECT_EQ(during[15 * 80 + 39].ch, 'J');
  EXPECT_EQ(during[15 * 80 + 52].ch, 'A');
  EXPECT_EQ(during[14 * 80 + 34].ch, 0xC9);  // the current (middle) button: double lines
  EXPECT_EQ(during[14 * 80 + 34].attr, 0x9F);
  EXPECT_EQ(during[14 * 80 + 19].ch, 0xDA);  // the others single
  EXPECT_EQ(during[11 * 80 + 17].ch, 0xC9);  // the box itself: double
}

TEST_F(Question, LongQuestionsTakeTwoLines) {
  // There is no @ in this question, so it breaks by length: 39 characters fill the first line and
  // the b's go to the second.
  std::string q = std::string(39, 'a') + std::string(10, 'b');
  message[500] = q;
  message[501] = "Erste Zeile der Frage@und hier die zweite Zeile";
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] { during = screen_cells; });
  auto row = [&](int l, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(during[l * 80 + c + i].ch);
    return s;
  };
  keys(keyseq::esc);
  ask_really2(500, 260, 1, -1);
  EXPECT_EQ(row(12, 20, 39), std::string(39, 'a'));
  EXPECT_EQ(row(13, 20, 10), std::string(10, 'b'));
  keys(keyseq::esc);
  ask_really2(501, 260, 1, -1);
  // The first part has 21 characters; reading 23 shows that blanks follow and the @ itself is not
  // drawn.
  EXPECT_EQ(row(12, 20, 23), "Erste Zeile der Frage  ");
  EXPECT_EQ(row(13, 20, 25), "und hier die zweite Zeile");
  platform_set_flush_hook(flush_screen);
}

// A detail line stands under the question's first line; the box and its
// buttons move one row down and take their clicks there.
TEST_F(Question, ADetailLineMakesTheBoxOneRowTaller) {
  message[501] = "Erste Zeile der Frage@und hier die zweite Zeile";
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] { during = screen_cells; });
  auto row = [&](int l, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(during[l * 80 + c + i].ch);
    return s;
  };
  const auto before = screen_cells;
  mouse_exist = 1;
  headless_push_mouse({40, 16, mouse_left, true, 0, false});
  headless_push_mouse({40, 16, mouse_left, false, 0, false});
  // Button 0 is current at first, so the answer 1 can only come from the click on the middle
  // button.
  EXPECT_EQ(ask_really2(501, 260, 0, -1, 105, "VOQ_LPT1 ist nicht gesetzt"), 1);
  mouse_exist = 0;
  platform_set_flush_hook(flush_screen);
  EXPECT_EQ(row(12, 20, 21), "Erste Zeile der Frage");
  EXPECT_EQ(row(13, 20, 26), "VOQ_LPT1 ist nicht gesetzt");
  // The part after the @ gives up row 13 to the detail line and moves to row 14.
  EXPECT_EQ(row(14, 20, 25), "und hier die zweite Zeile");
  EXPECT_EQ(during[16 * 80 + 39].ch, 'J');
  EXPECT_EQ(during[18 * 80 + 17].ch, 0xC8);  // the box's bottom left corner
  EXPECT_EQ(screen_cells, before);
}

TEST_F(Question, MouseClicksOnTheButtons) {
  mouse_exist = 1;
  struct Case {
    int column;
    // The three columns fall on the left, middle and right button in turn.
    int want;
  } cases[] = {{20, 0}, {40, 1}, {55, -1}};
  for (const auto& c : cases) {
    headless_push_mouse({c.column, 15, mouse_left, true, 0, false});
    headless_push_mouse({c.column, 15, mouse_left, false, 0, false});
    EXPECT_EQ(ask_really2(60, 260, 0, -1), c.want) << c.column;
  }
  // The right button answers like Esc even away from the buttons; with button 1 current, -1 cannot
  // be the current button's answer.
  headless_push_mouse({5, 5, mouse_right, true, 0, false});
  headless_push_mouse({5, 5, mouse_right, false, 0, false});
  EXPECT_EQ(ask_really2(60, 260, 1, -1), -1);
  mouse_exist = 0;
}

}  // namespace
