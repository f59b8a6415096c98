// Typed value entries: the checks and normal forms of every kind.
#include "dialogs/value_input.h"

#include "olbrix_fixture.h"

namespace {

// Types values into the entry functions for integers, real numbers, dates, times, yes/no and
// money, and checks the returned code and the text left behind. In the tables 0 mostly stands for
// accepted and -2 for refused. type_into() queues the characters and Enter before it calls the
// entry, which each test passes as a lambda holding that entry's own arguments. The stored text
// can differ from what the field shows, so the yes/no and money tests read the screen too.
class Values : public OlbrixFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the values set here are the ones in force when a test starts.
    OlbrixFixture::SetUp();
    actual_date = "14.12.93";
    message_wait = 1;
  }
  // Types `typed` into an emptied field (the first key clears it) and ends with Enter.
  template <typename Entry>
  int type_into(Entry entry, std::string& text, const std::string& typed) {
    // Each character goes in as a string of its own, because one string counts as one key.
    for (char c : typed) keys(std::string(1, c));
    keys(keyseq::enter);
    return entry(text);
  }
};

TEST_F(Values, Integers) {
  struct Case {
    std::string typed;
    int mode;
    // A lone * returns wildcard_integer instead of 0, and ? passes in mode 6 but not in mode 0.
    int want;
  } cases[] = {{"0", 0, 0},  {"00", 0, -2}, {"-", 0, -2},  {"-0", 0, -2}, {"65536", 0, 0},
               {"*", 0, wildcard_integer}, {"1*", 0, 0}, {"?", 6, 0}, {"?", 0, -2}, {"", 0, 0}};
  for (const auto& c : cases) {
    std::string text = "5";
    auto entry = [&](std::string& t) { return get_int2(5, 10, t, 8, 1, 7, -1, c.mode, 8, -1); };
    // With nothing typed, Enter would be the first key and the old 5 would stay in the field.
    if (c.typed.empty()) keys("\x19");  // Ctrl+Y: empty
    EXPECT_EQ(type_into(entry, text, c.typed), c.want) << "'" << c.typed << "' mode " << c.mode;
  }
}

TEST_F(Values, RealNumbersWithTheComma) {
  struct Case {
    std::string typed;
    int want;
    // Accepted numbers come back with a point and at least one decimal: "5" becomes "5.0" and ",5"
    // becomes "0.5".
    std::string text;
  } cases[] = {{"5", 0, "5.0"}, {",5", 0, "0.5"}, {",", 0, "0.0"}, {"1,2,3", -2, "1,2,3"}, {"-1,2,3", 0, "-1.2,3"},
               {"12,50", 0, "12.50"}};
  for (const auto& c : cases) {
    std::string text;
    auto entry = [&](std::string& t) { return get_real(5, 10, t, 10, 1, 7, -1, 0, 10, -1); };
    EXPECT_EQ(type_into(entry, text, c.typed), c.want) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
  }
}

TEST_F(Values, Dates) {
  struct Case {
    std::string typed;
    int want;
    // Missing parts are filled in: "1.2." gets leading zeros and the year 93 of actual_date,
    // giving "01.02.93". Slashes become points, and a refused date stays as typed.
    std::string text;
  } cases[] = {{"1.2", -2, "1.2"},        {"1.2.", 0, "01.02.93"},   {"01.02.9", 0, "01.02.93"},
               {"3.4.05", -2, "3.4.05"},  {"31.12.93", 0, "31.12.93"}, {"32.01.93", -2, "32.01.93"},
               {"1/2/94", 0, "01.02.94"}, {"13.13.93", -2, "13.13.93"}};
  for (const auto& c : cases) {
    std::string text;
    auto entry = [&](std::string& t) { return get_date(5, 10, t, 8, 1, 7, -1, 0, 8, -1); };
    EXPECT_EQ(type_into(entry, text, c.typed), c.want) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
  }
}

TEST_F(Values, Times) {
  struct Case {
    std::string typed;
    int want;
    std::string text;
  } cases[] = {{"9.30", 0, "09.30"}, {"0.15", -2, "0.15"}, {"23.60", 0, "23.60"}, {"24.00", -2, "24.00"}};
  for (const auto& c : cases) {
    std::string text;
    auto entry = [&](std::string& t) { return get_time(5, 10, t, 5, 1, 7, -1, 0, 5, -1); };
    EXPECT_EQ(type_into(entry, text, c.typed), c.want) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
  }
  // A stored 12:30 that the user leaves as it is stays 12:30.
  std::string kept = "12:30";
  // Enter as the only key leaves the stored text alone, so its colon survives, whereas typed times
  // here use a point.
  keys(keyseq::enter);
  EXPECT_EQ(get_time(5, 10, kept, 5, 1, 7, -1, 0, 5, -1), 0);
  EXPECT_EQ(kept, "12:30");
}

TEST_F(Values, YesNo) {
  struct Case {
    int width;
    std::string typed;
    int want;
    std::string text;
    // What is stored is "1" or "0", what is shown depends on the width: "ja" in four columns, just
    // "j" in one. Empty means the screen is not checked.
    std::string shown;
  } cases[] = {{4, "J", 0, "1", "ja"}, {4, "x", -2, "0", ""}, {1, "j", 0, "1", "j"},
               {1, "y", -2, "0", ""}, {4, "nein", 0, "0", "nein"}};
  for (const auto& c : cases) {
    std::string text;
    // Blanked so that a word left by the previous case cannot satisfy the screen check.
    clear_screen_cells(' ', 7);
    auto entry = [&](std::string& t) { return get_bool(5, 10, t, c.width, 7, -1, 0, 4, -1); };
    EXPECT_EQ(type_into(entry, text, c.typed), c.want) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
    if (!c.shown.empty()) {
      // The qualified name is needed because the local string text hides the fixture's function.
      EXPECT_EQ(OlbrixFixture::text(5, 10, static_cast<int>(c.shown.size())), c.shown);
    }
  }
  // A stored 1 is offered as "ja".
  std::string stored = "1";
  keys(keyseq::enter);
  EXPECT_EQ(get_bool(5, 10, stored, 4, 7, -1, 0, 4, -1), 0);
  EXPECT_EQ(stored, "1");
  EXPECT_EQ(text(5, 10, 2), "ja");
}

TEST_F(Values, Money) {
  struct Case {
    std::string typed;
    int want;
    std::string text;
    // Whole amounts are stored with one zero but shown with a dash: "12" gives "12.0" and "12,-".
    // In "12a" the letter is refused while typing, so 12 remains.
    std::string shown;
  } cases[] = {{"12", 0, "12.0", "12,-"}, {"12,5", 0, "12.50", "12,50"}, {"12,0", 0, "12.0", "12,-"},
               {"-12", 0, "-12.0", "-12,-"}, {"12a", 0, "12.0", "12,-"}};
  for (const auto& c : cases) {
    std::string text;
    clear_screen_cells(' ', 7);
    auto entry = [&](std::string& t) { return get_money(5, 10, t, 10, 1, 7, -1, 0, 10, -1); };
    EXPECT_EQ(type_into(entry, text, c.typed), c.want) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
    EXPECT_EQ(OlbrixFixture::text(5, 10, static_cast<int>(c.shown.size())), c.shown) << c.typed;
  }
  // A stored 12.00 is offered for editing as 12,-.
  std::string stored = "12.00";
  // Converts in place from the stored point to the form offered for editing; cents other than 00
  // are kept, as in "12,50".
  convert_money_string(stored);
  EXPECT_EQ(stored, "12,-");
  stored = "12.50";
  convert_money_string(stored);
  EXPECT_EQ(stored, "12,50");
}

}  // namespace
