// Pop-ups and prompts, the multi-field dialog, lists, the file box, the
// pattern matcher, the clipboard and the password question.
#include "dialogs/clipboard.h"
#include "dialogs/file_select.h"
#include "dialogs/history.h"
#include "dialogs/mask_dialog.h"
#include "dialogs/password.h"
#include "dialogs/pattern_matcher.h"
#include "dialogs/popup_prompts.h"
#include "dialogs/selection_list.h"
#include "olbrix_fixture.h"

namespace {

class Dialogs : public OlbrixFixture {
 protected:
  void done() { EXPECT_EQ(headless.script_pos, headless.script.size()) << "keys left over or missing"; }
};

TEST(PatternMatcher, Rules) {
  struct Case {
    const char* pattern;
    const char* text;
    int want;
  } cases[] = {
      {"*", "", 1},           {"*", "ADRESSE", 1},  {"?", "", 0},         {"?", "A", 1},
      {"+", "", 0},           {"+", "A", 1},        {"+", "ABC", 1},      {"A*", "ADRESSE", 1},
      {"*SE", "HAUSE", 1},    {"*SE", "ADRESSE", 0}, {"*[0-9]", "NR5", 1}, {"[!A-Z]*", "NR5", 0},
      {"[^A-Z]*", "5NR", 1},  {"*?X", "AX", 1},     {"*?X", "ABX", 0},    {"A?C", "ABC", 1},
      {"A?C", "AC", 0},       {"\\*A", "*A", 1},    {"[A\\-]X", "-X", 1}, {"ABC", "ABCD", 0},
      {"NAME*", "NAME", 1},   {"abc", "ABC", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pattern_matcher(c.pattern, c.text), c.want) << c.pattern << " ~ " << c.text;
}

TEST_F(Dialogs, PopupDrawOnlyAndWidth) {
  // Menu 2 of the fixture: title " Drei " with one option " Eins ".
  EXPECT_EQ(popup(2, 10, 10, popup_draw_only), 0);
  done();
  // The title is as long as the widest option: width = title + 4 = 10; frame to x + w + 4.
  EXPECT_EQ(at(8, 12).ch, 0xDA);
  EXPECT_EQ(at(8, 24).ch, 0xBF);
  EXPECT_EQ(text(9, 13, 5), " Eins");
}

TEST_F(Dialogs, PopupChoicesAndWaysOut) {
  clear_screen_cells(0xB0, 0x17);
  const auto before = screen_cells;
  keys(keyseq::enter);
  EXPECT_EQ(popup(2, 10, 10, 0), 0);
  EXPECT_EQ(screen_cells, before);  // mode 0 gives the screen back
  keys("e");
  EXPECT_EQ(popup(2, 10, 10, 0), 0);  // hot letter
  keys(keyseq::esc);
  EXPECT_EQ(popup(2, 10, 10, 0), -1);
  keys("\x1bm");  // Alt+M: the system information, then the pop-up closes
  keys("x");
  EXPECT_EQ(popup(2, 10, 10, 0), -1);
  done();
  EXPECT_EQ(win_counter, 0);
}

TEST_F(Dialogs, NumberPrompts) {
  keys(keyseq::esc);
  EXPECT_EQ(get_int_in_a_window(10, 10, 0x70, 5, 5, -1, 180), -1);
  keys("1");
  keys("2");
  keys(keyseq::enter);
  EXPECT_EQ(get_int_in_a_window(10, 10, 0x70, 5, 5, -1, 180), 12);
  keys("*");
  keys(keyseq::enter);
  EXPECT_EQ(get_int_in_a_window(10, 10, 0x70, 5, 5, -1, 180), 0x8300);
  keys(keyseq::esc);
  EXPECT_EQ(get_real_in_a_window(10, 10, 0x70, 2.5, 8, -1, 180), -1.0);
  keys("3");
  keys(",");
  keys("2");
  keys("5");
  keys(keyseq::enter);
  EXPECT_DOUBLE_EQ(get_real_in_a_window(10, 10, 0x70, 2.5, 8, -1, 180), 3.25);
  done();
  EXPECT_EQ(win_counter, 0);
}

TEST_F(Dialogs, TextPrompt) {
  std::string text;
  keys("N");
  keys("e");
  keys("u");
  keys(keyseq::enter);
  EXPECT_EQ(get_string(text, 20, -1, 180, -1, 0x70), 0);
  EXPECT_EQ(text, "Neu");
  keys("x");
  keys(keyseq::esc);
  EXPECT_EQ(get_string(text, 20, -1, 180, -1, 0x70), -1);
  done();
}

TEST_F(Dialogs, MultiFieldDialog) {
  std::vector<MaskField> fields;
  init_mask_array(fields);
  fields[0] = {"Name", 180, 1};
  fields[1] = {"5", -2, 2};
  fields[2] = {"12.5", -3, 6};
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int headline, field_number, want;
  } cases[] = {
      {"Enter through all fields", {keyseq::enter, keyseq::enter, keyseq::enter}, 70, -1, 2},
      {"Down in the last goes to the first", {keyseq::down, keyseq::down, keyseq::down, keyseq::f2}, 70, -1, 2},
      {"Esc, answered yes", {keyseq::esc, "j"}, 70, -1, -1},
      {"Esc, answered no, stays", {keyseq::esc, "n", keyseq::f2}, 70, -1, 2},
      {"Esc, right button, stays", {keyseq::esc, "a", keyseq::f2}, 70, -1, 2},
      {"headline 12: Esc ends at once", {keyseq::esc}, 12, -1, -1},
      {"field number 1000: Esc ends at once", {keyseq::esc}, 70, 1000, -1},
  };
  for (const auto& c : cases) {
    for (const auto& k : c.keys) keys(k);
    EXPECT_EQ(get_mask_data(10, 5, 60, 10, c.headline, 0x70, 10, 3, 0, 50, 1, c.field_number, 40, "", fields), c.want)
        << c.name;
    done();
    EXPECT_EQ(win_counter, 0) << c.name;
  }
  // An integer field with "*" is emptied; an upper-case dialog upper-cases text fields.
  keys("m");
  keys("a");
  keys(keyseq::enter);
  keys("*");
  keys(keyseq::enter);
  keys(keyseq::f2);
  EXPECT_EQ(get_mask_data(10, 5, 60, 10, 70, 0x70, 10, 3, 1, 50, 1, -1, 40, "", fields), 2);
  EXPECT_EQ(fields[0].text, "MA");
  EXPECT_EQ(fields[1].text, "");
  EXPECT_EQ(fields[2].text, "12.50");  // the money field in its normal form
}

// The arrows of a list's scroll bar, on its right frame column, scroll it by
// a click as the arrow keys do.
TEST_F(Dialogs, ListScrollBarArrowsTakeClicks) {
  std::vector<std::string> entries;
  for (int i = 0; i < 40; ++i) entries.push_back("Eintrag " + std::to_string(i));
  std::string result;
  mouse_exist = 1;
  mouse_set_present(true);
  auto click = [](int column, int line) {
    headless_push_mouse({column, line, mouse_left, true, 0, false});
    headless_push_mouse({column, line, mouse_left, false, 0, false});
  };
  // The list at column 25, 40 wide: its frame and bar in column 68, the
  // arrows on rows 3 and 19.
  struct Case {
    std::vector<std::pair<int, int>> clicks;
    int chosen;
  } cases[] = {
      {{{68, 19}}, 1},
      {{{68, 19}, {68, 19}}, 2},
      {{{68, 19}, {68, 19}, {68, 3}}, 1},
      {{{67, 19}}, 0},  // beside the bar: nothing
  };
  for (const auto& c : cases) {
    for (const auto& [column, line] : c.clicks) click(column, line);
    keys(keyseq::enter);
    EXPECT_EQ(select_universal_entry2(25, 3, 40, entries, 40, 0x30, 0x3F, result, "", 11, -1, 0), c.chosen)
        << c.clicks.size();
  }
  mouse_exist = 0;
  mouse_set_present(false);
}

TEST_F(Dialogs, ListEngine) {
  std::vector<std::string> entries;
  for (int i = 0; i < 40; ++i) entries.push_back("Eintrag " + std::to_string(i));
  std::string result;
  // End shows 25..39 with the cursor on 39; PgUp moves the top to 11.
  static std::vector<std::string> rows;
  platform_set_flush_hook([] {
    rows.clear();
    for (int l = 4; l < 19; ++l) {
      std::string s;
      for (int c = 27; c < 38; ++c) s += static_cast<char>(screen_cells[l * 80 + c].ch);
      rows.push_back(s);
    }
  });
  keys(keyseq::end);
  keys(keyseq::enter);
  EXPECT_EQ(select_universal_entry2(25, 3, 40, entries, 40, 0x30, 0x3F, result, "", 11, -1, 0), 39);
  EXPECT_EQ(result, "Eintrag 39");
  EXPECT_EQ(rows.front(), "Eintrag 25 ");
  keys(keyseq::end);
  keys("\x1b[5~");
  keys(keyseq::enter);
  EXPECT_EQ(select_universal_entry2(25, 3, 40, entries, 40, 0x30, 0x3F, result, "", 11, -1, 0), 11);
  platform_set_flush_hook(flush_screen);
  // The third entry; Esc; F2; the letter search.
  keys(keyseq::down);
  keys(keyseq::down);
  keys(keyseq::enter);
  EXPECT_EQ(select_universal_entry2(25, 3, 40, entries, 40, 0x30, 0x3F, result, "", 11, -1, 0), 2);
  EXPECT_EQ(result, "Eintrag 2");
  keys(keyseq::esc);
  EXPECT_EQ(select_universal_entry2(25, 3, 40, entries, 40, 0x30, 0x3F, result, "", 11, -1, 0), -1);
  EXPECT_EQ(result, "");
  keys(keyseq::f2);
  EXPECT_EQ(select_universal_entry2(25, 3, 40, entries, 40, 0x30, 0x3F, result, "", 11, -1, 0), 0);
  EXPECT_EQ(result, "");
  // Mode 99 asks before Esc; "no" keeps the list open.
  keys(keyseq::esc);
  keys("n");
  keys(keyseq::enter);
  EXPECT_EQ(select_universal_entry3(25, 3, 40, entries, 40, 0x30, 0x3F, result, "", 99, "Variablen", 0, ""), 0);
  done();
  EXPECT_EQ(win_counter, 0);
}

TEST_F(Dialogs, SmallPickerAndKeyHelpLines) {
  const std::vector<std::string> lines = {"EINS.FGN", "ZWEI.FGN", "DREI.FGN"};
  keys(keyseq::end);
  keys(keyseq::enter);
  EXPECT_EQ(select_mask_entry(2, 11, 111, lines), 3);
  keys(keyseq::down);
  keys(keyseq::enter);
  EXPECT_EQ(select_mask_entry(2, 11, 111, lines), 2);
  keys(keyseq::esc);
  EXPECT_EQ(select_mask_entry(2, 11, 111, lines), -1);
  done();
  clear_screen_cells('x', 7);
  show_menue_line(22, 0, 180, 0);
  EXPECT_EQ(at(22, 0), (Cell{' ', 0x30}));
  EXPECT_EQ(at(22, 79), (Cell{' ', 0x30}));
  EXPECT_EQ(text(23, 0, 3), "OK ");
  EXPECT_EQ(menue_line, 22);
}

TEST_F(Dialogs, FileBox) {
  for (const char* n : {"rechnung.fgn", "Lieferschein.FGN", "mahnung.fgn", "liesmich.txt"})
    write_dos_file(dir_ / "FORMULAR" / n, {"x"});
  std::filesystem::create_directories(dir_ / "FORMULAR" / "alt.fgn");  // a directory is not listed
  auto names = list_matching_files("FORMULAR\\*.FGN");
  quick_sort(names);
  const std::vector<std::string> want = {"Lieferschein.FGN", "mahnung.fgn", "rechnung.fgn"};
  EXPECT_EQ(names, want);
  EXPECT_EQ(list_matching_files("formular/*.*").size(), 4u);
  EXPECT_EQ(list_matching_files("C:FORMULAR\\R*.FGN").size(), 1u);  // the drive is dropped
  EXPECT_TRUE(dos_name_matches("*.*", "README"));
  EXPECT_FALSE(dos_name_matches("*.FGN", "x.fg"));

  // A full name without wildcards closes the box at once.
  std::string name;
  keys("\x19");
  for (char c : std::string("NEU.FGN")) keys(std::string(1, c));
  keys(keyseq::enter);
  EXPECT_EQ(select_file(name, 149, -1, 0, -1), 0);
  EXPECT_EQ(name, "NEU.FGN");
  // A pattern with a directory: the chosen name comes back with the directory.
  system_defaults[10] = 1;
  name = "formular\\*.fgn";
  keys(keyseq::enter);  // the pattern: on to the list
  keys(keyseq::down);
  keys(keyseq::enter);
  EXPECT_EQ(select_file(name, 149, -1, 0, -1), 0);
  EXPECT_EQ(name, "FORMULAR\\mahnung.fgn");
  // Esc in the name field cancels.
  name = "*.FGN";
  keys(keyseq::esc);
  EXPECT_EQ(select_file(name, 149, -1, 0, -1), -1);
  done();
  EXPECT_EQ(win_counter, 0);
}

TEST_F(Dialogs, FileListKeys) {
  for (int i = 0; i < 20; ++i) write_dos_file(dir_ / ("F" + std::to_string(100 + i) + ".FGN"), {"x"});
  write_dos_file(dir_ / "MUSTER.FGN", {"x"});
  system_defaults[10] = 1;
  std::string name = "*.FGN";
  keys(keyseq::enter);  // to the list
  keys(keyseq::end);
  keys(keyseq::enter);
  EXPECT_EQ(select_file(name, 149, -1, 0, -1), 0);
  EXPECT_EQ(name, "MUSTER.FGN");
  name = "*.FGN";
  keys(keyseq::enter);
  keys("m");  // search: the first name beginning with M
  keys(keyseq::enter);
  EXPECT_EQ(select_file(name, 149, -1, 0, -1), 0);
  EXPECT_EQ(name, "MUSTER.FGN");
  name = "*.FGN";
  keys(keyseq::enter);
  keys("M");  // upper case does nothing
  keys(keyseq::enter);
  EXPECT_EQ(select_file(name, 149, -1, 0, -1), 0);
  EXPECT_EQ(name, "F100.FGN");
  done();
}

// The box opens in the name field: its hot keys and a single click on a
// name or a button act from there too, with and without a history line.
TEST_F(Dialogs, FileBoxKeysAndClicksFromTheNameField) {
  for (const char* n : {"A.FGN", "B.FGN"}) write_dos_file(dir_ / n, {"x"});
  system_defaults[10] = 1;
  mouse_exist = 1;
  mouse_set_present(true);
  const std::string alt_s = "\x1bs", alt_o = "\x1bo", alt_a = "\x1b" "a";
  struct Case {
    std::string keys;
    std::vector<std::pair<int, int>> clicks;  // after the keys
    std::string then;                         // keys after the clicks
    int result;
    std::string name;
  } cases[] = {
      {alt_s, {}, keyseq::down + keyseq::enter, 0, "B.FGN"},  // Alt+S: to the list
      {alt_o, {}, keyseq::enter, 0, "*.FGN"},                 // Alt+O: to OK, Enter chooses the field
      {alt_a, {}, keyseq::enter, -1, "*.FGN"},                // Alt+A: to Cancel
      {"", {{25, 10}}, "", 0, "B.FGN"},                       // one click on a name chooses it
      {"", {{26, 18}}, "", 0, "*.FGN"},                       // one click on OK
      {"", {{61 - 7 + 1, 18}}, "", -1, "*.FGN"},              // one click on Cancel (message 752 is "M752")
  };
  auto click = [](int column, int line) {
    headless_push_mouse({column, line, mouse_left, true, 0, false});
    headless_push_mouse({column, line, mouse_left, false, 0, false});
  };
  for (int history : {-1, 2}) {
    for (const auto& c : cases) {
      std::string name = "*.FGN";
      keys(c.keys);
      for (const auto& [column, line] : c.clicks) click(column, line);
      keys(c.then);
      EXPECT_EQ(select_file(name, 149, -1, 0, history), c.result) << c.name << " history " << history;
      EXPECT_EQ(name, c.name) << "history " << history;
      done();
    }
  }
  mouse_exist = 0;
  mouse_set_present(false);
  EXPECT_EQ(win_counter, 0);
}

TEST_F(Dialogs, History) {
  write_dos_file(dir_ / "FILES.DAT", {"A.FGN@B.FGN@", "RECHNUNG.FGN@@LIEFER.FGN@"});
  std::string buffer;
  keys(keyseq::down);
  keys(keyseq::enter);
  EXPECT_EQ(get_history(buffer, 2), 2);
  EXPECT_EQ(buffer, "LIEFER.FGN");
  keys(keyseq::esc);
  EXPECT_EQ(get_history(buffer, 1), -1);
  EXPECT_EQ(buffer, "LIEFER.FGN");
  std::filesystem::remove(dir_ / "FILES.DAT");
  EXPECT_EQ(get_history(buffer, 1), -1);
  done();
}

TEST_F(Dialogs, Clipboard) {
  // A missing file is created with the sample line.
  std::string pasted = "x";
  EXPECT_EQ(restore_last_string_from_clipboa(pasted, 10), 0);
  EXPECT_EQ(pasted, "Dies ist e");
  EXPECT_EQ(insert_string_in_clipboard("A"), 0);
  EXPECT_EQ(insert_string_in_clipboard("A"), -1);  // not twice in a row
  EXPECT_EQ(insert_string_in_clipboard("B"), 0);
  EXPECT_EQ(insert_string_in_clipboard("A"), 0);
  EXPECT_EQ(insert_string_in_clipboard(""), -1);
  read_old_clipboard_strings();
  const std::vector<std::string> want = {"Dies ist ein Beispieltext !", "A", "B", "A"};
  EXPECT_EQ(clipboard_strings, want);
  for (int i = 0; i < 60; ++i) insert_string_in_clipboard("Zeile " + std::to_string(i));
  read_old_clipboard_strings();
  EXPECT_EQ(clipboard_lines, 49);
  EXPECT_EQ(clipboard_strings.front(), "Zeile 11");
  EXPECT_EQ(clipboard_strings.back(), "Zeile 59");
  // Empty lines are dropped the next time the file is written.
  write_dos_file(dir_ / "CLPBOARD.DAT", {"eins", "", "zwei"});
  insert_string_in_clipboard("drei");
  EXPECT_EQ(read_whole_file(dir_ / "CLPBOARD.DAT"), "eins\r\nzwei\r\ndrei\r\n");
  // The list: Enter takes the line, F2 empties the text, Esc leaves it.
  std::string text = "alt";
  keys(keyseq::enter);
  EXPECT_EQ(clipboard(text, 40), 0);
  EXPECT_EQ(text, "eins");
  keys(keyseq::f2);
  EXPECT_EQ(clipboard(text, 40), 0);
  EXPECT_EQ(text, "");
  text = "alt";
  keys(keyseq::esc);
  EXPECT_EQ(clipboard(text, 40), -1);
  EXPECT_EQ(text, "alt");
  // Ctrl+E edits a line in place; the file keeps the change.
  keys("\x05");
  keys("\x19");
  keys("n");
  keys("e");
  keys("u");
  keys(keyseq::enter);
  keys(keyseq::esc);
  clipboard(text, 40);
  EXPECT_EQ(read_whole_file(dir_ / "CLPBOARD.DAT").substr(0, 5), "eins\r");  // Esc: not written back
  keys("\x05");
  keys("\x19");
  keys("n");
  keys("e");
  keys("u");
  keys(keyseq::enter);
  keys(keyseq::enter);
  EXPECT_EQ(clipboard(text, 40), 0);
  EXPECT_EQ(text, "neu");
  EXPECT_EQ(read_whole_file(dir_ / "CLPBOARD.DAT").substr(0, 5), "neu\r\n");
  done();
}

TEST_F(Dialogs, PasswordQuestion) {
  write_dos_file(dir_ / "PASSWORT.DAT", {hash_protect_password("4.61"), hash_protect_password("KORSIL")});
  EXPECT_EQ(read_whole_file(dir_ / "PASSWORT.DAT").find("KORSIL"), std::string::npos);  // never in the clear
  struct Case {
    std::string typed;
    int want;
    bool error_box;
  } cases[] = {{"KORSIL", 0, false}, {"4.61", 0, false}, {"korsil", -1, true}, {"", -1, false}};
  for (const auto& c : cases) {
    static std::string stars;
    stars.clear();
    platform_set_flush_hook([] {
      std::string row;
      for (int col = 0; col < 80; ++col) row += static_cast<char>(screen_cells[10 * 80 + col].ch);
      if (row.find('*') != std::string::npos) stars = row;
    });
    for (char ch : c.typed) keys(std::string(1, ch));
    keys(c.typed.empty() ? keyseq::esc : keyseq::enter);
    if (c.error_box) keys(keyseq::esc);
    EXPECT_EQ(get_protect_password(251), c.want) << c.typed;
    platform_set_flush_hook(flush_screen);
    EXPECT_EQ(secret, 0);
    if (!c.typed.empty()) {
      EXPECT_NE(stars.find(std::string(c.typed.size(), '*')), std::string::npos);
    }
    EXPECT_EQ(stars.find(c.typed.empty() ? "\x01" : c.typed), std::string::npos);
    done();
  }
  // Typed passwords never reach the key file.
  key_filename = "PW.KEY";
  key_record = 1;
  open_key_file(0);
  for (char ch : std::string("KORSIL")) keys(std::string(1, ch));
  keys(keyseq::enter);
  EXPECT_EQ(get_protect_password(251), 0);
  close_key_file();
  key_record = 0;
  EXPECT_EQ(read_whole_file(dir_ / "PW.KEY"), "");
}

}  // namespace
