// The field editor, key by key.
#include "dialogs/field_input.h"

#include "olbrix_fixture.h"

namespace {

// Drives input() with scripted keys and mouse events, then checks the code it returns, the text it
// leaves and the cells it draws. Tests queue their input first, because the call runs a whole
// entry and comes back only when a key or click ends it. Most go through edit(), which also
// demands that the script is used up exactly. Tests that look at the screen or the mouse call
// input() directly, some with a flush hook that copies the screen while the entry is still open.
class FieldInput : public OlbrixFixture {
 protected:
  // Runs one entry on scripted keys; each string is one key.
  int edit(std::string& text, const std::vector<std::string>& ks, int width = 10, int capacity = 20, int mode = 0,
           int field = -1, int type = 1) {
    for (const auto& k : ks) keys(k);
    const int r = input(5, 10, 0x70, width, text, 0, mode, capacity, field, type, 0);
    // A position short of the script's size means the entry ended before its last key, even if the
    // returned code happens to match.
    EXPECT_EQ(headless.script_pos, headless.script.size()) << "keys left over or missing";
    return r;
  }
};

TEST_F(FieldInput, HowAnEntryEnds) {
  struct Case {
    const char* name;
    // Alt+A is written as two adjacent literals because a hex escape takes every hex digit that
    // follows: joined up, the a would become part of the number. The same holds for d and e
    // further down.
    std::string key;
    // mode and field decide which keys may end the entry and with what code: Tab gives -2000 by
    // default but 9 in field 991, and F2 gives -7000 in mode 5 but 0 in field 999 with mode 0.
    int mode, field, want;
  } cases[] = {
      {"Enter", keyseq::enter, 0, -1, 0},
      {"Esc", keyseq::esc, 0, -1, -1},
      {"Up", keyseq::up, 0, -1, -1000},
      {"Shift+Tab", keyseq::shift_tab, 0, -1, -1000},
      {"Down", keyseq::down, 0, -1, -2000},
      {"Tab", keyseq::tab, 0, -1, -2000},
      {"Tab in field 991", keyseq::tab, 0, 991, 9},
      {"Shift+Up in mode 999", "\x1b[1;2A", 999, -1, -1001},
      {"Shift+Down in mode 999", "\x1b[1;2B", 999, -1, -2001},
      {"PgUp in mode 11", "\x1b[5~", 11, -1, -3000},
      {"PgDn in mode 11", "\x1b[6~", 11, -1, -4000},
      {"Ctrl+Home in mode 5", "\x1b[1;5H", 5, -1, -5000},
      {"Ctrl+End in mode 10", "\x1b[1;5F", 10, -1, -6000},
      {"F2 in mode 5", keyseq::f2, 5, -1, -7000},
      {"F3 in mode 5", "\x1bOR", 5, -1, -8000},
      {"F10 in mode 5", "\x1b[21~", 5, -1, -15000},
      {"F2 accepts in field 999 below mode 5", keyseq::f2, 0, 999, 0},
      {"Ctrl+F10 in mode 999", "\x1b[21;5~", 999, -1, -16000},
      {"Alt+F5 in mode 999", "\x1b[15;3~", 999, -1, -17000},
      {"Alt+I in a name field", "\x1bi", 0, -1001, -5888},
      {"Alt+O in a name field", "\x1bo", 0, -1001, -6144},
      {"Alt+A in a name field", "\x1b" "a", 0, -1001, -7680},
      {"Alt+S in a name field", "\x1bs", 0, -1001, -7936},
  };
  for (const auto& c : cases) {
    std::string text = "abc";
    EXPECT_EQ(edit(text, {c.key}, 10, 20, c.mode, c.field), c.want) << c.name;
  }
  // Keys whose condition fails are ignored (or ring): the entry goes on to Enter.
  for (const std::string& k : {std::string("\x1b[5~"), std::string("\x1b[1;5H"), std::string("\x1b[1;2A"),
                               std::string(keyseq::f2), std::string("\x1b[21;5~")}) {
    std::string text = "abc";
    // The result 0 must come from the Enter, and the unchanged text shows that the ignored key
    // neither typed anything nor cleared the field.
    EXPECT_EQ(edit(text, {k, keyseq::enter}), 0);
    EXPECT_EQ(text, "abc");
  }
}

TEST_F(FieldInput, EditingKeys) {
  struct Case {
    const char* name;
    std::string start;
    std::vector<std::string> keys;
    // Whether the old text survives depends on the first key: n, e, u typed at once replace "alt",
    // while Right first keeps it, so X overwrites index 1 and gives "aXt".
    std::string want;
  } cases[] = {
      {"first key replaces the text", "alt", {"n", "e", "u"}, "neu"},
      {"a move first keeps it (overwrite)", "alt", {keyseq::right, "X"}, "aXt"},
      {"End then typing appends", "alt", {keyseq::end, "e"}, "alte"},
      {"Ins switches to insert", "alt", {"\x1b[2~", keyseq::right, "X"}, "aXlt"},
      {"Backspace", "abc", {keyseq::end, "\x7f"}, "ab"},
      {"Backspace at the start rings", "abc", {keyseq::home, "\x7f"}, "abc"},
      {"Del", "abc", {keyseq::home, "\x1b[3~"}, "bc"},
      {"Del at the end rings", "abc", {keyseq::end, "\x1b[3~"}, "abc"},
      {"Ctrl+Y empties", "abc", {"\x19"}, ""},
      {"Alt+R gives the text back", "abc", {"x", "y", "\x1br"}, "abc"},
      {"Alt+D today's date", "abc", {"\x1b" "d"}, "09.11.93"},
      {"typed '.' in a real field becomes ','", "", {"1", ".", "5"}, "1,5"},
  };
  // Alt+D inserts this date, so it is fixed here to give a known result.
  actual_date = "09.11.93";
  for (const auto& c : cases) {
    std::string text = c.start;
    std::vector<std::string> ks = c.keys;
    ks.push_back(keyseq::enter);
    // The case's name picks the field type: only a name containing "real" gets type_real, so
    // rewording a name can change what is tested.
    const int type = std::string(c.name).find("real") != std::string::npos ? type_real : type_text;
    EXPECT_EQ(edit(text, ks, 10, 20, 0, -1, type), 0) << c.name;
    EXPECT_EQ(text, c.want) << c.name;
  }
  // Esc always leaves the text as it was.
  std::string text = "abc";
  EXPECT_EQ(edit(text, {"x", "y", keyseq::esc}), -1);
  EXPECT_EQ(text, "abc");
}

TEST_F(FieldInput, CapacityAndInsertMode) {
  // Zero starts the entry in insert mode, where X at the front pushes the other characters right
  // and the trailing blank drops out.
  global_overwrite = 0;
  std::string full = "abcd ";  // full, ending in a blank: the blank makes room
  EXPECT_EQ(edit(full, {keyseq::home, "X", keyseq::enter}, 10, 5), 0);
  EXPECT_EQ(full, "Xabcd");
  std::string solid = "abcde";  // full, no blank at the end: refused
  // Cleared so that a tone found below can only come from this refused insertion.
  headless.tones.clear();
  EXPECT_EQ(edit(solid, {keyseq::home, "X", keyseq::enter}, 10, 5), 0);
  EXPECT_EQ(solid, "abcde");
  EXPECT_FALSE(headless.tones.empty());
  global_overwrite = 1;
  std::string text;
  // With a capacity of 3 the fourth digit finds no room, and the first three stay.
  EXPECT_EQ(edit(text, {"1", "2", "3", "4", keyseq::enter}, 10, 3), 0);
  EXPECT_EQ(text, "123");
}

TEST_F(FieldInput, LongTextsScrollWithTheMarker) {
  // Static, so the hook's lambda can reach it without a capture. It keeps the latest flush, which
  // here is the scrolled view.
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] {
    during = screen_cells;
    flush_screen();
  });
  std::string text(30, 'x');
  // Marks the character that must stand first in the field once End has scrolled by 20.
  text[20] = 'Y';
  keys(keyseq::end);
  keys(keyseq::enter);
  input(5, 10, 0x70, 10, text, 0, 0, 80, -1, 1, 0);
  platform_set_flush_hook(flush_screen);
  // End: view offset 20, cursor on the blank last cell; » in the marker cell.
  EXPECT_EQ(during[5 * 80 + 10].ch, 'Y');
  // The end position 30 lies in column 10 + 30 - 20 = 20, and the marker takes the column after
  // it.
  EXPECT_EQ(during[5 * 80 + 20].ch, ' ');
  EXPECT_EQ(during[5 * 80 + 21].ch, 0xAF);
  EXPECT_EQ(headless.cursor_column, 20);
  // On return the text is shown from its start again.
  EXPECT_EQ(at(5, 10).ch, 'x');
  EXPECT_EQ(at(5, 21).ch, 0xAF);
}

TEST_F(FieldInput, RefusedCharactersExplainTheTypeOnTheFourth) {
  struct Case {
    int type;
    const char* errors_text;
  } cases[] = {{type_integer, "Fehler 117"}, {type_real, "Fehler 118"}, {type_date, "Fehler 120"}, {type_money, "Fehler 121"}};
  for (const auto& c : cases) {
    static std::string seen;
    // The static string outlives each case, so an earlier explanation would otherwise pass for
    // this one.
    seen.clear();
    platform_set_flush_hook([] {
      std::string all;
      for (const auto& cell : screen_cells) all += static_cast<char>(cell.ch);
      if (all.find("Fehler 1") != std::string::npos) seen = all;
    });
    std::string text;
    // Four refused letters bring the explanation (its box takes Esc); the fifth starts a new count.
    EXPECT_EQ(edit(text, {"a", "b", "c", "d", keyseq::esc, "e", keyseq::enter}, 10, 20, 0, -1, c.type), 0);
    platform_set_flush_hook(flush_screen);
    EXPECT_NE(seen.find(c.errors_text), std::string::npos) << c.type;
    EXPECT_EQ(text, "");
  }
  // In an integer field the keypad keys are plain characters: '*' and '-' pass, '+' and '/' do not.
  std::string text;
  // The keys are sent in the order * - + /, so "*-" means that just the last two were refused.
  EXPECT_EQ(edit(text, {"\x1bOj", "\x1bOm", "\x1bOk", "\x1bOo", keyseq::enter}, 10, 20, 0, -1, type_integer), 0);
  EXPECT_EQ(text, "*-");
}

TEST_F(FieldInput, AtSignIsRefusedWithItsError) {
  std::string text;
  EXPECT_EQ(edit(text, {"a", "@", keyseq::esc, "b", keyseq::enter}), 0);  // the error box takes Esc
  EXPECT_EQ(text, "ab");
}

TEST_F(FieldInput, AltDInAShortFieldIsAnError) {
  std::string text = "x";
  // The date needs eight characters and the field holds five. The first Esc goes to the error box;
  // had it reached the field, the result would be -1.
  EXPECT_EQ(edit(text, {"\x1b" "d", keyseq::esc, keyseq::enter}, 5, 5), 0);
  EXPECT_EQ(text, "x");
}

TEST_F(FieldInput, KeypadCalculator) {
  // A blank arms it; keypad * asks for the operand (its prompt is a real-number entry).
  std::string text = "12,5";
  // The first Enter ends the operand and the second the field: 12,5 * 2 = 25.
  EXPECT_EQ(edit(text, {keyseq::end, " ", "\x1bOj", "2", keyseq::enter, keyseq::enter}, 10, 20, 0, -1, type_real), 0);
  EXPECT_EQ(text, "25,--");
  std::string money = "1500,50";
  EXPECT_EQ(edit(money, {keyseq::end, " ", "\x1bOj", "2", keyseq::enter, keyseq::enter}, 12, 20, 0, -1, type_money), 0);
  EXPECT_EQ(money, "3001,-");  // no thousands point, money ending shortened
  // -1 as the operand cancels and keeps the value.
  std::string kept = "7";
  // The keypad key here is +, so a real operand of -1 would have given 6.
  EXPECT_EQ(edit(kept, {keyseq::end, " ", "\x1bOk", "-", "1", keyseq::enter, keyseq::enter}, 10, 20, 0, -1, type_real), 0);
  EXPECT_EQ(kept, "7");
}

TEST_F(FieldInput, ClipboardTextsNeverExceedTheCapacity) {
  write_dos_file(dir_ / "CLPBOARD.DAT", {"eine sehr lange Zeile aus der Zwischenablage"});
  std::string text;
  EXPECT_EQ(edit(text, {"\x1b" "e", keyseq::enter}, 10, 8), 0);
  // The first eight characters of the clipboard line are kept and the rest is cut off.
  EXPECT_EQ(text, "eine seh");
}

TEST_F(FieldInput, SecretFieldsShowStars) {
  secret = 1;
  static std::array<Cell, 2000> during;
  platform_set_flush_hook([] { during = screen_cells; });
  std::string text;
  keys("g");
  keys("e");
  keys(keyseq::enter);
  input(5, 10, 0x70, 10, text, 0, 0, 20, -1, 1, 0);
  platform_set_flush_hook(flush_screen);
  secret = 0;
  // The stars exist only on the screen; the caller gets the typed characters.
  EXPECT_EQ(text, "ge");
  EXPECT_EQ(during[5 * 80 + 10].ch, '*');
  EXPECT_EQ(during[5 * 80 + 11].ch, '*');
  EXPECT_EQ(during[5 * 80 + 12].ch, ' ');
}

TEST_F(FieldInput, MouseClickPlacesTheCursorOrEndsTheEntry) {
  mouse_exist = 1;
  std::string text = "abcdef";
  // Column 13 is index 3 of a field starting at column 10, so the X overwrites the d.
  headless_push_mouse({13, 5, mouse_left, true, 0, false});
  headless_push_mouse({13, 5, mouse_left, false, 0, false});
  keys("X");
  keys(keyseq::enter);
  EXPECT_EQ(input(5, 10, 0x70, 10, text, 0, 0, 20, -1, 1, 0), 0);
  EXPECT_EQ(text, "abcXef");
  headless_push_mouse({40, 12, mouse_left, true, 0, false});
  headless_push_mouse({40, 12, mouse_left, false, 0, false});
  EXPECT_EQ(input(5, 10, 0x70, 10, text, 0, 0, 20, -1, 1, 0), -((12 + 2) * 1000 + 40 * 10 + 1));
  mouse_exist = 0;
}

}  // namespace
