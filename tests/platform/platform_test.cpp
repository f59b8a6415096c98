// The platform services above the backend: keyboard queue, mouse driver
// state, clock, child programs, printer ports (headless).
#include <gtest/gtest.h>

#include "platform/headless_backend.h"
#include "platform/printer_port.h"

namespace {

class Platform : public ::testing::Test {
 protected:
  // Runs before each test of this fixture; the tests count on an empty input queue and a clock
  // that stands at 0.
  void SetUp() override { headless_start(); }
};

TEST_F(Platform, KeysComeInOrderWithTheirShiftState) {
  EXPECT_FALSE(key_waiting());
  // A plain letter, then two terminal sequences whose second number is 1 plus the modifier bits: 2
  // is Shift with Up, 5 is Ctrl with F5.
  headless_push_bytes("a\x1b[1;2A\x1b[15;5~");
  ASSERT_TRUE(key_waiting());
  EXPECT_EQ(pc_key_value(read_key(), true), 'a');
  EXPECT_EQ(pc_key_value(read_key(), true), 0xB800);
  // The state belongs to the key just read: the bytes of Ctrl+F5 are pushed already, yet Shift
  // still shows here.
  EXPECT_EQ(keyboard_shift_state(), shift_left);
  EXPECT_EQ(pc_key_value(read_key(), true), 0x6200);
  EXPECT_EQ(keyboard_shift_state(), shift_ctrl);
  EXPECT_FALSE(key_waiting());
}

TEST_F(Platform, MouseDriverCountsPressesAndReleases) {
  // The first four values are column, line, button and whether it went down.
  headless_push_mouse({10, 5, mouse_left, true, 0, false});
  headless_push_mouse({12, 6, mouse_left, false, 0, false});
  headless_push_mouse({40, 20, mouse_right, true, 0, false});
  // Each button event is taken in on its own, in order.
  while (headless.script_pos < headless.script.size()) wait_input(0);
  int column, line, buttons;
  mouse_position(column, line, buttons);
  EXPECT_EQ(column, 40);
  EXPECT_EQ(line, 20);
  EXPECT_EQ(buttons, mouse_right);
  // Press info gives the place of the press, 10 and 5, though the pointer has since moved to 40
  // and 20.
  EXPECT_EQ(mouse_press_info(mouse_left, column, line), 1);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(mouse_release_info(mouse_left, column, line), 1);
  EXPECT_EQ(column, 12);
  EXPECT_EQ(mouse_release_info(mouse_left, column, line), 0);  // counted once
  // A release that names no button lets go of all of them.
  headless_push_mouse({41, 20, 0, false, 0, false});
  wait_input(0);
  mouse_position(column, line, buttons);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(mouse_release_info(mouse_right, column, line), 1);
}

TEST_F(Platform, MouseIsConfined) {
  mouse_confine(10, 5, 20, 8);
  headless_push_mouse({70, 22, mouse_left, true, 0, false});
  wait_input(0);
  int column, line, buttons;
  mouse_position(column, line, buttons);
  EXPECT_EQ(column, 20);
  EXPECT_EQ(line, 8);
}

TEST_F(Platform, VirtualClockAndTicks) {
  const uint32_t ticks = bios_ticks();
  // 08:00 in the morning: 8 * 3600 s at 18.2 ticks a second.
  EXPECT_NEAR(ticks, 8 * 3600 * 18.2065, 2);
  delay_ms(10000);
  EXPECT_EQ(clock_ms(), 10000u);
  // 10 s at 18.2065 ticks a second make 182.065 ticks; the tolerance covers the rounding to whole
  // ticks.
  EXPECT_NEAR(bios_ticks() - ticks, 182, 1);
  EXPECT_EQ(local_time().tm_sec, 10);
}

TEST_F(Platform, WaitingWithoutInputEndsAfterTheTimeout) {
  EXPECT_FALSE(wait_input(500));
  EXPECT_EQ(clock_ms(), 500u);
}

TEST_F(Platform, ChildProgramsAreRecorded) {
  headless.child_exit_code = 3;
  EXPECT_EQ(run_child_program({"sh", "-c", "exit 3"}), 3);
  ASSERT_EQ(headless.children.size(), 1u);
  EXPECT_EQ(headless.children[0][0], "sh");
  // An empty argument list names no program, which gives -1.
  EXPECT_EQ(run_child_program({}), -1);
}

TEST_F(Platform, PrinterPortsCaptureInTests) {
  printer_scripted_status[1] = printer_out_of_paper | printer_io_error;
  // Ports count from 0, so this is LPT1; the status scripted for port 1 must not show here.
  EXPECT_EQ(printer_port_write(0, 'A'), printer_not_busy | printer_selected);
  printer_port_write(0, 0x1B);
  EXPECT_EQ(printer_captured[0], std::string("A\x1b"));
  EXPECT_EQ(printer_port_status(1), printer_out_of_paper | printer_io_error);
  EXPECT_EQ(printer_port_status(3), printer_io_error | printer_timeout);  // there is no LPT4
}

// A leading '|' makes a spool command, a leading "text|" a text spool and "/dev/" a device; the
// rest are files. A '|' further on in a path, as in "/tmp/text|x", does not count.
TEST(PrinterPortKind, FromTheTarget) {
  const struct {
    const char* target;
    printer_port_kind kind;
  } cases[] = {
      {"/dev/lp0", printer_port_kind::device},
      {"/dev/null", printer_port_kind::device},
      {"lpt1.prn", printer_port_kind::file},
      {"/tmp/text|x", printer_port_kind::file},
      {"|lpr", printer_port_kind::spool},
      {"|text|lpr", printer_port_kind::spool},
      {"text|lpr", printer_port_kind::text_spool},
      {"text|", printer_port_kind::text_spool},
  };
  for (const auto& c : cases) EXPECT_EQ(printer_target_kind(c.target), c.kind) << c.target;
  // Port 2 is LPT3. The variable is looked up when the kind is asked for, so setting and unsetting
  // it work at once.
  setenv("VOQ_LPT3", "text|lpr -P office", 1);
  EXPECT_EQ(printer_port_kind_of(2), printer_port_kind::text_spool);
  unsetenv("VOQ_LPT3");
  EXPECT_EQ(printer_port_kind_of(2), printer_port_kind::device);
}

TEST(PrinterPortFile, APortCanBeAFile) {
  const std::string path = ::testing::TempDir() + "lpt2_test.prn";
  // A file left by an earlier run must not mix with the bytes written here.
  std::remove(path.c_str());
  setenv("VOQ_LPT2", path.c_str(), 1);
  // The capture switch is global and outlives the test. It is put back before the first ASSERT,
  // which could leave the function early.
  const bool capture = printer_capture;
  printer_capture = false;
  EXPECT_EQ(printer_port_target(1), path);
  EXPECT_EQ(printer_port_status(1) & printer_selected, printer_selected);
  for (char c : std::string("Rechnung\r\n")) printer_port_write(1, static_cast<uint8_t>(c));
  // Closing comes before the file is read, so that buffered bytes have reached it.
  printer_port_close_all();
  printer_capture = capture;
  unsetenv("VOQ_LPT2");
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[32] = {};
  size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), "Rechnung\r\n");
  std::remove(path.c_str());
}

}  // namespace
