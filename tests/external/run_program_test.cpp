// The shell, the text viewer, the marker file and the choice of host programs.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "common/file_helpers.h"
#include "external/run_program.h"
#include "olbrix_fixture.h"
#include "screen/message_text.h"

namespace fs = std::filesystem;

namespace {

// What a child saw when it was started, and what it does then.
struct ChildView {
  std::vector<std::string> argv;
  bool marker = false;
  std::string marker_text;
  fs::path directory;
  std::array<Cell, 2000> screen{};
  int cursor_x = 0, cursor_y = 0, cursor_on = 0;
};
std::vector<ChildView> children;
int child_result = 0;
bool child_changes_directory = false;

// A child that looks around, may change the directory as a DOS shell could,
// and ends with child_result.
int probe_child(const std::vector<std::string>& argv) {
  ChildView v;
  v.argv = argv;
  v.marker = fs::exists("ACTIVE.TMP");
  v.marker_text = read_whole_file("ACTIVE.TMP");
  v.directory = fs::current_path();
  v.screen = screen_cells;
  v.cursor_x = wherex();
  v.cursor_y = wherey();
  v.cursor_on = cursor_status;
  children.push_back(v);
  if (child_changes_directory) fs::current_path("/");
  return child_result;
}

Backend probe_backend;

// Saves an environment variable and puts it back.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  void set(const std::string& value) const { setenv(name_, value.c_str(), 1); }
  void unset() const { unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

void make_program(const fs::path& file, bool executable = true) {
  fs::create_directories(file.parent_path());
  write_dos_file(file, {"#!/bin/sh", "exit 0"});
  chmod(file.c_str(), executable ? 0755 : 0644);
}

class RunProgram : public OlbrixFixture {
 protected:
  void SetUp() override {
    extra_messages_ = {{42, "Shell aktiv"}, {73, "Kommandointerpreter - zur\x81" "ck mit EXIT"}};
    OlbrixFixture::SetUp();
    reset_external_state();
    probe_backend = headless_backend;
    probe_backend.run_child = probe_child;
    platform_use(&probe_backend);
    children.clear();
    child_result = 0;
    child_changes_directory = false;
    shell_.set("/bin/sh");
  }
  void TearDown() override {
    platform_use(&headless_backend);
    platform_set_flush_hook(flush_screen);
    OlbrixFixture::TearDown();
  }

  EnvVar shell_{"SHELL"}, pager_{"PAGER"}, visual_{"VISUAL"}, editor_{"EDITOR"}, path_{"PATH"};
};

TEST_F(RunProgram, ShellRunsWithTheMarkerAndComesBackToTheDirectory) {
  child_changes_directory = true;  // "cd /" in a shell that shares our directory
  EXPECT_EQ(dos(), 0);
  ASSERT_EQ(children.size(), 1u);
  const ChildView& c = children[0];
  EXPECT_EQ(c.argv, std::vector<std::string>{"/bin/sh"});  // no arguments
  EXPECT_TRUE(c.marker);
  EXPECT_EQ(c.marker_text, "Shell aktiv\r\n");
  EXPECT_EQ(c.directory, dir_);
  // What the user sees above the shell: message 73 on the second line, the
  // cursor on at the start of the third.
  EXPECT_EQ(c.screen[0].ch, ' ');
  const std::string message73 = "Kommandointerpreter - zur\x81" "ck mit EXIT";
  std::string line1;
  for (size_t i = 0; i < message73.size(); ++i) line1 += static_cast<char>(c.screen[80 + i].ch);
  EXPECT_EQ(line1, message73);
  EXPECT_EQ(c.screen[80].attr, 0x07);
  EXPECT_EQ(c.screen[2 * 80].ch, ' ');
  EXPECT_EQ(c.cursor_x, 1);
  EXPECT_EQ(c.cursor_y, 3);
  EXPECT_EQ(c.cursor_on, 1);

  EXPECT_EQ(fs::current_path(), dir_);
  EXPECT_FALSE(fs::exists(dir_ / "ACTIVE.TMP"));
  EXPECT_FALSE(fs::exists("/ACTIVE.TMP"));
  EXPECT_EQ(headless.script_pos, headless.script.size());
  EXPECT_EQ(headless.starved, 0);  // no box waited for a key
  EXPECT_EQ(win_counter, 0);
}

TEST_F(RunProgram, ShellEndingWithAnotherCodeOrNotStartingIsError5) {
  platform_set_flush_hook([] {
    last_shown = screen_cells;
    flush_screen();
  });
  for (int code : {3, -1, 130}) {
    children.clear();
    child_changes_directory = true;
    child_result = code;
    last_shown.fill(Cell{});
    keys(keyseq::enter);
    EXPECT_EQ(dos(), -1) << code;
    EXPECT_TRUE(shown_contains("Fehler 5")) << code;
    EXPECT_EQ(headless.script_pos, headless.script.size()) << code;
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(children[0].marker);
    EXPECT_FALSE(fs::exists(dir_ / "ACTIVE.TMP")) << code;
    EXPECT_EQ(fs::current_path(), dir_) << code;
    EXPECT_EQ(win_counter, 0);
  }
}

TEST_F(RunProgram, WithoutSwappingNoMarker) {
  maximum_swap = 0;
  EXPECT_EQ(dos(), 0);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_FALSE(children[0].marker);
  EXPECT_FALSE(fs::exists(dir_ / "ACTIVE.TMP"));
}

TEST_F(RunProgram, ShellProgramChoice) {
  // The installation's DOS name names nothing here: $SHELL, then /bin/sh.
  command_interpreter = "C:COMMAND.COM";
  make_program(dir_ / "COMMAND.COM", false);  // not executable: not a program
  EXPECT_EQ(shell_program(), "/bin/sh");
  shell_.set("/bin/does-not-exist");
  EXPECT_EQ(shell_program(), "/bin/sh");
  shell_.unset();
  EXPECT_EQ(shell_program(), "/bin/sh");
  const fs::path bin = dir_ / "bin";
  make_program(bin / "myshell");
  shell_.set((bin / "myshell").string());
  EXPECT_EQ(shell_program(), (bin / "myshell").string());

  // A name that maps to an executable file of this system is taken as given.
  make_program(dir_ / "tools" / "Voqsh");
  command_interpreter = "TOOLS\\VOQSH";
  EXPECT_EQ(shell_program(), "tools/Voqsh");
  chmod((dir_ / "COMMAND.COM").c_str(), 0755);
  command_interpreter = "C:COMMAND.COM";
  EXPECT_EQ(shell_program(), "./COMMAND.COM");
  // A bare name is also looked for along PATH.
  make_program(bin / "dash2");
  path_.set(bin.string());
  command_interpreter = "dash2";
  EXPECT_EQ(shell_program(), (bin / "dash2").string());
  command_interpreter = "";
  EXPECT_EQ(shell_program(), (bin / "myshell").string());
}

TEST_F(RunProgram, ViewerAndEditorChoice) {
  const fs::path bin = dir_ / "bin";
  path_.set(bin.string());
  pager_.unset();
  visual_.unset();
  editor_.unset();
  fs::create_directories(bin);
  EXPECT_EQ(viewer_program(), "more");  // nothing there: the start will fail
  make_program(bin / "more");
  EXPECT_EQ(viewer_program(), (bin / "more").string());
  make_program(bin / "less");
  EXPECT_EQ(viewer_program(), (bin / "less").string());
  pager_.set("less -R");  // not a program name: passed over, never split
  EXPECT_EQ(viewer_program(), (bin / "less").string());
  make_program(bin / "most");
  pager_.set("most");
  EXPECT_EQ(viewer_program(), (bin / "most").string());
  make_program(dir_ / "browse.com");
  EXPECT_EQ(viewer_program(), "./browse.com");

  editor_name = "EDIT.COM";
  EXPECT_EQ(external_editor_program(), "vi");
  make_program(bin / "nano");
  make_program(bin / "jed");
  editor_.set("nano");
  EXPECT_EQ(external_editor_program(), (bin / "nano").string());
  visual_.set("jed");
  EXPECT_EQ(external_editor_program(), (bin / "jed").string());
  visual_.set("no-such-editor");
  EXPECT_EQ(external_editor_program(), (bin / "nano").string());
  make_program(dir_ / "Edit.com");
  EXPECT_EQ(external_editor_program(), "./Edit.com");
}

TEST_F(RunProgram, ViewerShowsTheFileAndTheScreenComesBackExactly) {
  write_dos_file(dir_ / "formular" / "Rechnung.fgn", {"Rechnung"});
  // Mostly what the viewer's cleared screen looks like, so that only a
  // redraw of everything sends those cells again.
  clear_screen_cells(' ', 0x07);
  display_str_attr(5, 10, "Vorher", 0x4E);
  flush_screen();
  const auto before = screen_cells;
  pager_.set("/bin/cat");
  child_result = 3;  // the viewer's code does not matter
  EXPECT_EQ(more("FORMULAR\\RECHNUNG.FGN"), 0);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].argv, (std::vector<std::string>{"/bin/cat", "formular/Rechnung.fgn"}));
  EXPECT_EQ(children[0].screen[0].ch, ' ');  // cleared for the viewer
  EXPECT_EQ(children[0].screen[0].attr, 0x07);
  EXPECT_EQ(children[0].cursor_on, 1);
  EXPECT_FALSE(children[0].marker);
  EXPECT_EQ(screen_cells, before);
  EXPECT_EQ(win_counter, 0);
  // The viewer drew over the terminal: every cell goes out again.
  const long drawn = headless.cells_drawn;
  flush_screen();
  EXPECT_EQ(headless.cells_drawn - drawn, 2000);
  EXPECT_EQ(headless.shown, before);
}

TEST_F(RunProgram, ViewerMissingFileOrNotStarting) {
  EXPECT_EQ(more("FEHLT.TXT"), -2);
  EXPECT_TRUE(children.empty());

  write_dos_file(dir_ / "-n.txt", {"x"});
  clear_screen_cells('x', 0x1F);
  const auto before = screen_cells;
  platform_set_flush_hook([] {
    last_shown = screen_cells;
    flush_screen();
  });
  child_result = -1;
  keys(keyseq::enter);
  EXPECT_EQ(more("-n.txt"), -1);
  EXPECT_TRUE(shown_contains("Fehler 5"));
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].argv.size(), 2u);
  EXPECT_EQ(children[0].argv[1], "./-n.txt");  // a file, never an option
  EXPECT_EQ(screen_cells, before);
  EXPECT_EQ(win_counter, 0);
}

TEST_F(RunProgram, StartProgramPassesTheVectorAsItIs) {
  const std::vector<std::string> argv{"/bin/echo", "a b;c", "$(x)", "'\"", ""};
  child_result = 7;
  display_str_attr(3, 3, "Men\x81", 0x70);
  EXPECT_EQ(start_program(argv), 7);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].argv, argv);
  EXPECT_EQ(children[0].screen, screen_cells);  // shown before the child started
  EXPECT_EQ(headless.shown, screen_cells);
  // The child drew over the terminal: the unchanged cells go out again.
  const long drawn = headless.cells_drawn;
  flush_screen();
  EXPECT_EQ(headless.cells_drawn - drawn, 2000);
  EXPECT_EQ(start_program({}), -1);
  EXPECT_EQ(children.size(), 1u);
}

TEST_F(RunProgram, SwappedStartForTheEditor) {
  fs::create_directories(dir_ / "sub");
  child_changes_directory = true;
  EXPECT_EQ(start_swapped_program({"/usr/bin/vi", "TEST.DAT"}), 0);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_TRUE(children[0].marker);
  EXPECT_EQ(fs::current_path(), dir_);
  EXPECT_FALSE(fs::exists(dir_ / "ACTIVE.TMP"));
}

TEST_F(RunProgram, MarkerFileOverwritesAndRemovingTwiceIsNoError) {
  write_dos_file(dir_ / "ACTIVE.TMP", {"alt", "alt"});
  create_voq_active_tempfile();
  EXPECT_EQ(read_whole_file(dir_ / "ACTIVE.TMP"), "Shell aktiv\r\n");
  EXPECT_EQ(files_open, 0);
  remove_voq_active_tempfile();
  EXPECT_FALSE(fs::exists(dir_ / "ACTIVE.TMP"));
  remove_voq_active_tempfile();
}

}  // namespace
