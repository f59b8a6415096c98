// A form name as the user types it, in create, edit and delete: the file
// found, the question asked and the file changed are the same whatever
// folder and case the name was typed with.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "formgen/form_files_menu.h"
#include "formgen/formgen_editor.h"
#include "print_fixture.h"
#include "printing/form_files.h"

namespace fs = std::filesystem;

namespace {

const std::string f2 = "\x1bOQ", f7 = "\x1b[18~", shift_down = "\x1b[1;2B";

class FormNames : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    seen_on_screen.clear();
    platform_set_flush_hook(record_screen);
  }
  void TearDown() override {
    platform_set_flush_hook(flush_screen);
    PrintFixture::TearDown();
  }

  // The files of the forms folder (either spelling) with their bytes, and
  // the names of all others, as they stand on disk.
  std::vector<std::pair<std::string, std::string>> files() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      if (!e.is_regular_file()) continue;
      const std::string name = fs::relative(e.path(), dir_).string();
      if (name == "MELDUNG/ERRORS.IDX") continue;  // made by the first error shown
      const bool form = name.rfind("FORMULAR/", 0) == 0 || name.rfind("formular/", 0) == 0;
      all.emplace_back(name, form ? read_whole_file(e.path()) : std::string());
    }
    std::sort(all.begin(), all.end());
    return all;
  }
};

using Errors = std::vector<int>;
using Files = std::vector<std::pair<std::string, std::string>>;

// A new form as F2 writes it: 60 empty lines.
std::string empty_form() {
  std::string s;
  for (int i = 0; i < new_form_lines; ++i) s += "\r\n";
  return s;
}

// The files after an operation: `before` with `name` given new bytes, or
// taken away when `bytes` is null, or added.
Files changed(Files before, const std::string& name, const std::string* bytes) {
  auto it = std::find_if(before.begin(), before.end(), [&](const auto& f) { return f.first == name; });
  if (it != before.end()) before.erase(it);
  if (bytes) before.emplace_back(name, *bytes);
  std::sort(before.begin(), before.end());
  return before;
}

TEST_F(FormNames, ATypedNameMeansOneFileInCreateEditAndDelete) {
  enum class Op { create_yes, create_no, edit, remove };
  const char* op_names[] = {"create, 760 yes, F2", "create, 760 no", "edit, X, F2", "delete, yes"};
  struct Case {
    std::string typed;
    bool exists;  // the demo invoice is meant; else a new form NEU
  } cases[] = {
      {"rechnung.fgn", true},
      {"RECHNUNG.FGN", true},
      {"FORMULAR\\rechnung.FGN", true},
      {"Formular/Rechnung.fgn", true},
      {"neu.fgn", false},
  };
  // The demo's spelling, and one a host copy may have given the files.
  const std::string spellings[] = {"FORMULAR/RECHNUNG.FGN", "formular/Rechnung.fgn"};
  const std::string question = get_message(760).substr(0, 20);
  ASSERT_EQ(question, "Das Formular existie");
  const std::string invoice = read_whole_file(dir_ / "FORMULAR" / "RECHNUNG.FGN");
  ASSERT_GT(invoice.size(), 1000u);

  for (const std::string& on_disk : spellings) {
    for (const Case& c : cases) {
      for (Op op : {Op::create_yes, Op::create_no, Op::edit, Op::remove}) {
        const std::string what = on_disk + ", " + c.typed + ", " + op_names[static_cast<int>(op)];
        fs::remove_all(dir_ / "FORMULAR");
        fs::remove_all(dir_ / "formular");
        fs::create_directories(dir_ / fs::path(on_disk).parent_path());
        {
          FILE* f = std::fopen((dir_ / on_disk).c_str(), "wb");
          ASSERT_NE(f, nullptr);
          std::fwrite(invoice.data(), 1, invoice.size(), f);
          std::fclose(f);
        }
        const std::string folder = fs::path(on_disk).parent_path().string();
        // The box turns typed names to capitals: a new form is written so.
        const std::string new_form = folder + "/NEU.FGN";
        const Files before = files();
        seen_on_screen.clear();
        use_which_formgen_file.clear();
        Errors errors;
        Files after = before;
        const std::string empty = empty_form();

        switch (op) {
          case Op::create_yes:
            keys(c.typed + keyseq::enter);
            if (c.exists) keys("J");
            keys(f2);
            ASSERT_EQ(run_counting_errors(create_formgen_file, errors), 0) << what;
            EXPECT_EQ(errors, Errors{}) << what;
            EXPECT_EQ(run_counting_errors([] { return formgen_editor(0); }, errors), 0) << what;
            EXPECT_EQ(errors, Errors{}) << what;
            // The old form gave way to the new one: one file of that name, empty.
            if (c.exists)
              after = changed(changed(before, on_disk, nullptr), folder + "/RECHNUNG.FGN", &empty);
            else
              after = changed(before, new_form, &empty);
            break;
          case Op::create_no:
            keys(c.typed + keyseq::enter);
            if (c.exists) keys("N");
            keys(keyseq::esc);  // the box again, or the editor's leave question for a new form
            if (!c.exists) keys("J");
            if (c.exists) {
              EXPECT_EQ(run_counting_errors(create_formgen_file, errors), -1) << what;
            } else {
              ASSERT_EQ(run_counting_errors(create_formgen_file, errors), 0) << what;
              EXPECT_EQ(run_counting_errors([] { return formgen_editor(0); }, errors), 0) << what;
            }
            EXPECT_EQ(errors, Errors{}) << what;
            break;
          case Op::edit:
            keys(c.typed + keyseq::enter);
            if (c.exists) {
              // Three lines down the marked line is empty: it gets an X.
              keys(shift_down + shift_down + shift_down + f7 + "X" + keyseq::enter);
              keys(f2);
              EXPECT_EQ(run_counting_errors([] { return formgen_editor(1); }, errors), 0) << what;
              EXPECT_EQ(errors, Errors{}) << what;
              // The invoice was opened: F2 wrote it back with that one line changed.
              const std::string now = read_whole_file(dir_ / on_disk);
              const auto old_lines = print_test::split_lines(invoice), new_lines = print_test::split_lines(now);
              ASSERT_EQ(new_lines.size(), old_lines.size()) << what;
              int differ = 0;
              for (std::size_t i = 0; i < old_lines.size(); ++i)
                if (new_lines[i] != old_lines[i]) {
                  ++differ;
                  EXPECT_NE(new_lines[i].find('X'), std::string::npos) << what;
                }
              EXPECT_EQ(differ, 1) << what;
              after = changed(before, on_disk, &now);
            } else {
              keys(keyseq::esc);  // the box again
              EXPECT_EQ(run_counting_errors([] { return formgen_editor(1); }, errors), -1) << what;
              EXPECT_EQ(errors, Errors{223}) << what;
            }
            break;
          case Op::remove:
            keys(c.typed + keyseq::enter);
            keys("J");
            EXPECT_EQ(run_counting_errors(delete_formgen_file, errors), -1) << what;
            if (c.exists) {
              EXPECT_EQ(errors, Errors{}) << what;
              after = changed(before, on_disk, nullptr);
            } else {
              EXPECT_EQ(errors, Errors{11}) << what;  // file not found
            }
            break;
        }
        const bool asked = seen_on_screen.find(question) != std::string::npos;
        EXPECT_EQ(asked, c.exists && (op == Op::create_yes || op == Op::create_no)) << what;
        EXPECT_EQ(files(), after) << what;
        EXPECT_EQ(headless.script_pos, headless.script.size()) << what << ": keys left over";
        EXPECT_EQ(headless.starved, 0) << what << ": keys missing";
        headless.script.clear();
        headless.script_pos = 0;
        headless.starved = 0;
      }
    }
  }
}

}  // namespace
