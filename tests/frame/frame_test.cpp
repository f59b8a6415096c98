// Command line, defaults file, dates, diagnostics and the main loop.
#include <climits>

#include "common/file_helpers.h"
#include "frame/defaults.h"
#include "frame/startup.h"
#include "olbrix_fixture.h"
#include "screen/screen_hooks.h"

namespace {

// Replaces the menu function table after the base set-up, so a lambda that one test installs is
// not still in place when the next test starts.
class Frame : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    menu_functions = MenuFunctions{};
  }
};

// Switches count in either case, and the bare names are told apart by what they end up in: the
// .fgn name goes to the form file, the .dft name to the defaults file.
TEST_F(Frame, CommandLineFirstPass) {
  std::vector<std::string> args = {"neu.fgn", "eigene.dft", "/ems+", "/EXT+"};
  EXPECT_EQ(first_command_line_pass(args), 0);
  EXPECT_EQ(use_which_formgen_file, "NEU.FGN");
  EXPECT_EQ(defaults, "EIGENE.DFT");
  EXPECT_EQ(system_defaults[30], 1);
  EXPECT_EQ(system_defaults[31], 1);
  EXPECT_EQ(args[0], "NEU.FGN");  // upper-cased in place
  // The third text shows that "/?" is found even in the middle of an argument. Each help form
  // makes the pass return 1 before it reaches ANDERS.DFT.
  for (const char* help : {"/?", "/hilfe", "x/?y"}) {
    std::vector<std::string> a = {"/MONO", help, "ANDERS.DFT"};
    defaults = "VOQ.DFT";
    EXPECT_EQ(first_command_line_pass(a), 1) << help;
    EXPECT_EQ(defaults, "VOQ.DFT") << "arguments after the help are not looked at";
  }
}

TEST_F(Frame, CommandLineSecondPass) {
  // One row holds the arguments and the settings expected after them. /CURSOR takes 13 but ignores
  // 14, /SLOW: without a number gives 0, /PLAYFILE names the file without starting playback, and
  // of /PLAY and /RECORD the later one wins.
  struct Case {
    std::vector<std::string> args;
    int record, play, slow, cursor, calc_off, colour;
    std::string keyfile;
  } cases[] = {
      {{"/mono"}, 0, 0, 20, 0, 0, 0, "RECORD.KEY"},
      {{"/CURSOR:14"}, 0, 0, 20, 0, 0, 1, "RECORD.KEY"},
      {{"/CURSOR:13"}, 0, 0, 20, 13, 0, 1, "RECORD.KEY"},
      {{"/SLOW:"}, 0, 0, 0, 0, 0, 1, "RECORD.KEY"},
      {{"/slow:250"}, 0, 0, 250, 0, 0, 1, "RECORD.KEY"},
      {{"/PLAYFILE:X.KEY"}, 0, 0, 20, 0, 0, 1, "X.KEY"},
      {{"/PLAY", "/PLAYFILE:X.KEY"}, 0, 1, 20, 0, 0, 1, "X.KEY"},
      {{"/PLAY", "/RECORD"}, 1, 0, 20, 0, 0, 1, "RECORD.KEY"},
      {{"/RECORD", "/PLAY"}, 0, 1, 20, 0, 0, 1, "RECORD.KEY"},
      {{"/calc-"}, 0, 0, 20, 0, 1, 1, "RECORD.KEY"},
      {{"NICHTS", "/UNBEKANNT"}, 0, 0, 20, 0, 0, 1, "RECORD.KEY"},
  };
  for (auto& c : cases) {
    // The pass writes to globals, so every row starts from the same values. Without this, the
    // /mono row would leave color_on at 0 for all rows after it.
    key_record = key_play = 0;
    slow_factor = 20;
    cursor_type = 0;
    no_ziff_keys = 0;
    color_on = 1;
    key_filename = "RECORD.KEY";
    second_command_line_pass(c.args);
    EXPECT_EQ(key_record, c.record) << c.args[0];
    EXPECT_EQ(key_play, c.play) << c.args[0];
    EXPECT_EQ(slow_factor, c.slow) << c.args[0];
    EXPECT_EQ(cursor_type, c.cursor) << c.args[0];
    EXPECT_EQ(no_ziff_keys, c.calc_off) << c.args[0];
    EXPECT_EQ(color_on, c.colour) << c.args[0];
    EXPECT_EQ(key_filename, c.keyfile) << c.args[0];
  }
  std::vector<std::string> mono = {"/MONO"};
  // Set to 1 first, so that the 0 expected below can only come from /MONO.
  system_defaults[13] = 1;
  second_command_line_pass(mono);
  EXPECT_EQ(system_defaults[13], 0);
  EXPECT_EQ(special_color_2, 0x70);
  EXPECT_EQ(file_function_color, 0x70);
}

TEST_F(Frame, SystemAndListGeneratorLines) {
  // An empty place between commas is skipped and does not count as an entry: the 1 is the fourth
  // field of the text but lands in entry 2, and entry 3 stays 0.
  get_system_defaults("0,0,,1");
  EXPECT_EQ(system_defaults[2], 1);
  EXPECT_EQ(system_defaults[3], 0);
  get_system_defaults("300,1");
  // Only the low byte of a number is kept: 300 becomes 44.
  EXPECT_EQ(system_defaults[0], 300 & 0xFF);

  // Start values that differ from the expected ones, so that a setting the line does not reach can
  // be told from one that was read.
  list_margin = 5, list_lines = 67, list_line_char = 0xC4, case_sensitive_in_listgen = 0, insert_point = 7,
  format_int = 9;
  get_listgen_defaults("4,60,205");
  EXPECT_EQ(list_margin, 4);
  EXPECT_EQ(list_lines, 60);
  EXPECT_EQ(list_line_char, 205);
  // No fourth number was given, yet the setting changes from 0 to 1. The second line below shows
  // the same one place further on: five numbers, and format_int becomes 1. Settings after that one
  // keep their value.
  EXPECT_EQ(case_sensitive_in_listgen, 1);
  EXPECT_EQ(insert_point, 7);  // not read
  EXPECT_EQ(format_int, 9);
  get_listgen_defaults("1,2,3,0,5");
  EXPECT_EQ(insert_point, 5);
  EXPECT_EQ(format_int, 1);
}

TEST_F(Frame, DefaultsFile) {
  // Every line not set below holds "x", so reading a neighbouring line by mistake shows up as a
  // wrong value. The index is the line number in the file less one.
  std::vector<std::string> lines(59, "x");
  lines[0] = "EDIT.COM";
  lines[2] = "C:\\COMMAND.COM";
  lines[9] = "frei";
  // Entries 10, 11, 12 and 17 are 1, the others 0.
  lines[12] = "0,0,0,0,0,0,0,0,0,0,1,1,1,0,0,0,0,1";
  // The number is read up to the first character that is not a digit, which gives 120.
  lines[13] = "120abc";
  lines[24] = "ZAHLBED.DAT";
  lines[47] = "TREIBER\\LASER.PRN";
  lines[56] = "ADRESSEN.MSK";
  write_dos_file(dir_ / "voq.dft", lines);
  list_margin = 5;
  read_formgen_defaults();
  EXPECT_EQ(editor_name, "EDIT.COM");
  EXPECT_EQ(command_interpreter, "C:\\COMMAND.COM");
  EXPECT_EQ(list_margin, 5);  // "frei": not read
  EXPECT_EQ(mouse_exist, 1);
  EXPECT_EQ(color_on, 0);
  EXPECT_EQ(make_bell, 1);
  EXPECT_EQ(mask_color, 120);
  EXPECT_EQ(pay_condition_file, "ZAHLBED.DAT");
  EXPECT_EQ(font_file, "TREIBER\\LASER.PRN");
  EXPECT_EQ(adress_mask_data_name, "ADRESSEN.MSK");
  // The file switched colour off in a global that outlives this test, so it is put back by hand.
  color_on = 1;
}

TEST_F(Frame, MissingDefaultsFileNamedOnTheCommandLine) {
  defaults = "FEHLT.DFT";
  // The key has to be queued before the call, because the error box reads it while the call is
  // still running.
  keys(keyseq::esc);  // error 39
  read_formgen_defaults();
  EXPECT_EQ(defaults, "VOQ.DFT");
  // The whole script was used, which proves that the box came up and took its key.
  EXPECT_EQ(headless.script_pos, headless.script.size());
}

TEST_F(Frame, DateAndTime) {
  headless.start_time = std::tm{};
  // std::tm counts years from 1900 and months from 0, so 101 and 2 stand for March 2001.
  headless.start_time.tm_year = 101;
  headless.start_time.tm_mon = 2;
  headless.start_time.tm_mday = 5;
  headless.start_time.tm_hour = 9;
  headless.start_time.tm_min = 5;
  headless.start_time.tm_sec = 3;
  // A negative value leaves it to the C library to find out whether summer time applies; a fixed
  // one could shift the hour.
  headless.start_time.tm_isdst = -1;
  headless.now_ms = 0;
  set_actual_date();
  set_actual_time();
  EXPECT_EQ(actual_date, "05.03.01");
  EXPECT_EQ(actual_time, "09:05:03");
}

TEST_F(Frame, LastFunctionLines) {
  actual_date = "05.03.01";
  actual_time = "09:05:03";
  last_menue_headline = " Formulare";
  last_menue_option = " Bearbeiten";
  last_menue_option_number = 1;
  last_function_number = 1;
  // The first line names the last menu choice and the second names none. Afterwards the headline
  // reads "unbekannt", so an old choice is not reported again with a later error.
  store_last_function(1);
  store_last_function(2);
  const std::string log = read_whole_file(dir_ / "LASTFCT.US1");
  EXPECT_EQ(log,
            "Fehlerart : **** Speicherfehler ****   05.03.01   09:05:03   Letzte Funktion : "
            "Popup-Men\x81 Nr. 1 =  Formulare  Option :  Bearbeiten\r\n"
            "Fehlerart : *** Win_Counter != 0 ***   05.03.01   09:05:03   Letzte Funktion : \r\n");
  EXPECT_EQ(last_menue_headline, "unbekannt");
}

TEST_F(Frame, DispatchOfChoices) {
  // Static, because a lambda without captures can reach only such variables. It is set to 0
  // separately since it keeps its value if the test is repeated in one process.
  static int calls;
  calls = 0;
  menu_functions.formgen_editor = [](int mode) {
    // A wrong mode adds 100, so the total of 1 checked below proves both a single call and the
    // right mode.
    calls += mode == 1 ? 1 : 100;
    return 0;
  };
  EXPECT_EQ(function_handler(-1), -1);
  EXPECT_EQ(function_handler(2), -5);
  // A choice is the menu number times 100 plus the option, so 100 is option 0 of menu 1, the
  // editor.
  EXPECT_EQ(function_handler(100), 0);
  EXPECT_EQ(calls, 1);
  // Functions that are not there yet, and choices outside the table: error 13.
  for (int choice : {1, 4, 101, 104, 200}) {
    // One Esc for each round; the check on the script position shows that the error box took it.
    keys(keyseq::esc);
    EXPECT_EQ(function_handler(choice), 0) << choice;
    EXPECT_EQ(headless.script_pos, headless.script.size()) << choice;
  }
  keys("x");  // message 97 on the bottom line, timed
  EXPECT_EQ(function_handler(7), 0);
}

TEST_F(Frame, MainLoopWritesLeaksAndOpenWindowsToTheDiagnostics) {
  system_defaults[12] = 1;
  static int pass;
  pass = 0;
  // Menu 1 option 0 keeps 100 bytes each time; menu 1 option 2 leaves a window open once.
  menu_functions.formgen_editor = [](int) {
    memory_reserve(100);
    return 0;
  };
  menu_functions.delete_formgen_file = [] {
    // The first call opens the window and the next one closes the same rectangle, so the window
    // counter is 1 after pass 3 and 0 again after pass 4.
    if (pass++ == 0) save_window(10, 10, 20, 15);
    else rsto_window(10, 10, 20, 15);
    return 0;
  };
  // Pass 1 (not checked): menu 1 option 0. Pass 2: again, a leak. Pass 3: option 2,
  // a window left open. Pass 4: option 2 again, the window closed. Pass 5: leave.
  keys(keyseq::right);
  keys(keyseq::enter);
  keys(keyseq::enter);
  keys(keyseq::enter);
  keys(keyseq::down);
  keys(keyseq::down);
  keys(keyseq::enter);
  keys(keyseq::enter);
  keys(keyseq::left);
  // Home brings the bar to a known place, so that two steps down reach option 2 of menu 0, the
  // choice function_handler answers with -5.
  keys(keyseq::home);
  keys(keyseq::down);
  keys(keyseq::down);
  keys(keyseq::enter);
  EXPECT_EQ(main_loop(), 0);
  EXPECT_EQ(headless.script_pos, headless.script.size());
  const std::string debug = read_whole_file(dir_ / "DEBUG.TXT");
  // Two passes reserve 200 bytes together, but only 100 are missing, since the reference is taken
  // after pass 1.
  EXPECT_NE(debug.find("   Speicherfehler ! Es fehlen Bytes : 100  #######   Speicher frei : "), std::string::npos)
      << debug;
  EXPECT_NE(debug.find("   Win_counter ist nicht auf 0 !!!  ==>  1\r\n"), std::string::npos) << debug;
  // The window was closed in pass 4 but the memory of pass 2 is still missing, once more
  // in pass 3 and 4 compared with the reference of pass 1.
  const std::string last = read_whole_file(dir_ / "LASTFCT.US1");
  EXPECT_NE(last.find("**** Speicherfehler ****"), std::string::npos);
  EXPECT_NE(last.find("Popup-Men\x81 Nr. 1 =  Formulare  Option :  Bearbeiten"), std::string::npos) << last;
  EXPECT_NE(last.find("*** Win_Counter != 0 ***"), std::string::npos);
}

TEST_F(Frame, KeyRecordingLeavesPasswordsOut) {
  key_filename = "TEST.KEY";
  key_record = 1;
  ASSERT_EQ(open_key_file(0), 0);
  keys("a");
  keys("\x1b[1;2D");  // Shift+Left: returned shifted, recorded plain
  EXPECT_EQ(getkey(), 'a');
  EXPECT_EQ(getkey(), 0xB500);
  // While this is set, getkey still returns the key but writes no line for it: the 'g' is absent
  // from the file below.
  secret = 1;
  keys("g");
  EXPECT_EQ(getkey(), 'g');
  secret = 0;
  keys("\x1b[21;3~");  // Alt+F10 is never recorded
  EXPECT_EQ(getkey(), 0x7100);
  // The file is closed before it is read back, so that nothing is left in a buffer.
  close_key_file();
  key_record = 0;
  // Left is named by its arrow character.
  EXPECT_EQ(read_whole_file(dir_ / "TEST.KEY"), "97;a\r\n19200;\x11\r\n");
}

TEST_F(Frame, PlaybackFromAKeyFile) {
  // The number before the semicolon is the key; the text after it is only for the reader. The line
  // starting with a semicolon yields no key at all.
  write_dos_file(dir_ / "PLAY.KEY", {"97;a", "; Kommentar", "19200;Links", "Fenster Nachricht", "98;b", ""});
  key_filename = "PLAY.KEY";
  key_play = 1;
  ASSERT_EQ(open_key_file(1), 0);
  EXPECT_EQ(text(0, 74, 5), "REC  ");  // the mark while the keys play
  const uint64_t start = clock_ms();
  EXPECT_EQ(getkey(), 'a');
  EXPECT_EQ(getkey(), 0x4B00);
  EXPECT_EQ(getkey(), 0);  // a message line of the macro module
  EXPECT_EQ(getkey(), 'b');
  EXPECT_EQ(getkey(), 0);  // the empty line ends playback
  EXPECT_EQ(key_play, 0);
  EXPECT_EQ(text(0, 74, 5), "     ");  // and its mark
  // Five calls at 20 ms each make 100 ms; the comment line costs no time.
  EXPECT_EQ(clock_ms() - start, 5u * 20u);
  key_filename = "FEHLT.KEY";
  keys(keyseq::esc);  // error 291
  EXPECT_EQ(open_key_file(1), -1);
}

TEST_F(Frame, PlaybackSpeedKeys) {
  write_dos_file(dir_ / "PLAY.KEY", {"97;a", "97;a", "97;a", "97;a", "97;a"});
  key_filename = "PLAY.KEY";
  key_play = 1;
  open_key_file(1);
  slow_factor = 20;
  // Each "-" adds 100 to the delay and one getkey takes both, so 20 becomes 220. Each "+" takes
  // 100 off again, but at 20 it changes nothing, so the delay cannot turn negative.
  keys("-");
  keys("-");
  getkey();
  EXPECT_EQ(slow_factor, 220);
  keys("+");
  getkey();
  EXPECT_EQ(slow_factor, 120);
  keys("+");
  getkey();
  EXPECT_EQ(slow_factor, 20);
  keys("+");
  getkey();
  EXPECT_EQ(slow_factor, 20);
  keys(keyseq::esc);
  keys("z");
  // The fifth recorded "a" is still unread here, so 'z' can only come from the keyboard.
  EXPECT_EQ(getkey(), 'z');  // Esc ends playback; the keyboard is read again
  EXPECT_EQ(key_play, 0);
  EXPECT_EQ(text(0, 74, 5), "     ");
  close_key_file();
}

TEST_F(Frame, CalculatorKeysAndTheGameKey) {
  keys("\x1bOk");
  // The plus of the number pad keeps its own code, scan code 4E over character 2B, unless
  // no_ziff_keys makes it an ordinary '+'.
  EXPECT_EQ(getkey(), 0x4E2B);
  no_ziff_keys = 1;
  keys("\x1bOk");
  EXPECT_EQ(getkey(), '+');
  no_ziff_keys = 0;
  static int games;
  games = 0;
  screen_hooks.start_game = [] { ++games; };
  keys("\xe2\x96\x90");  // the character 222
  keys("q");
  // The game key runs the hook and is not returned; the same call goes on to the next key. The
  // macro key below differs: it makes getkey return 0.
  EXPECT_EQ(getkey(), 'q');
  EXPECT_EQ(games, 1);
  screen_hooks.start_game = nullptr;
  keys("\x1b[1;2P");  // Shift+F1: a macro key, consumed
  EXPECT_EQ(getkey(), 0);
}

TEST_F(Frame, HotKeys) {
  EXPECT_EQ(hot_key(key_enter, 1), 2);
  EXPECT_EQ(hot_key(key_esc, 1), 2);
  keys("n");  // Alt+X asks; "no" keeps the program running
  EXPECT_EQ(hot_key(key_alt_x, 1), 0);
  keys("x");
  EXPECT_EQ(hot_key(key_alt_b, 1), 0);  // the release date window takes a key
  EXPECT_EQ(headless.script_pos, headless.script.size());
  // Whatever windows the hot keys opened are closed again.
  EXPECT_EQ(win_counter, 0);
}

}  // namespace

// Errors raised on the lower floors reach the error box through the hooks
// that start-up sets; in batch mode the box is a line on standard error.
TEST_F(Frame, ErrorsOfLowerFloorsReachTheErrorBox) {
  // Has to be set before the first error, since no keys are queued that could close a box.
  batch_mode = 1;
  key_filename = "FEHLT.KEY";
  testing::internal::CaptureStderr();
  EXPECT_EQ(check_remaining_memory(LONG_MAX), -1);  // shared helpers
  // The second corner lies above and to the left of the first, so the rectangle is refused.
  EXPECT_EQ(save_window(10, 10, 5, 5), -1);          // window stack
  EXPECT_EQ(open_key_file(1), -1);                   // key reader
  const std::string out = testing::internal::GetCapturedStderr();
  batch_mode = 0;
  EXPECT_NE(out.find("Fehler 5: Fehler 5"), std::string::npos) << out;
  EXPECT_NE(out.find("Fehler 172: Fensterfehler."), std::string::npos) << out;
  EXPECT_NE(out.find("Fehler 291: Fehler 291"), std::string::npos) << out;
}
