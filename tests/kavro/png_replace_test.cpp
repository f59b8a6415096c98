// The image file is written beside its name and renamed into place when it
// is complete: a long name still has room for the temporary one, and a disk
// that fills, a failed sync or rename, or a stop signal leave the picture of
// the last run as it was and no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tundex/spawn_program.h"
#include "png_read.h"
#include "run_kavro.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using spawn_test::file_bytes;
using spawn_test::listing;

namespace {

class KavroImageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "BILD");
    write_chart_file((dir_ / "UMSATZ.DAT").string(), {"Kopf", "Titel", "2", "A", "B", "1", "2"});
  }
  temp_dir tmp_{"kavro_png"};
  fs::path dir_ = tmp_.path();
};

TEST_F(KavroImageFile, LongNamesLeaveRoomForTheTemporaryFile) {
  // 255 bytes is the longest name a Linux file system takes.
  for (const std::size_t length : {std::size_t{252}, std::size_t{255}}) {
    const std::string name = std::string(length - 4, 'b') + ".png";
    const auto r = run_kavro({"UMSATZ.DAT", "1", "/PNG:BILD/" + name}, dir_.string());
    EXPECT_EQ(r.exit_code, 0) << length << ": " << r.output;
    rgb_image image;
    EXPECT_TRUE(read_png((dir_ / "BILD" / name).string(), image)) << length;
    EXPECT_EQ(listing(dir_ / "BILD"), std::vector<std::string>{name}) << length;
    fs::remove(dir_ / "BILD" / name);
  }
}

#ifdef FAIL_WRITES_LIB
TEST_F(KavroImageFile, AFailedWriteOrAStopLeavesTheOldPicture) {
  const std::string old_picture = "das Bild vom letzten Mal";
  const std::string watch = "VOQ_TEST_DIR=" + (dir_ / "BILD").string();
  const std::string preload = std::string("LD_PRELOAD=") + FAIL_WRITES_LIB;
  const std::string note = (dir_ / "angehalten").string();
  struct image_case {
    const char* what;
    std::string setting;
    int signal;  // 0: the program ends with the alert
  };
  const image_case cases[] = {
      {"disk full", "VOQ_TEST_FAIL_AFTER=100", 0},
      {"failed sync", "VOQ_TEST_FAIL_FSYNC=1", 0},
      {"failed rename", "VOQ_TEST_FAIL_RENAME=/k.png", 0},
      {"SIGTERM while writing", "VOQ_TEST_STOP_AFTER=100", SIGTERM},
      {"SIGHUP while writing", "VOQ_TEST_STOP_AFTER=100", SIGHUP},
      {"SIGINT while writing", "VOQ_TEST_STOP_AFTER=100", SIGINT},
  };
  for (const image_case& c : cases) {
    spawn_test::write_bytes(dir_ / "BILD/k.png", old_picture);
    fs::remove(note);
    const spawn_test::started s =
        spawn_test::start(KAVRO_BINARY, {"UMSATZ.DAT", "1", "/PNG:BILD/k.png"}, dir_,
                          {preload, watch, c.setting, "VOQ_TEST_HOLD_NOTE=" + note});
    if (c.signal != 0) {
      ASSERT_TRUE(spawn_test::wait_for_note(s, note)) << c.what << ": ended before the point";
      kill(s.pid, c.signal);
    }
    const spawn_test::ending e = spawn_test::finish(s);
    if (c.signal != 0) {
      EXPECT_EQ(e.signal, c.signal) << c.what << "\n" << e.out;
    } else {
      EXPECT_EQ(e.exit_code, 1) << c.what;
      EXPECT_NE(e.out.find("Bilddatei kann nicht geschrieben werden: BILD/k.png"), std::string::npos)
          << c.what << "\n"
          << e.out;
    }
    EXPECT_EQ(file_bytes(dir_ / "BILD/k.png"), old_picture) << c.what;
    EXPECT_EQ(listing(dir_ / "BILD"), std::vector<std::string>{"k.png"}) << c.what;
  }

  // Nothing in the way: the new picture replaces the old one.
  const spawn_test::ending e =
      spawn_test::run(KAVRO_BINARY, {"UMSATZ.DAT", "1", "/PNG:BILD/k.png"}, dir_, {preload, watch});
  EXPECT_EQ(e.exit_code, 0) << e.out;
  rgb_image image;
  EXPECT_TRUE(read_png((dir_ / "BILD/k.png").string(), image));
  EXPECT_EQ(listing(dir_ / "BILD"), std::vector<std::string>{"k.png"});
}
#endif

}  // namespace
