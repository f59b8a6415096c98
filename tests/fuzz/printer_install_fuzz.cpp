// Installing a printer definition rewrites line 48 of the defaults file
// (VOQ.DFT) in place: every other byte stays, the file reads as before, and
// its font file is the one installed.
#include <fstream>
#include <iterator>

#include "olbrix_support.h"
#include "printing/printer_selection.h"

namespace {

std::string file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  FUZZ_CHECK(in.good());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of the text without their line ends; a DOS end-of-file mark
// at the end is not part of them. The rewrite may end a last line that had
// no line end.
std::vector<std::string> lines_of(std::string text) {
  if (!text.empty() && text.back() == '\x1a') text.pop_back();
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool ended = end != std::string::npos;
    if (!ended) end = text.size();
    std::string line = text.substr(start, end - start);
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Whether the defaults reader takes lines 1 to 47 as the file has them: it
// reads each line up to a length of its own (line end included) and takes
// the rest of a longer one as the next line.
bool reader_takes_lines_whole(const std::vector<std::string>& lines) {
  for (std::size_t k = 0; k < lines.size() && k < 47; ++k) {
    const int n = static_cast<int>(k) + 1;
    std::size_t limit = 130;
    if (n <= 9)
      limit = 79;
    else if (n <= 12 || n == 14)
      limit = 19;
    else if (n == 13)
      limit = 254;
    if (lines[k].size() + 1 > limit) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::olbrix_fresh(false);
  const std::string old_file(reinterpret_cast<const char*>(data), size);
  fuzz::write_file(defaults, old_file);
  const std::string path = "TREIBER\\NURTEXT.PRN";
  FUZZ_CHECK(install_printer_driver(path) == 0);
  FUZZ_CHECK(font_file == path);
  const std::string new_file = file_bytes(defaults);
  FUZZ_CHECK(old_file.empty() || old_file.back() != '\x1a' || new_file.back() == '\x1a');

  const std::vector<std::string> before = lines_of(old_file), after = lines_of(new_file);
  FUZZ_CHECK(after.size() >= 48);
  FUZZ_CHECK(after[47] == path);
  // The bytes before line 48 and those from its line end on stay; a file
  // of fewer lines is only added to.
  std::string body = old_file, new_body = new_file;
  if (!body.empty() && body.back() == '\x1a') body.pop_back();
  if (!new_body.empty() && new_body.back() == '\x1a') new_body.pop_back();
  std::size_t start = 0;
  for (int line = 1; line < 48 && start != std::string::npos; ++line) {
    start = body.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) {
    FUZZ_CHECK(new_body.compare(0, body.size(), body) == 0);
  } else {
    FUZZ_CHECK(new_body.compare(0, start, body, 0, start) == 0);
    std::size_t end = body.find('\n', start);
    if (end != std::string::npos) {
      if (end > start && body[end - 1] == '\r') --end;
      const std::string_view tail = std::string_view(body).substr(end);
      FUZZ_CHECK(new_body.size() >= tail.size() &&
                 std::string_view(new_body).substr(new_body.size() - tail.size()) == tail);
    }
  }

  FUZZ_CHECK(read_formgen_defaults() == 0);
  // A longer line before it shifts what the reader takes as line 48.
  if (reader_takes_lines_whole(before)) FUZZ_CHECK(font_file == path);
  FUZZ_CHECK(files_open == 0);
  return 0;
}
