// Spool commands on a printer port: a job is done only when every byte got
// through and the command ended with status 0; otherwise the port tells
// why, from what the command wrote to its standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/printer_port.h"

namespace {

class SpoolCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_ = printer_capture;
    printer_capture = false;
  }
  void TearDown() override {
    printer_port_close_all();
    printer_capture = capture_;
    unsetenv("VOQ_LPT3");
  }

  // One job of `bytes` on LPT3; the result of ending it.
  static int job(const std::string& command, const std::string& bytes) {
    setenv("VOQ_LPT3", command.c_str(), 1);
    for (char c : bytes) printer_port_write(2, static_cast<uint8_t>(c));
    printer_port_flush(2);
    return printer_port_end_job(2);
  }

  static std::string read_file(const std::string& path) {
    std::string content;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) content.append(buf, n);
      std::fclose(f);
    }
    return content;
  }

  bool capture_ = true;
};

TEST_F(SpoolCommand, AFailedCommandSaysWhy) {
  struct Case {
    std::string command;
    std::string want;  // the error text, or a part of it where the shell words it
    bool whole;
  } cases[] = {
      {"|sh -c 'echo Drucker gibt es nicht >&2; exit 1'", "Drucker gibt es nicht", true},
      // Only the first lines count; blank lines and CR are no lines.
      {"|printf 'lp: erste\\r\\n\\nzweite\\ndritte\\nvierte\\n' >&2; exit 1", "lp: erste\nzweite\ndritte", true},
      {"|false", "false: beendet mit Status 1", true},
      {"|gibtesnicht-xyz", "gibtesnicht-xyz", false},  // the shell's "not found"
      {"|kill -9 $$", "kill -9 $$: abgebrochen durch Signal 9", true},
      // Status 0 after leaving bytes behind is no print either.
      {"|exec 0<&-; sleep 0", "exec 0<&-; sleep 0: hat nicht alle Bytes angenommen", true},
  };
  const std::string big(200000, 'x');
  for (const auto& c : cases) {
    const bool leaves_bytes = c.command.find("exec 0<&-") != std::string::npos;
    EXPECT_EQ(job(c.command, leaves_bytes ? big : std::string("Rechnung\r\n")), -1) << c.command;
    const std::string text = printer_port_error_text(2);
    if (c.whole) EXPECT_EQ(text, c.want) << c.command;
    else EXPECT_NE(text.find(c.want), std::string::npos) << c.command << ": " << text;
  }
}

TEST_F(SpoolCommand, ASucceedingCommandGetsEveryByte) {
  const std::string out = ::testing::TempDir() + "spool_port_test.out";
  std::remove(out.c_str());
  // A failure first: its text goes when the next job begins.
  EXPECT_EQ(job("|false", "A"), -1);
  // What a working command says on the side is no failure.
  EXPECT_EQ(job("|sh -c 'cat > " + out + "; echo Auftrag 17 >&2'", "Rechnung\r\n\f"), 0);
  EXPECT_EQ(printer_port_error_text(2), "");
  EXPECT_EQ(read_file(out), "Rechnung\r\n\f");
  std::remove(out.c_str());
}

// A command that says a great deal before it reads a byte is read while it
// runs (it would wait on a full pipe for ever otherwise); its last 4 KiB
// are kept.
TEST_F(SpoolCommand, MuchErrorTextIsBoundedAndNeverBlocks) {
  const std::string command =
      "|head -c 200000 /dev/zero | tr '\\0' x >&2; cat > /dev/null; echo >&2; echo letzte Zeile >&2; exit 2";
  EXPECT_EQ(job(command, std::string(100000, 'A')), -1);
  const std::string text = printer_port_error_text(2);
  EXPECT_EQ(text, std::string(4096 - 14, 'x') + "\nletzte Zeile");
}

TEST_F(SpoolCommand, APortThatIsNoCommandHasNoText) {
  const std::string path = ::testing::TempDir() + "spool_port_test.prn";
  EXPECT_EQ(job(path, "A"), 0);
  EXPECT_EQ(job("/dev/full", "A"), -1);
  EXPECT_EQ(printer_port_error_text(2), "");
  EXPECT_EQ(printer_port_error_text(3), "");  // there is no LPT4
  std::remove(path.c_str());
}

}  // namespace
