// The index of the error file: checked at every error box, built again when
// it does not fit the error file, never left half written.
#include <sys/stat.h>

#include <functional>

#include "olbrix_fixture.h"

namespace {

namespace fs = std::filesystem;

// Line n of the test's error file; lines of different lengths, so that
// an offset taken from a neighbouring line lands on another text.
std::string error_line(int n) {
  if (n == 216) return "Keine Testdaten vorhanden.";
  return "Text " + std::to_string(n) + std::string(static_cast<size_t>(n % 7), '.');
}

std::string error_file_text(int lines) {
  std::string s;
  for (int n = 1; n <= lines; ++n) s += error_line(n) + "\r\n";
  return s;
}

// The index as it must be: one 13-byte record per line start, then the length.
std::string index_of(const std::string& errors) {
  auto record = [](size_t offset) {
    std::string r = std::to_string(offset);
    return r + std::string(10 - r.size(), ' ') + "@\r\n";
  };
  std::string index = record(0);
  for (size_t i = 0; i < errors.size(); ++i)
    if (errors[i] == '\n') index += record(i + 1);
  if (!errors.empty() && errors.back() != '\n') index += record(errors.size());
  return index;
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr) << file;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Record k replaced by another offset, in the index's own format.
std::string with_record(std::string index, size_t k, const std::string& value) {
  index.replace(k * 13, 10, value + std::string(10 - value.size(), ' '));
  return index;
}

std::string record_value(const std::string& index, size_t k) {
  std::string v = index.substr(k * 13, 10);
  return v.substr(0, v.find(' '));
}

std::vector<std::string> temporary_files(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".tmp") found.push_back(e.path().filename());
  return found;
}

class ErrorIndex : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    errors_ = error_file_text(300);
    write_bytes(errors_path(), errors_);
    fs::remove(index_path());
  }
  void TearDown() override {
    batch_mode = 0;
    fs::permissions(dir_ / "MELDUNG", fs::perms::owner_all, fs::perm_options::add);
    OlbrixFixture::TearDown();
  }
  fs::path errors_path() const { return dir_ / "MELDUNG" / "ERRORS.DTS"; }
  fs::path index_path() const { return dir_ / "MELDUNG" / "ERRORS.IDX"; }

  // What the error box reports in batch mode.
  static std::string batch_report(int number) {
    batch_mode = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(critical_error(number, -1), -1);
    const std::string out = testing::internal::GetCapturedStderr();
    batch_mode = 0;
    return out;
  }
  static std::string expected_report(int number) {
    return "Fehler " + std::to_string(number) + ": " + error_line(number) + "\n";
  }

  std::string errors_;
};

TEST(ErrorIndexBuilding, OneRecordPerLineAndTheLength) {
  EXPECT_EQ(index_of(""), "0         @\r\n");
  EXPECT_EQ(index_of("ab\r\nc"), "0         @\r\n4         @\r\n5         @\r\n");
  EXPECT_EQ(index_of("ab\r\n"), "0         @\r\n4         @\r\n");
}

TEST_F(ErrorIndex, ADamagedIndexIsBuiltAgainAndTheRightTextShown) {
  const std::string good = index_of(errors_);
  // An index that fits another version of the error file.
  std::string longer = errors_, shorter = errors_, moved = errors_;
  longer.insert(0, "Neue erste Zeile\r\n");
  shorter.erase(errors_.find("Text 100"), error_line(100).size() + 2);
  // Same length, but the line break between 215 and 216 three bytes later.
  const size_t at216 = moved.find(error_line(216));
  moved.replace(at216 - 2, 2, "xyz");
  moved.replace(at216 + 1, 3, "\r\n");
  ASSERT_EQ(moved.size(), errors_.size());

  struct Case {
    const char* name;
    std::string index;  // "-": no index at all
    int number;
  } cases[] = {
      {"missing", "-", 216},
      {"empty", "", 216},
      {"cut at a record", good.substr(0, 100 * 13), 216},
      {"cut inside a record (a run stopped while writing it)", good.substr(0, 230 * 13 + 5), 216},
      {"only the last record missing", good.substr(0, good.size() - 13), 216},
      {"record of 216 taken from 215", with_record(good, 215, record_value(good, 214)), 216},
      {"record after 216 taken from 218", with_record(good, 216, record_value(good, 217)), 216},
      {"record pointing inside a line",
       with_record(good, 215, std::to_string(std::stol(record_value(good, 215)) + 2)), 216},
      {"record not a number", with_record(good, 215, "12x4"), 216},
      {"first record not 0", with_record(good, 0, "7"), 216},
      {"last record changed", with_record(good, 300, std::to_string(errors_.size() + 1)), 216},
      {"from a longer error file", index_of(longer), 216},
      {"from a shorter error file", index_of(shorter), 216},
      {"from an error file of the same length", index_of(moved), 216},
      {"without line ends in the records", [&] {
         std::string s = good;
         for (size_t k = 0; k < s.size(); k += 13) s[k + 11] = ' ';
         return s;
       }(),
       216},
      {"record of 150 taken from 151", with_record(good, 149, record_value(good, 150)), 150},
      {"record of the first line changed", with_record(good, 1, "0"), 1},
  };
  for (const auto& c : cases) {
    fs::remove(index_path());
    struct stat damaged{};
    if (c.index != "-") {
      write_bytes(index_path(), c.index);
      ASSERT_EQ(::stat(index_path().c_str(), &damaged), 0);
    }
    EXPECT_EQ(batch_report(c.number), expected_report(c.number)) << c.name;
    EXPECT_EQ(read_whole_file(index_path()), good) << c.name;
    // Put in place as a new file, not written over the old one in place.
    struct stat built{};
    ASSERT_EQ(::stat(index_path().c_str(), &built), 0);
    if (c.index != "-") {
      EXPECT_NE(built.st_ino, damaged.st_ino) << c.name;
    }
    EXPECT_TRUE(temporary_files(dir_ / "MELDUNG").empty()) << c.name;
  }
}

TEST_F(ErrorIndex, ASoundIndexIsUsedAsItIs) {
  // An index the box would not build itself but that fits: same offsets, so
  // it is kept, and every text comes out right through it.
  const std::string good = index_of(errors_);
  write_bytes(index_path(), good);
  struct stat before{};
  ASSERT_EQ(::stat(index_path().c_str(), &before), 0);
  for (int number : {1, 2, 150, 216, 299, 300}) EXPECT_EQ(batch_report(number), expected_report(number));
  struct stat after{};
  ASSERT_EQ(::stat(index_path().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  EXPECT_EQ(read_whole_file(index_path()), good);
  // A number beyond the index shows the text of error 1 under its own number.
  EXPECT_EQ(batch_report(999), "Fehler 999: " + error_line(1) + "\n");
  EXPECT_EQ(read_whole_file(index_path()), good);
}

TEST_F(ErrorIndex, ALastLineWithoutLineEnd) {
  errors_ += "Ohne Zeilenende";
  write_bytes(errors_path(), errors_);
  EXPECT_EQ(batch_report(301), "Fehler 301: Ohne Zeilenende\n");
  EXPECT_EQ(read_whole_file(index_path()), index_of(errors_));
  // The index of the file before the last line was added does not fit.
  write_bytes(index_path(), index_of(error_file_text(300)));
  EXPECT_EQ(batch_report(301), "Fehler 301: Ohne Zeilenende\n");
  EXPECT_EQ(read_whole_file(index_path()), index_of(errors_));
}

TEST_F(ErrorIndex, TheErrorBoxChecksTheIndexToo) {
  write_bytes(index_path(), with_record(index_of(errors_), 215, record_value(index_of(errors_), 214)));
  static std::string seen;
  seen.clear();
  platform_set_flush_hook([] {
    std::string all;
    for (const auto& c : screen_cells) all += static_cast<char>(c.ch);
    if (all.find("[216]") != std::string::npos) seen = all;
  });
  keys(keyseq::esc);
  critical_error(216, -1);
  platform_set_flush_hook(flush_screen);
  EXPECT_NE(seen.find(error_line(216)), std::string::npos);
  EXPECT_EQ(seen.find(error_line(215)), std::string::npos);
  EXPECT_EQ(read_whole_file(index_path()), index_of(errors_));
}

TEST_F(ErrorIndex, WhenTheIndexCannotBeWrittenTheLinesAreCounted) {
  const std::string damaged = with_record(index_of(errors_), 215, record_value(index_of(errors_), 214));
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<std::string()> index_afterwards;
  } cases[] = {
      // A directory in the index's place cannot be replaced by a file, not even by root.
      {"a directory in place of the index", [&] { fs::create_directory(index_path()); },
       [&] { return std::string(fs::is_directory(index_path()) ? "directory" : "gone"); }},
      {"a read-only message directory",
       [&] {
         write_bytes(index_path(), damaged);
         fs::permissions(dir_ / "MELDUNG", fs::perms::owner_read | fs::perms::owner_exec);
       },
       [&] { return read_whole_file(index_path()); }},
  };
  const std::string want_after[] = {"directory", damaged};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    if (i == 1 && ::geteuid() == 0) continue;  // root writes into a read-only directory
    fs::permissions(dir_ / "MELDUNG", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(index_path());
    c.prepare();
    for (int number : {1, 215, 216, 300})
      EXPECT_EQ(batch_report(number), expected_report(number)) << c.name << " " << number;
    EXPECT_EQ(batch_report(999), "Fehler 999: " + error_line(1) + "\n") << c.name;
    EXPECT_EQ(c.index_afterwards(), want_after[i]) << c.name;
    EXPECT_TRUE(temporary_files(dir_ / "MELDUNG").empty()) << c.name;
  }
}

}  // namespace
