// What a PDF shows, as poppler's tools read it back: the text lines and the
// faces, for comparing a rendered print with the text it was made from.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace pdf_text {

// The lines that show something, runs of blanks squeezed to one and none at
// either end: pdftotext's layout places columns by their position, so only
// the order of the words and their one-blank gaps compare. Form feeds
// (pdftotext starts each page after the first with one) are dropped.
inline std::vector<std::string> squeezed_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string squeezed;
    for (char c : line) {
      if (c == '\f' || c == '\r') continue;
      if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
      squeezed += c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    if (!squeezed.empty()) lines.push_back(squeezed);
  }
  return lines;
}

// A poppler tool's output on a file in `dir` (pdftotext -layout, pdffonts,
// pdfinfo); `code` gets its exit status.
inline std::string tool(const std::filesystem::path& dir, const std::string& command, int* code = nullptr) {
  const auto r = test_run::run_in(dir, command + " 2>&1");
  if (code) *code = r.code;
  return r.out;
}

// The value of a "Key:" line of pdfinfo.
inline std::string info(const std::filesystem::path& dir, const std::string& file, const std::string& key) {
  std::istringstream in(tool(dir, "pdfinfo " + test_run::quote(file)));
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return line.substr(line.find_first_not_of(' ', key.size() + 1));
  return "";
}

}  // namespace pdf_text
