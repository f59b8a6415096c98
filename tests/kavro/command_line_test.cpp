// The program's answers to wrong command lines, missing or refused data
// files, a missing display and an image file that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_kavro.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string notice = "Dieses Programm ist Bestandteil von VOQ.";

// UMSATZ.DAT is valid and has two bars, so a failing run comes from its arguments or environment,
// not from this data.
class KavroCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    write_chart_file((dir_ / "UMSATZ.DAT").string(), {"Kopf", "Titel", "2", "A", "B", "1", "2"});
  }
  temp_dir tmp_{"kavro_cmd"};
  fs::path dir_ = tmp_.path();
};

TEST_F(KavroCommandLine, WrongArgumentsShowTheNotice) {
  // In order: no arguments, no mode, /? in place of the data file even when the rest is complete,
  // /PNG: without a name, a third argument without /PNG:, and one argument too many.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"UMSATZ.DAT"},
      {"/?", "1"},
      {"/?", "1", "/PNG:a.png"},
      {"UMSATZ.DAT", "1", "/PNG:"},
      {"UMSATZ.DAT", "1", "bild.png"},
      {"UMSATZ.DAT", "1", "/PNG:a.png", "x"},
  };
  for (const auto& args : cases) {
    const auto r = run_kavro(args, dir_.string());
    EXPECT_EQ(r.exit_code, 1) << args.size();
    EXPECT_NE(r.output.find(notice), std::string::npos) << r.output;
  }
  // Two of the cases name a.png, yet showing the notice must leave no image behind.
  EXPECT_FALSE(fs::exists(dir_ / "a.png"));
}

TEST_F(KavroCommandLine, RefusalsAreMessagesWithExitCodeOne) {
  write_chart_file((dir_ / "VIELE.DAT").string(), {"K", "T", "41"});
  struct case_t {
    std::vector<std::string> args;
    std::string message;
  };
  // 36 letters plus .DAT make 40 characters, one over the limit. The messages are expected in
  // UTF-8, while chart_refusal holds the same text with the single byte \xE1 for \xC3\x9F.
  const std::vector<case_t> cases = {
      {{"FEHLT.DAT", "1", "/PNG:a.png"}, "Datendatei nicht gefunden !"},
      {{"VIELE.DAT", "1", "/PNG:a.png"}, "Datendatei: Anzahl der Balken mu\xC3\x9F 1 bis 40 sein !"},
      {{std::string(36, 'X') + ".DAT", "1", "/PNG:a.png"},
       "Dateiname zu lang (h\xC3\xB6"
       "chstens 39 Zeichen) !"},
      {{"UMSATZ.DAT", "drei", "/PNG:a.png"}, "Modus mu\xC3\x9F eine ganze Zahl sein !"},
      {{"UMSATZ.DAT", "1", "/PNG:fehlt/a.png"}, "Bilddatei kann nicht geschrieben werden: fehlt/a.png"},
  };
  for (const auto& c : cases) {
    const auto r = run_kavro(c.args, dir_.string());
    EXPECT_EQ(r.exit_code, 1) << c.message;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(dir_ / "a.png"));
}

TEST_F(KavroCommandLine, NamesMatchWithoutRegardToCase) {
  // The data file exists as UMSATZ.DAT, and /png: is accepted like /PNG:. The image name keeps its
  // case.
  const auto r = run_kavro({"umsatz.dat", "1", "/png:Bild.PNG"}, dir_.string());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ / "Bild.PNG"));
}

TEST_F(KavroCommandLine, WithoutDisplayTheWindowIsAGraphicsSystemError) {
  // Without /PNG: the program needs a window, and SDL's x11 driver cannot start without an X
  // display.
  const auto r =
      run_kavro({"UMSATZ.DAT", "1"}, dir_.string(), {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find(" Graphics System Error: Graphics hardware not detected\n"), std::string::npos)
      << r.output;
}

}  // namespace
