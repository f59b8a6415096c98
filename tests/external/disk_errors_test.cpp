// The record of disk errors and its check in the file routines.
#include <cerrno>

#include "common/file_helpers.h"
#include "external/disk_errors.h"
#include "external/run_program.h"
#include "olbrix_fixture.h"

namespace {

// Checks after the file routines' own attempts; the error box reads its
// file through the same routines, and those nested checks are not counted.
int check_calls = 0;
int check_depth = 0;
int counting_check() {
  if (check_depth == 0) ++check_calls;
  ++check_depth;
  const int result = report_int24_error();
  --check_depth;
  return result;
}

class DiskErrors : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    reset_external_state();
    check_calls = 0;
    last_shown.fill(Cell{});
    platform_set_flush_hook([] {
      last_shown = screen_cells;
      flush_screen();
    });
  }
  void TearDown() override {
    platform_set_flush_hook(flush_screen);
    common_hooks.repeat_after_disk_error = nullptr;
    OlbrixFixture::TearDown();
  }
};

TEST(DiskErrorCodes, FromErrno) {
  EXPECT_EQ(int24_code(EROFS, 1), 0);
  EXPECT_EQ(int24_code(EROFS, 0), 0);
  for (int e : {ENXIO, ENODEV, ENOMEDIUM}) EXPECT_EQ(int24_code(e, 0), 2) << e;
  EXPECT_EQ(int24_code(EIO, 0), 11);
  EXPECT_EQ(int24_code(EIO, 1), 10);
  for (int e : {ENOSPC, EACCES, ENOENT, EMEDIUMTYPE}) EXPECT_EQ(int24_code(e, 1), 12) << e;
}

TEST(DiskErrorCodes, ErrorNumbers) {
  const std::pair<int, int> table[] = {{0, 393}, {11, 393}, {2, 394}, {7, 395}, {8, 396}, {10, 397},
                                       {1, 398}, {3, 398},  {4, 398}, {5, 398}, {6, 398}, {9, 398},
                                       {12, 398}, {13, 398}, {255, 398}};
  for (const auto& [code, number] : table) EXPECT_EQ(int24_error_number(code), number) << code;
}

TEST_F(DiskErrors, NothingRecordedShowsNothing) {
  const auto before = screen_cells;
  EXPECT_EQ(report_int24_error(), 0);
  EXPECT_EQ(screen_cells, before);
  EXPECT_EQ(headless.starved, 0);
  // Without an installed handler a reported failure records nothing, as in OLBRIX.
  EXPECT_EQ(hard_error(EROFS, 1), 0);
  EXPECT_EQ(int24errorcode, -1);
  EXPECT_EQ(report_int24_error(), 0);
  EXPECT_EQ(headless.starved, 0);
}

TEST_F(DiskErrors, ACodeIsReadOnce) {
  EXPECT_EQ(handler(EIO, 1), -1);  // the operation fails
  EXPECT_EQ(int24result(), 10);
  EXPECT_EQ(int24result(), -1);
  int24on();
  EXPECT_EQ(hard_error(ENOMEDIUM, 0), -1);
  EXPECT_EQ(int24errorcode, 2);
  EXPECT_EQ(int24result(), 2);
  EXPECT_EQ(int24result(), -1);
}

TEST_F(DiskErrors, TheCheckShowsTheErrorOfTheTable) {
  const struct { int error_value, writing; std::string text; const char* key; int result; } cases[] = {
      {EROFS, 1, "Fehler 393", keyseq::enter.c_str(), 0},
      {EIO, 0, "Fehler 393", keyseq::esc.c_str(), -1},
      {ENODEV, 0, "Fehler 394", keyseq::enter.c_str(), 0},
      {EIO, 1, "Fehler 397", keyseq::enter.c_str(), 0},
      {ENOSPC, 1, "Fehler 398", keyseq::esc.c_str(), -1},
  };
  int24on();
  for (const auto& c : cases) {
    last_shown.fill(Cell{});
    hard_error(c.error_value, c.writing);
    keys(c.key);
    EXPECT_EQ(report_int24_error(), c.result) << c.text;
    EXPECT_TRUE(shown_contains(c.text)) << c.text;
    EXPECT_FALSE(shown_contains("Hilfe")) << "no Help button";
    EXPECT_EQ(headless.script_pos, headless.script.size()) << c.text;
    // Reported once: the next check is silent.
    last_shown.fill(Cell{});
    EXPECT_EQ(report_int24_error(), 0);
    EXPECT_FALSE(shown_contains("Fehler")) << c.text;
  }
  EXPECT_EQ(win_counter, 0);
}

TEST_F(DiskErrors, FileRoutinesRepeatWhileTheBoxIsLeftWithEsc) {
  common_hooks.repeat_after_disk_error = counting_check;
  int24on();
  // The error arrived during the open; Esc in the box repeats it, the second
  // attempt has nothing recorded.
  hard_error(EIO, 0);
  keys(keyseq::esc);
  FILE* f = file_open("MELDUNG\\MESSAGES.DTS", "r", 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(check_calls, 2);
  EXPECT_TRUE(shown_contains("Fehler 393"));
  EXPECT_EQ(files_open, 1);
  // OK takes the result as it is.
  check_calls = 0;
  hard_error(EIO, 1);
  keys(keyseq::enter);
  EXPECT_EQ(file_close(f, 0), 0);
  EXPECT_EQ(check_calls, 1);
  EXPECT_EQ(files_open, 0);
  // The shared check goes through the same hook.
  hard_error(EROFS, 1);
  keys(keyseq::esc);
  EXPECT_EQ(check_int24_error(), -1);
  EXPECT_EQ(check_int24_error(), 0);
  EXPECT_EQ(headless.script_pos, headless.script.size());
}

}  // namespace
