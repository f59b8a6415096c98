// Placing, moving, deleting and looking up the variables of a form.
#include "formgen/variable_placement.h"

#include <array>
#include <string>
#include <vector>

#include "dialogs/field_input.h"
#include "formgen/formgen_editor.h"
#include "olbrix_fixture.h"
#include "printing/form_files.h"

namespace {

// The editor's window without a mouse.
constexpr int x1 = 0, y1 = 1, x2 = 79, y2 = 21;
// Where a new marker starts: screen column 39, row 9, i.e. form column 38
// and line 7 with both offsets 0.
constexpr int start_column = 38, start_line = 7;

using Screen = std::array<Cell, 80 * 25>;
std::vector<Screen> snapshots;  // the screen at every moment a person could see it

std::string cells_text(const Screen& s, int line, int column, int n) {
  std::string out;
  for (int i = 0; i < n && column + i < 80; ++i) out += static_cast<char>(s[line * 80 + column + i].ch);
  return out;
}

bool screen_has(const Screen& s, const std::string& what) {
  for (int l = 0; l < 25; ++l)
    if (cells_text(s, l, 0, 80).find(what) != std::string::npos) return true;
  return false;
}

bool ever_shown(const std::string& what) {
  for (const auto& s : snapshots)
    if (screen_has(s, what)) return true;
  return false;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class VariablePlacement : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    write_dos_file(dir_ / "MELDUNG" / "FORMGEN.DTS",
                   {"(unbekannt)", "Name: ", "Text: ", "Zeile bearbeiten", "Variable", "Nicht im Katalog."});
    init_formgen_messages();
    write_catalogue({"KUNDE;Name des Kunden", "ADRESSE1;Erste Adresszeile", "XADR;Kein Treffer",
                     "ADRESSE2;Zweite Adresszeile", "ADRNUMMERLANG1;Vierzehn Zeichen", "RAND;Linker Rand",
                     "FONT;Schriftwechsel", "A;Ende der Liste", "ADRZULETZT;nach dem Ende"});
    ASSERT_EQ(reserve_memory_for_formgen_file(), 0);
    ASSERT_EQ(reserve_memory_for_formgen_vars(), 0);
    ASSERT_EQ(read_formgen_vars(), 0);
    set_form({});
    snapshots.clear();
    platform_set_flush_hook([] {
      snapshots.push_back(screen_cells);
      flush_screen();
    });
  }

  void TearDown() override {
    platform_set_flush_hook(flush_screen);
    free_memory_for_formgen_vars();
    free_memory_for_formgen_file();
    OlbrixFixture::TearDown();
  }

  void write_catalogue(const std::vector<std::string>& entries) { write_dos_file(dir_ / "FORMGEN.CNF", entries); }

  // A form of 20 lines (formgen_lines) that starts with these.
  static void set_form(const std::vector<std::string>& lines, int line_count = 20) {
    for (auto& l : form) l.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) form[i] = lines[i];
    formgen_lines = line_count;
    read_fvars_again();
  }

  static std::vector<std::string> form_lines() { return {form.begin(), form.begin() + formgen_lines}; }

  // Each key pushed on its own, so that Esc is never read together with the next one.
  static void type(const std::vector<std::string>& ks) {
    for (const auto& k : ks) keys(k);
  }
  // Text without Esc may go in at once; a character beyond ASCII is several bytes.
  static void type_text(const std::string& text) { keys(text); }

  static void expect_all_keys_used() {
    EXPECT_EQ(headless.script_pos, headless.script.size()) << "keys left over";
    EXPECT_EQ(headless.starved, 0) << "keys missing";
    EXPECT_EQ(win_counter, 0);
  }
};

TEST_F(VariablePlacement, NamesArePlacedUpperCasedAndMarginAndFontGetTwoDigits) {
  struct Case {
    std::string name;
    std::vector<std::string> number;
    std::string marker;
  } cases[] = {
      {"rand", {"5", keyseq::enter}, "&&RAND 05&"},
      {"RAND", {"8", "0", keyseq::enter}, "&&RAND 80&"},
      {"font", {"1", "2", keyseq::enter}, "&&FONT 12&"},
      {"Font", {keyseq::enter}, "&&FONT 01&"},  // the prompt starts with 1
      {"xyz", {}, "&&XYZ&"},                    // not in the catalogue: placed as typed
      {"gr\xc3\xb6\xc3\x9f" "e", {}, "&&GR\x99\xe1" "E&"},  // ö becomes Ö, ß stays
      // The list of placed variables holds 19 characters of a name.
      {"abcdefghijklmnopqrst", {}, "&&ABCDEFGHIJKLMNOPQRS&"},
  };
  for (const auto& c : cases) {
    set_form({});
    type_text(c.name);
    keys(keyseq::enter);
    type(c.number);
    keys(keyseq::enter);
    EXPECT_EQ(create_var(x1, y1, x2, y2), 1) << c.name;
    EXPECT_EQ(form[start_line], blanks(start_column) + c.marker + " ") << c.name;
    ASSERT_EQ(vars, 1) << c.name;
    EXPECT_EQ(fvars[0].name, c.marker.substr(2, c.marker.size() - 3));
    EXPECT_EQ(fvars[0].x, start_column);
    EXPECT_EQ(fvars[0].y, start_line);
    expect_all_keys_used();
  }
}

TEST_F(VariablePlacement, AMarginOutOfRangeIsReportedAndAskedAgainWithTheNumberTyped) {
  type_text("rand");
  type({keyseq::enter, "8", "1", keyseq::enter});
  keys(keyseq::enter);  // closes the error box
  type({"5", keyseq::enter});
  keys(keyseq::enter);  // places the marker
  EXPECT_EQ(create_var(x1, y1, x2, y2), 1);
  EXPECT_EQ(form[start_line], blanks(start_column) + "&&RAND 05& ");
  expect_all_keys_used();

  // After the error the prompt (message 822, field at column 17 of row 12)
  // shows 81 again.
  std::size_t error_at = snapshots.size();
  for (std::size_t i = 0; i < snapshots.size() && error_at == snapshots.size(); ++i)
    if (screen_has(snapshots[i], "Fehler 214")) error_at = i;
  ASSERT_LT(error_at, snapshots.size()) << "error 214 was not shown";
  bool prompt_again = false;
  for (std::size_t i = error_at; i < snapshots.size() && !prompt_again; ++i)
    if (cells_text(snapshots[i], 12, 11, 4) == "M822" && !screen_has(snapshots[i], "Fehler 214")) {
      EXPECT_EQ(cells_text(snapshots[i], 12, 17, 2), "81");
      prompt_again = true;
    }
  EXPECT_TRUE(prompt_again);
}

TEST_F(VariablePlacement, FontAbove29IsRefused) {
  type_text("font");
  type({keyseq::enter, "3", "0", keyseq::enter});
  keys(keyseq::enter);  // error box
  keys(keyseq::esc);    // the prompt again: cancelled
  EXPECT_EQ(create_var(x1, y1, x2, y2), -1);
  EXPECT_TRUE(ever_shown("Fehler 214"));
  EXPECT_EQ(form[start_line], "");
  EXPECT_EQ(vars, 0);
  expect_all_keys_used();
}

TEST_F(VariablePlacement, CancellingAnyStepChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> ks;
    int want;
  } cases[] = {
      {"name prompt", {keyseq::esc}, -1},
      {"margin prompt", {"r", "a", "n", "d", keyseq::enter, keyseq::esc}, -1},
      {"placement", {"k", "u", "n", "d", "e", keyseq::enter, keyseq::esc}, 0},
      {"list, confirmed", {"a", "d", "r", "*", keyseq::enter, keyseq::esc, "J"}, -1},
  };
  for (const auto& c : cases) {
    set_form({"Kopf", "&&KUNDE&"});
    const Screen before = screen_cells;
    type(c.ks);
    EXPECT_EQ(create_var(x1, y1, x2, y2), c.want) << c.what;
    EXPECT_EQ(form_lines()[0], "Kopf") << c.what;
    EXPECT_EQ(form_lines()[1], "&&KUNDE&") << c.what;
    EXPECT_EQ(form_lines()[start_line], "") << c.what;
    EXPECT_EQ(vars, 1) << c.what;
    // Only the key legend on rows 22 and 23 may stay.
    for (int l = 0; l < 22; ++l) EXPECT_EQ(cells_text(screen_cells, l, 0, 80), cells_text(before, l, 0, 80)) << c.what;
    expect_all_keys_used();
  }
}

TEST_F(VariablePlacement, ANameThatWouldBreakTheMarkerIsRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> ks;
  } cases[] = {
      {"an ampersand", {"a&b", keyseq::enter}},
      {"no name left by F2 in the list", {"adr*", keyseq::enter, keyseq::f2}},
  };
  for (const auto& c : cases) {
    set_form({"Kopf", ""});
    const std::size_t bells = headless.tones.size();
    type(c.ks);
    EXPECT_EQ(create_var(x1, y1, x2, y2), -1) << c.what;
    EXPECT_EQ(headless.tones.size() - bells, 1u) << c.what;
    for (const auto& l : form_lines()) EXPECT_EQ(l.find('&'), std::string::npos) << c.what;
    EXPECT_EQ(vars, 0);
    expect_all_keys_used();
  }
}

TEST_F(VariablePlacement, APatternListsTheMatchingCatalogueNamesWithTheirComments) {
  type_text("adr*");
  keys(keyseq::enter);
  type({keyseq::down, keyseq::down, keyseq::enter});  // the third: ADRNUMMERLANG1
  keys(keyseq::enter);
  EXPECT_EQ(create_var(x1, y1, x2, y2), 1);
  // A name of 14 characters is placed as its first 11.
  EXPECT_EQ(form[start_line], blanks(start_column) + "&&ADRNUMMERLA& ");
  ASSERT_EQ(vars, 1);
  EXPECT_EQ(fvars[0].name, "ADRNUMMERLA");
  expect_all_keys_used();

  // The list as it was shown first: header above, the entries from row 5 at
  // column 12, in catalogue order, up to the one-character entry that ends it.
  const Screen* list = nullptr;
  for (const auto& s : snapshots)
    if (screen_has(s, " Variable   Bedeutung")) {
      list = &s;
      break;
    }
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(cells_text(*list, 3, 12, 21), " Variable   Bedeutung");
  EXPECT_EQ(cells_text(*list, 5, 12, 30), "ADRESSE1    Erste Adresszeile ");
  EXPECT_EQ(cells_text(*list, 6, 12, 31), "ADRESSE2    Zweite Adresszeile ");
  EXPECT_EQ(cells_text(*list, 7, 12, 32), "ADRNUMMERLANG1 Vierzehn Zeichen ");
  EXPECT_EQ(cells_text(*list, 8, 12, 30), blanks(30));
  EXPECT_FALSE(screen_has(*list, "XADR"));
  EXPECT_FALSE(screen_has(*list, "ADRZULETZT"));
  EXPECT_TRUE(screen_has(*list, " 1 M75 3 "));
}

// The catalogue keeps its own order: a letter finds the next name with it
// wherever it stands, round to the first. A name of 11 letters keeps a blank
// before its comment, and the comment shows as far as the window is wide.
TEST_F(VariablePlacement, TheCatalogueListShowsWholeCommentsAndFindsLettersInAnyOrder) {
  write_catalogue({"ZEBRA;Letzter Buchstabe", "KATALOGTEXT;Text aus diesem Katalog (Textnummer des Belegs)",
                   "ALPHA;Erster Buchstabe"});
  ASSERT_EQ(read_formgen_vars(), 0);
  struct Case {
    std::vector<std::string> letters;
    std::string marker;
  } cases[] = {
      {{"a"}, "&&ALPHA&"},
      {{"k"}, "&&KATALOGTEXT&"},
      {{"a", "z"}, "&&ZEBRA&"},  // from the last entry round to the first
      {{"q"}, "&&ZEBRA&"},       // no such name: the list stays
  };
  for (const auto& c : cases) {
    set_form({});
    snapshots.clear();
    type_text("*");
    keys(keyseq::enter);
    type(c.letters);
    type({keyseq::enter, keyseq::enter});
    EXPECT_EQ(create_var(x1, y1, x2, y2), 1) << c.marker;
    EXPECT_EQ(form[start_line], blanks(start_column) + c.marker + " ");
    expect_all_keys_used();
  }
  const Screen* list = nullptr;
  for (const auto& s : snapshots)
    if (screen_has(s, " Variable   Bedeutung")) {
      list = &s;
      break;
    }
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(cells_text(*list, 6, 12, 60),
            "KATALOGTEXT Text aus diesem Katalog (Textnummer des Belegs  ");
}

TEST_F(VariablePlacement, AChosenMarginNameAsksForItsNumber) {
  type_text("R*");
  type({keyseq::enter, keyseq::enter, "7", keyseq::enter, keyseq::enter});
  EXPECT_EQ(create_var(x1, y1, x2, y2), 1);
  EXPECT_EQ(form[start_line], blanks(start_column) + "&&RAND 07& ");
  expect_all_keys_used();
}

TEST_F(VariablePlacement, APatternListsAtMost80Names) {
  std::vector<std::string> catalogue;
  for (int i = 1; i <= 90; ++i) catalogue.push_back("VAR" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ";Nr");
  write_catalogue(catalogue);
  ASSERT_EQ(read_formgen_vars(), 0);
  type_text("VAR*");
  type({keyseq::enter, keyseq::end, keyseq::enter, keyseq::enter});
  EXPECT_EQ(create_var(x1, y1, x2, y2), 1);
  EXPECT_EQ(form[start_line], blanks(start_column) + "&&VAR80& ");
  EXPECT_TRUE(ever_shown(" 80 M75 80 "));
  expect_all_keys_used();
}

TEST_F(VariablePlacement, TextBesideTheMarkerAsksFirst) {
  // KUNDE placed at form column 38: the marker covers 38..45, the test looks
  // at 37..46.
  struct Case {
    std::string line;
    bool asks;
    std::string placed;  // the line after the placement (after yes when asked)
  } cases[] = {
      {"", false, blanks(38) + "&&KUNDE& "},
      {"Kunde", false, "Kunde" + blanks(33) + "&&KUNDE& "},
      {blanks(32) + "Kunde", false, blanks(32) + "Kunde " + "&&KUNDE& "},
      {blanks(33) + "Kunde", true, blanks(33) + "Kunde" + "&&KUNDE& "},
      {blanks(47) + "Ende", false, blanks(38) + "&&KUNDE& Ende"},
      {blanks(46) + "Ende", true, blanks(38) + "&&KUNDE&Ende"},
      {blanks(40) + "x" + blanks(20), true, blanks(38) + "&&KUNDE&" + blanks(15)},
  };
  for (const auto& c : cases) {
    if (c.asks) {
      // No: the marker goes on moving, and Esc gives up.
      set_form({}, 20);
      form[start_line] = c.line;
      snapshots.clear();
      const std::size_t bells = headless.tones.size();
      type_text("KUNDE");
      type({keyseq::enter, keyseq::enter, "N", keyseq::esc});
      EXPECT_EQ(create_var(x1, y1, x2, y2), 0) << c.line;
      EXPECT_EQ(form[start_line], c.line);
      EXPECT_EQ(vars, 0);
      EXPECT_TRUE(ever_shown("M821")) << c.line;
      EXPECT_GT(headless.tones.size(), bells);
      expect_all_keys_used();
    }
    set_form({}, 20);
    form[start_line] = c.line;
    snapshots.clear();
    type_text("KUNDE");
    type({keyseq::enter, keyseq::enter});
    if (c.asks) keys("J");
    EXPECT_EQ(create_var(x1, y1, x2, y2), 1) << c.line;
    EXPECT_EQ(form[start_line], c.placed) << c.line;
    EXPECT_EQ(ever_shown("M821"), c.asks) << c.line;
    EXPECT_EQ(vars, 1);
    expect_all_keys_used();
  }
}

TEST_F(VariablePlacement, TheMarkerStaysInsideTheWindowAndOnTheForm) {
  // Up from row 9 reaches row 2 (line 0) after 7 steps; Right from column 39
  // reaches 71 (the marker's last cell on 78) after 32 steps; the rest rings
  // the bell.
  std::vector<std::string> ks;
  for (int i = 0; i < 10; ++i) ks.push_back(keyseq::up);
  for (int i = 0; i < 40; ++i) ks.push_back(keyseq::right);
  ks.push_back(keyseq::enter);
  const std::size_t bells = headless.tones.size();
  type(ks);
  EXPECT_EQ(position_selected_var("KUNDE", 0x20, 0x4F, x1, y1, x2, y2, 0), 1);
  EXPECT_EQ(form[0], blanks(70) + "&&KUNDE& ");
  EXPECT_EQ(headless.tones.size() - bells, 3u + 8u);
  expect_all_keys_used();

  // Left and Down end at the frame too.
  ks.clear();
  for (int i = 0; i < 40; ++i) ks.push_back(keyseq::left);
  for (int i = 0; i < 12; ++i) ks.push_back(keyseq::down);
  ks.push_back(keyseq::enter);
  type(ks);
  EXPECT_EQ(position_selected_var("NETTO", 0x20, 0x4F, x1, y1, x2, y2, 0), 1);
  EXPECT_EQ(form[18], "&&NETTO& ");  // row 20 is line 18
  expect_all_keys_used();

  // A form of 5 lines: the rows below its end take no marker.
  set_form({}, 5);
  const std::size_t before = headless.tones.size();
  type({keyseq::enter, keyseq::up, keyseq::enter, keyseq::up, keyseq::up, keyseq::enter});
  EXPECT_EQ(position_selected_var("KUNDE", 0x20, 0x4F, x1, y1, x2, y2, 0), 1);
  EXPECT_EQ(headless.tones.size() - before, 2u);
  EXPECT_EQ(form[5], "");
  EXPECT_EQ(form[7], "");
  EXPECT_EQ(form[4], blanks(start_column) + "&&KUNDE& ");
  expect_all_keys_used();
}

TEST_F(VariablePlacement, ALineNeverGrowsBeyond149Characters) {
  // x_offset 104 puts the marker at form column 142: 142 + 8 > 149.
  x_offset = 104;
  const std::size_t bells = headless.tones.size();
  type({keyseq::enter, keyseq::left, keyseq::enter});
  EXPECT_EQ(position_selected_var("KUNDE", 0x20, 0x4F, x1, y1, x2, y2, 0), 1);
  EXPECT_EQ(headless.tones.size() - bells, 1u);
  EXPECT_FALSE(ever_shown("M821"));
  // At 141 the marker ends at 148; the padding stops at 149.
  EXPECT_EQ(form[start_line], blanks(141) + "&&KUNDE&");
  EXPECT_EQ(form[start_line].size(), max_form_line_length);
  ASSERT_EQ(vars, 1);
  EXPECT_EQ(fvars[0].x, 141);
  expect_all_keys_used();
}

TEST_F(VariablePlacement, EscDuringPlacementGivesTheScreenBack) {
  clear_screen_cells(0xB1, 0x17);
  const Screen before = screen_cells;
  type({keyseq::up, keyseq::left, keyseq::esc});
  EXPECT_EQ(position_selected_var("KUNDE", 0x20, 0x4F, x1, y1, x2, y2, 0), -1);
  for (int l = 0; l < 22; ++l) EXPECT_EQ(cells_text(screen_cells, l, 0, 80), cells_text(before, l, 0, 80));
  for (auto& l : form) EXPECT_EQ(l, "");
  // While it floated it blinked in the marker colour at the middle.
  ASSERT_FALSE(snapshots.empty());
  EXPECT_EQ(cells_text(snapshots.front(), 9, 39, 8), "&&KUNDE&");
  EXPECT_EQ(snapshots.front()[9 * 80 + 39].attr, 0xCF);
  EXPECT_EQ(snapshots.front()[9 * 80 + 47].ch, 0xB1);
  expect_all_keys_used();
}

TEST_F(VariablePlacement, MovingOneColumnRightAsksAndBlanksTheOldMarker) {
  set_form({"Kopf", "", "", "Kunde: &&KUNDE&", "Ende &&NETTO&"});
  actual_var = 0;
  type({keyseq::right, keyseq::enter, "J"});
  EXPECT_EQ(move_var(x1, y1, x2, y2), 1);
  EXPECT_EQ(form[3], "Kunde:  &&KUNDE& ");
  EXPECT_EQ(form[4], "Ende &&NETTO&");
  ASSERT_EQ(vars, 2);
  EXPECT_EQ(fvars[0].name, "KUNDE");
  EXPECT_EQ(fvars[0].x, 8);
  EXPECT_EQ(fvars[0].y, 3);
  EXPECT_TRUE(ever_shown("M821"));
  expect_all_keys_used();

  // The marker started on the variable (row 5, column 8) over its old place
  // shown as 0xB0 in the prompt colour, which is uncovered after the move.
  ASSERT_GE(snapshots.size(), 2u);
  EXPECT_EQ(cells_text(snapshots[0], 5, 8, 8), "&&KUNDE&");
  EXPECT_EQ(snapshots[1][5 * 80 + 8].ch, 0xB0);
  EXPECT_EQ(snapshots[1][5 * 80 + 8].attr, 0x20);
  EXPECT_EQ(cells_text(snapshots[1], 5, 9, 8), "&&KUNDE&");
}

TEST_F(VariablePlacement, MovingToAnotherLineAndDecliningTheMove) {
  set_form({"Kopf", "", "", "Kunde: &&KUNDE&", "Ende &&NETTO&", ""});
  actual_var = 0;
  type({keyseq::down, keyseq::down, keyseq::enter});
  EXPECT_EQ(move_var(x1, y1, x2, y2), 1);
  EXPECT_EQ(form[3], "Kunde:         ");  // blanked, length kept
  EXPECT_EQ(form[5], blanks(7) + "&&KUNDE& ");
  ASSERT_EQ(vars, 2);
  EXPECT_EQ(fvars[0].name, "NETTO");
  EXPECT_EQ(fvars[1].name, "KUNDE");
  EXPECT_EQ(fvars[1].y, 5);
  EXPECT_FALSE(ever_shown("M821"));
  expect_all_keys_used();

  // The selected variable is now NETTO; a move answered No and then given up.
  actual_var = 0;
  const auto before = form_lines();
  type({keyseq::left, keyseq::enter, "N", keyseq::esc});
  EXPECT_EQ(move_var(x1, y1, x2, y2), 0);
  EXPECT_EQ(form_lines(), before);
  EXPECT_EQ(vars, 2);
  expect_all_keys_used();
}

TEST_F(VariablePlacement, DeletingBlanksTheMarkerAndRemovesTheRecord) {
  set_form({"&&A1&", "Name:     &&KUNDE& Ende", "&&NETTO&"});
  actual_var = 1;
  keys("J");
  EXPECT_EQ(delete_var(), 1);
  EXPECT_EQ(form[1], "Name:     " + blanks(8) + " Ende");
  EXPECT_EQ(form[1].size(), 23u);
  ASSERT_EQ(vars, 2);
  EXPECT_EQ(fvars[0].name, "A1");
  EXPECT_EQ(fvars[1].name, "NETTO");
  EXPECT_EQ(fvars[1].y, 2);
  EXPECT_EQ(actual_var, 1);
  expect_all_keys_used();

  // Declined: nothing changes.
  keys("N");
  EXPECT_EQ(delete_var(), 0);
  EXPECT_EQ(form[2], "&&NETTO&");
  EXPECT_EQ(vars, 2);
  expect_all_keys_used();

  // The last one deleted: the selection moves back onto the new last.
  keys("J");
  EXPECT_EQ(delete_var(), 1);
  EXPECT_EQ(form[2], blanks(8));
  EXPECT_EQ(vars, 1);
  EXPECT_EQ(actual_var, 0);
  expect_all_keys_used();
}

TEST_F(VariablePlacement, WithoutAVariableNothingHappens) {
  set_form({"Kopf", "Text ohne Variable"});
  const auto before = form_lines();
  const Screen screen_before = screen_cells;
  EXPECT_EQ(delete_var(), 0);
  EXPECT_EQ(move_var(x1, y1, x2, y2), 0);
  EXPECT_EQ(show_var_info(), 0);
  EXPECT_EQ(form_lines(), before);
  EXPECT_EQ(vars, 0);
  EXPECT_EQ(screen_cells, screen_before);
  expect_all_keys_used();
}

TEST_F(VariablePlacement, TheMeaningOfAVariableComesFromTheCatalogue) {
  struct Case {
    std::string line;
    std::string name, comment;
  } cases[] = {
      {"&&RAND 05&", "RAND", "Linker Rand"},  // looked up up to the blank
      {"&&KUNDE&", "KUNDE", "Name des Kunden"},
      {"&&Kunde&", "(unbekannt)", "Nicht im Katalog."},  // case matters
      {"&&ADR&", "(unbekannt)", "Nicht im Katalog."},
  };
  for (const auto& c : cases) {
    set_form({c.line, ""});
    actual_var = 0;
    snapshots.clear();
    const Screen before = screen_cells;
    keys("x");
    EXPECT_EQ(show_var_info(), 0);
    EXPECT_EQ(screen_cells, before) << c.line;
    ASSERT_FALSE(snapshots.empty());
    const Screen& s = snapshots.back();
    EXPECT_EQ(cells_text(s, 7, 9, 6), "Name: ");
    EXPECT_EQ(cells_text(s, 8, 9, 6), "Text: ");
    EXPECT_EQ(cells_text(s, 7, 15, static_cast<int>(c.name.size()) + 1), c.name + " ") << c.line;
    EXPECT_EQ(cells_text(s, 8, 15, static_cast<int>(c.comment.size()) + 1), c.comment + " ") << c.line;
    EXPECT_EQ(s[7 * 80 + 15].attr, 0x3F);
    EXPECT_EQ(s[8 * 80 + 9].attr, 0x30);
    expect_all_keys_used();
  }
}

}  // namespace
