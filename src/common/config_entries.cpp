#include "common/config_entries.h"

#include "common/string_helpers.h"


namespace {

constexpr std::size_t max_read = 999;
constexpr std::size_t max_comment = 99;

// One physical read like fgets on a DOS text-mode file: up to 999 characters
// or through the LF. A CR directly before an LF is dropped without counting,
// so a 998-character CR LF line is one read, not a read plus an empty line.
// A Ctrl-Z as the very last byte is the DOS end-of-file mark, not text.
// False when nothing could be read.
bool read_physical_line(FILE* f, std::string& line) {
  line.clear();
  while (line.size() < max_read) {
    int c = std::getc(f);
    if (c == EOF) break;
    if (c == '\r' || c == 0x1A) {
      int next = std::getc(f);
      if (next != EOF) std::ungetc(next, f);
      if (c == '\r' && next == '\n') continue;
      if (c == 0x1A && next == EOF) break;
    }
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

}  // namespace

int read_config_file_entry(FILE* f, std::string& entry, std::size_t capacity) {
  last_config_comment.clear();
  entry.clear();
  if (f == nullptr) return -1;

  std::string line;
  while (read_physical_line(f, line)) {
    std::size_t semicolon = line.find(';');
    if (semicolon == 0) continue;
    if (semicolon == std::string::npos) {
      kill_control_chars(line);
      entry = line;
    } else {
      entry = line.substr(0, semicolon);
      std::string comment = line.substr(semicolon + 1, max_comment);
      kill_control_chars(comment);
      last_config_comment = comment;
    }
    if (capacity == 0)
      entry.clear();
    else if (entry.size() > capacity - 1)
      entry.resize(capacity - 1);
    return 1;
  }
  return -1;
}
