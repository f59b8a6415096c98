// Keyboard macros on the demo installation: key names, recording, saving and
// playing a macro, the Shift+F keys and their names file, the message boxes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "macros/keyboard_macros.h"
#include "print_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string f2 = "\x1bOQ", shift_f3 = "\x1b[1;2R", shift_f10 = "\x1b[21;2~", ctrl_f5 = "\x1b[15;5~";

class Macros : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    read_options();  // the demo's menus, with the macro menu
    mouse_exist = 0;
  }
  void TearDown() override {
    key_record = key_play = 0;
    close_key_file();
    PrintFixture::TearDown();
  }
  // The errors shown while f runs (batch mode writes them to standard error).
  template <typename F>
  static std::string errors_of(F f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }
  // Keys typed into the file box's name field: the name, then Enter.
  static void type_name(const std::string& name) {
    keys("\x19");  // Ctrl+Y empties the field
    keys(name);
    keys(keyseq::enter);
  }
  std::string file(const std::string& name) { return read_whole_file(dir_ / name); }
};

TEST_F(Macros, KeyNames) {
  const std::vector<std::pair<int, std::string>> names = {
      {13, "Enter"},        {27, "ESC"},          {0x3B00, "F1 (Help)"}, {0x3C00, "F2"},
      {0x4400, "F10"},      {0x4700, "Home"},     {0x4F00, "End"},       {0x4800, "\x1E"},
      {0x5000, "\x1F"},     {0x4B00, "\x11"},     {0x4D00, "\x10"},      {0x1E00, "ALT-A"},
      {0x2D00, "ALT-X"},    {0x2C00, "ALT-Z"},    {0x1500, "ALT-Y"},     {0x2200, "not defined"},
      {0x2400, "not defined"}, {0x1000, "not defined"}, {0x5300, "not defined"}, {8, "not defined"},
  };
  for (const auto& [key, name] : names) EXPECT_EQ(put_key_description(key), name) << std::hex << key;
}

TEST_F(Macros, RecordSaveAndPlay) {
  start_recording_macro();
  EXPECT_EQ(key_record, 1);
  keys("ab\r");
  keys("\x1b[A");
  EXPECT_EQ(getkey(), 'a');
  EXPECT_EQ(getkey(), 'b');
  EXPECT_EQ(getkey(), key_enter);
  EXPECT_EQ(getkey(), key_up);
  // Saved onto an existing macro, which it replaces.
  write_dos_file(dir_ / "ENDE.MAC", {"120;x"});
  type_name("ende.mac");
  EXPECT_EQ(save_macro(), 0);
  EXPECT_EQ(key_record, 0);
  EXPECT_EQ(file("ENDE.MAC"), "97;a\r\n98;b\r\n13;Enter\r\n18432;\x1E\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "RECORD.KEY"));

  type_name("ENDE.MAC");
  EXPECT_EQ(play_macro(), 0);
  EXPECT_EQ(key_play, 1);
  std::vector<int> played;
  for (int i = 0; i < 4; ++i) played.push_back(getkey());
  EXPECT_EQ(played, (std::vector<int>{'a', 'b', key_enter, key_up}));
  // At its end the keyboard is the user's again.
  EXPECT_EQ(getkey(), 0);
  EXPECT_EQ(key_play, 0);
  keys("z");
  EXPECT_EQ(getkey(), 'z');
  // The box opens on the macros there are: Enter on its pattern goes to the
  // list, Enter there plays the first one.
  keys(keyseq::enter);
  keys(keyseq::enter);
  EXPECT_EQ(play_macro(), 0);
  EXPECT_EQ(key_filename, "ENDE.MAC");
  EXPECT_EQ(getkey(), 'a');
}

TEST_F(Macros, WhatIsRefused) {
  // Saving with nothing recorded says so before it asks for a name.
  std::string e = errors_of([] { EXPECT_EQ(save_macro(), -1); });
  EXPECT_NE(e.find("Fehler 294: Nichts aufgezeichnet"), std::string::npos) << e;
  // A name without .MAC, or OK on the pattern the box opens with: error 292
  // and the box again, where Esc cancels.
  write_dos_file(dir_ / "RECORD.KEY", {"97;a"});
  type_name("ENDE.TXT");
  keys("\x1bo");  // Alt+O: OK with "*.MAC"
  keys(keyseq::enter);
  keys(keyseq::esc);
  e = errors_of([] { EXPECT_EQ(save_macro(), -1); });
  int refused = 0;
  for (size_t at = e.find("Fehler 292"); at != std::string::npos; at = e.find("Fehler 292", at + 1)) ++refused;
  EXPECT_EQ(refused, 2) << e;
  // Ctrl+F5 outside a recording.
  e = errors_of([] { EXPECT_EQ(get_macro_message_box_data(), -1); });
  EXPECT_NE(e.find("Fehler 289"), std::string::npos) << e;
  // Shift+F3 with "nicht belegt" on line 3: error 291, nothing plays.
  write_dos_file(dir_ / "MAKROS.DAT", {"A.MAC", "B.MAC", "nicht belegt", "", "", "", "", "", "", "zehn"});
  e = errors_of([] { EXPECT_EQ(play_keyboard_macro(0x5600), 0); });
  EXPECT_NE(e.find("Fehler 291"), std::string::npos) << e;
  EXPECT_EQ(key_play, 0);
  EXPECT_EQ(key_filename, "RECORD.KEY");
  // A file that holds no keys is not played at all.
  write_dos_file(dir_ / "B.MAC", {"97;a", "das ist kein Tastenprotokoll", "98;b"});
  e = errors_of([] { play_keyboard_macro(0x5500); });
  EXPECT_NE(e.find("Fehler 293"), std::string::npos) << e;
  EXPECT_EQ(key_play, 0);
  // Without a names file Shift+F1 does nothing.
  fs::remove(dir_ / "MAKROS.DAT");
  EXPECT_EQ(play_keyboard_macro(0x5400), -1);
}

TEST_F(Macros, ShiftKeysPlayTheirMacros) {
  write_dos_file(dir_ / "DREI.MAC", {"100;d", "101;e", ""});
  write_dos_file(dir_ / "MAKROS.DAT", {"", "", "DREI.MAC"});
  keys(shift_f3);
  EXPECT_EQ(getkey(), 0);  // the macro key itself is taken
  EXPECT_EQ(getkey(), 'd');
  EXPECT_EQ(getkey(), 'e');
  EXPECT_EQ(getkey(), 0);
  EXPECT_EQ(key_play, 0);
}

TEST_F(Macros, TheNamesDialog) {
  write_dos_file(dir_ / "MAKROS.DAT", {"EINS.MAC", "", "", "", "", "", "", "", "", "zehnte Zeile"});
  // The second field gets a name, the others stay; F2 saves.
  keys(keyseq::down);
  keys("\x19");
  keys("ZWEI.MAC");
  keys(f2);
  EXPECT_EQ(get_makro_filenames(), 0);
  EXPECT_EQ(file("MAKROS.DAT"), "EINS.MAC\r\nZWEI.MAC\r\nnicht belegt\r\nnicht belegt\r\nnicht belegt\r\n"
                                "nicht belegt\r\nnicht belegt\r\nnicht belegt\r\nnicht belegt\r\nzehnte Zeile\r\n");
  // Esc and yes: nothing written.
  const std::string before = file("MAKROS.DAT");
  keys(keyseq::esc);
  keys("j");
  EXPECT_EQ(get_makro_filenames(), -1);
  EXPECT_EQ(file("MAKROS.DAT"), before);
}

TEST_F(Macros, MessageBoxesInARecording) {
  write_dos_file(dir_ / "BOX.TXT", {"Erste Zeile", "; ein Kommentar", "Zweite", "Dritte"});
  auto shown_for = [](const std::string& line) {
    const uint64_t start = headless.now_ms;
    makro_message_box(line);
    return headless.now_ms - start;
  };
  // Three lines of 1800 ms: about 5.4 s; without a time 1000 ms a line.
  // (The window opens with its effect, which takes a little time of its own.)
  EXPECT_NEAR(static_cast<double>(shown_for("FBOX.TXT@1800")), 5400, 150);
  EXPECT_NEAR(static_cast<double>(shown_for("FBOX.TXT")), 3000, 150);
  // Enter ends it at once; the screen is as before.
  const auto before = screen_cells;
  keys(keyseq::enter);
  EXPECT_LT(shown_for("FBOX.TXT@1800"), 1000u);
  EXPECT_EQ(screen_cells, before);
  EXPECT_EQ(show_makro_message_box("FEHLT.TXT", 1000), -1);

  // Ctrl+F5 while recording: the line goes into the key file, the external editor gets the file.
  setenv("VISUAL", "/bin/true", 1);
  start_recording_macro();
  keys("x");
  EXPECT_EQ(getkey(), 'x');
  keys(ctrl_f5);
  keys("BOX.TXT\r");
  keys("2000\r");
  EXPECT_EQ(getkey(), 0);
  unsetenv("VISUAL");
  key_record = 0;
  close_key_file();
  EXPECT_EQ(file("RECORD.KEY"), "120;x\r\nFBOX.TXT@2000\r\n");
  ASSERT_FALSE(headless.children.empty());
  EXPECT_EQ(headless.children.back(), (std::vector<std::string>{"/bin/true", "BOX.TXT"}));
}

TEST_F(Macros, TheMenu) {
  // Shift+F10, entry 0: recording starts.
  keys(shift_f10);
  keys(keyseq::enter);
  EXPECT_EQ(getkey(), 0);
  EXPECT_EQ(key_record, 1);
  EXPECT_EQ(macro_breaked, 0);
  // Esc in the menu: nothing changes.
  keys(shift_f10);
  keys(keyseq::esc);
  EXPECT_EQ(getkey(), 0);
  EXPECT_EQ(key_record, 1);
}

}  // namespace
