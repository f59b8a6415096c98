// Creating and deleting forms from the main menu.
#include "formgen/form_files_menu.h"

#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "olbrix_fixture.h"

namespace fs = std::filesystem;

namespace {

// Queues the keys a user would press, runs create_formgen_file or delete_formgen_file through
// run_counting_errors, and checks the result, the error numbers, the files on disk and the text
// gathered in seen_on_screen. Keys must be queued before the call that reads them; all_keys_used
// afterwards shows that the call asked for exactly as many as expected. Create hands on the
// settled name in the global use_which_formgen_file. The fixture adds a forms folder and a
// recording flush hook to the base set-up and takes the hook out again at the end.
class FormFilesMenu : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    batch_mode = 1;  // errors as lines on standard error
    // The recording outlives a single test, so without this a search could find text shown by an
    // earlier one.
    seen_on_screen.clear();
    platform_set_flush_hook(record_screen);
    fs::create_directories(dir_ / "FORMULAR");
    window_headline[154] = "Neues Formular";
    window_headline[148] = "Formular entfernen";
  }
  void TearDown() override {
    platform_set_flush_hook(flush_screen);
    OlbrixFixture::TearDown();
  }

  static void type_name(const std::string& name) { keys(name + keyseq::enter); }

  static void all_keys_used() {
    // A prompt that fails to appear leaves keys behind, and an extra prompt raises starved. A
    // win_counter of 0 means that the windows opened were closed again.
    EXPECT_EQ(headless.script_pos, headless.script.size()) << "keys left over";
    EXPECT_EQ(headless.starved, 0) << "keys missing";
    EXPECT_EQ(win_counter, 0);
  }

  fs::path form_file(const std::string& name) const { return dir_ / "FORMULAR" / name; }
};

using Errors = std::vector<int>;

TEST_F(FormFilesMenu, CreateSettlesATypedName) {
  struct Case {
    std::string typed;
    std::string settled;
  } cases[] = {
      {"FORMULAR\\NEU.FGN", "FORMULAR\\NEU.FGN"},
      {"formular\\neu.fgn", "FORMULAR\\NEU.FGN"},  // the box turns typed names to capitals
  };
  for (const auto& c : cases) {
    // Both cases settle to the same name, so a value left by the first would hide a failure of the
    // second.
    use_which_formgen_file.clear();
    type_name(c.typed);
    Errors errors;
    EXPECT_EQ(run_counting_errors(create_formgen_file, errors), 0) << c.typed;
    EXPECT_EQ(errors, Errors{}) << c.typed;
    EXPECT_EQ(use_which_formgen_file, c.settled) << c.typed;
    // Only the name is settled; the editor makes the form.
    EXPECT_FALSE(fs::exists(form_file("NEU.FGN")));
    all_keys_used();
  }
  // The box comes with the create headline and the explanation.
  EXPECT_NE(seen_on_screen.find("Neues Formular"), std::string::npos);
  EXPECT_NE(seen_on_screen.find("M292"), std::string::npos);
  EXPECT_NE(seen_on_screen.find("FORMULAR\\*.FGN"), std::string::npos);
}

TEST_F(FormFilesMenu, CreateRefusesANameWithoutTheExtension) {
  // One call uses up both names: the first has no .FGN and gives error 219, then the box comes
  // back and takes the second.
  type_name("FORMULAR\\NEU");
  type_name("FORMULAR\\NEU.FGN");
  Errors errors;
  EXPECT_EQ(run_counting_errors(create_formgen_file, errors), 0);
  EXPECT_EQ(errors, Errors{219});
  EXPECT_EQ(use_which_formgen_file, "FORMULAR\\NEU.FGN");
  all_keys_used();
}

TEST_F(FormFilesMenu, CreateRefusesANameTooLongToKeep) {
  // The folder with its backslash has 9 characters and the extension 4, so 27 letters make 40 and
  // 26 make 39, the longest name accepted. After error 219 the box waits again, which is why an
  // Esc is queued.
  type_name("FORMULAR\\" + std::string(27, 'A') + ".FGN");  // 40 characters
  keys(keyseq::esc);
  Errors errors;
  EXPECT_EQ(run_counting_errors(create_formgen_file, errors), -1);
  EXPECT_EQ(errors, Errors{219});
  EXPECT_EQ(use_which_formgen_file, "");
  type_name("FORMULAR\\" + std::string(26, 'A') + ".FGN");  // 39 fit
  EXPECT_EQ(run_counting_errors(create_formgen_file, errors), 0);
  EXPECT_EQ(use_which_formgen_file, "FORMULAR\\" + std::string(26, 'A') + ".FGN");
  all_keys_used();
}

TEST_F(FormFilesMenu, CreateCancelled) {
  // A name from before shows that cancelling leaves it alone instead of emptying it.
  use_which_formgen_file = "ALT.FGN";
  keys(keyseq::esc);
  Errors errors;
  EXPECT_EQ(run_counting_errors(create_formgen_file, errors), -1);
  EXPECT_EQ(errors, Errors{});
  EXPECT_EQ(use_which_formgen_file, "ALT.FGN");
  all_keys_used();
}

TEST_F(FormFilesMenu, CreateOverAnExistingFormDeletesItAtOnce) {
  write_dos_file(form_file("RECHNUNG.FGN"), {"alt", "alt"});
  type_name("FORMULAR\\RECHNUNG.FGN");
  keys("J");
  Errors errors;
  EXPECT_EQ(run_counting_errors(create_formgen_file, errors), 0);
  EXPECT_EQ(errors, Errors{});
  EXPECT_FALSE(fs::exists(form_file("RECHNUNG.FGN")));
  EXPECT_EQ(use_which_formgen_file, "FORMULAR\\RECHNUNG.FGN");
  EXPECT_NE(seen_on_screen.find("M760"), std::string::npos);
  all_keys_used();
}

TEST_F(FormFilesMenu, CreateOverAnExistingFormNotConfirmedAsksForAName) {
  struct Case {
    const char* name;
    std::string answer;
  } cases[] = {{"no", "N"}, {"cancel", "A"}, {"esc", keyseq::esc}};
  for (const auto& c : cases) {
    write_dos_file(form_file("RECHNUNG.FGN"), {"alt", "alt"});
    use_which_formgen_file.clear();
    type_name("FORMULAR\\RECHNUNG.FGN");
    keys(c.answer);
    type_name("FORMULAR\\NEU.FGN");  // the box again
    Errors errors;
    EXPECT_EQ(run_counting_errors(create_formgen_file, errors), 0) << c.name;
    EXPECT_EQ(read_whole_file(form_file("RECHNUNG.FGN")), "alt\r\nalt\r\n") << c.name;
    EXPECT_EQ(use_which_formgen_file, "FORMULAR\\NEU.FGN") << c.name;
    all_keys_used();
  }
}

TEST_F(FormFilesMenu, CreateAcceptsANamePickedFromTheList) {
  // As the directory spells it; the extension counts without regard to case.
  write_dos_file(dir_ / "FORMULAR" / "rechnung.fgn", {"alt", "alt"});
  keys(keyseq::enter);  // the pattern: on to the list
  keys(keyseq::enter);  // its only name
  keys("J");
  Errors errors;
  EXPECT_EQ(run_counting_errors(create_formgen_file, errors), 0);
  EXPECT_EQ(errors, Errors{});
  // A picked name keeps the case of the directory, whereas a typed one would have become capitals.
  EXPECT_EQ(use_which_formgen_file, "FORMULAR\\rechnung.fgn");
  EXPECT_FALSE(fs::exists(dir_ / "FORMULAR" / "rechnung.fgn"));
  all_keys_used();
}

TEST_F(FormFilesMenu, DeleteAsksFirst) {
  struct Case {
    const char* name;
    std::string answer;
    // -1 follows a yes and 0 the other answers. It does not tell failure from success: a deletion
    // that fails gives -1 too, and the error list makes the difference.
    int result;
    bool deleted;
  } cases[] = {
      {"yes", "J", -1, true},
      {"no", "N", 0, false},
      {"cancel", "A", 0, false},
      {"esc", keyseq::esc, 0, false},
  };
  for (const auto& c : cases) {
    write_dos_file(form_file("RECHNUNG.FGN"), {"Kopf", "Fuss"});
    // A second form that must survive each case, so that deleting more than the named file would
    // show.
    write_dos_file(form_file("MAHNUNG.FGN"), {"Kopf", "Fuss"});
    seen_on_screen.clear();
    type_name("FORMULAR\\RECHNUNG.FGN");
    keys(c.answer);
    Errors errors;
    EXPECT_EQ(run_counting_errors(delete_formgen_file, errors), c.result) << c.name;
    EXPECT_EQ(errors, Errors{}) << c.name;
    EXPECT_EQ(fs::exists(form_file("RECHNUNG.FGN")), !c.deleted) << c.name;
    EXPECT_TRUE(fs::exists(form_file("MAHNUNG.FGN"))) << c.name;
    EXPECT_NE(seen_on_screen.find("M335"), std::string::npos) << c.name;
    EXPECT_NE(seen_on_screen.find("Formular entfernen"), std::string::npos) << c.name;
    all_keys_used();
  }
}

TEST_F(FormFilesMenu, DeleteCancelledInTheFileBox) {
  write_dos_file(form_file("RECHNUNG.FGN"), {"Kopf", "Fuss"});
  keys(keyseq::esc);
  Errors errors;
  EXPECT_EQ(run_counting_errors(delete_formgen_file, errors), 0);
  EXPECT_TRUE(fs::exists(form_file("RECHNUNG.FGN")));
  EXPECT_EQ(seen_on_screen.find("M335"), std::string::npos);
  all_keys_used();
}

TEST_F(FormFilesMenu, DeleteFindsTheFileWithoutRegardToCase) {
  // Takes away the folder made in SetUp, so that on a host that respects case only the
  // small-letter spelling is there to be found.
  fs::remove_all(dir_ / "FORMULAR");
  write_dos_file(dir_ / "formular" / "Rechnung.fgn", {"Kopf", "Fuss"});
  type_name("FORMULAR\\RECHNUNG.FGN");
  keys("J");
  Errors errors;
  EXPECT_EQ(run_counting_errors(delete_formgen_file, errors), -1);
  EXPECT_EQ(errors, Errors{});
  EXPECT_FALSE(fs::exists(dir_ / "formular" / "Rechnung.fgn"));
  EXPECT_TRUE(fs::is_directory(dir_ / "formular"));
  all_keys_used();
}

TEST_F(FormFilesMenu, FailedDeletionShowsTheSystemError) {
  // No such file is there, yet the question is still asked and takes the J; the error comes after
  // it.
  type_name("FORMULAR\\FEHLT.FGN");
  keys("J");
  Errors errors;
  EXPECT_EQ(run_counting_errors(delete_formgen_file, errors), -1);
  EXPECT_EQ(errors, Errors{11});  // file not found
  all_keys_used();

  // A directory is not a form: it stays.
  fs::create_directories(dir_ / "FORMULAR" / "ALT.FGN");
  // The directory is empty, so fs::remove would delete it; its survival shows that it was not
  // handled like a file.
  type_name("FORMULAR\\ALT.FGN");
  keys("J");
  EXPECT_EQ(run_counting_errors(delete_formgen_file, errors), -1);
  EXPECT_TRUE(fs::is_directory(dir_ / "FORMULAR" / "ALT.FGN"));
  all_keys_used();
}

}  // namespace
