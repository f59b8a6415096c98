/*
 * Scans the help file line by line for one numbered section and collects its title and text.
 */
#include "quentir/help_file.h"

#include <cstdio>
#include <cstdlib>

#include "common/file_helpers.h"
#include "common/string_helpers.h"

bool read_help_text(const std::string& file, int number, HelpText& text) {
  text = HelpText{};
  FILE* f = file_open(file, "rb", 0);
  if (!f) return false;
  char buf[1024];
  bool inside = false;
  while (std::fgets(buf, sizeof buf, f)) {
    std::string line = buf;
    kill_control_chars(line);
    if (line.rfind(";;", 0) == 0) continue;
    if (line.rfind("@@", 0) == 0) {
      // The next mark ends the reading, so of two sections with the same number the first counts.
      if (inside) break;
      char* end = nullptr;
      const long n = std::strtol(line.c_str() + 2, &end, 10);
      // An unmoved `end` means no digits were found; without this test "@@ abc" would pass for
      // number 0.
      if (end != line.c_str() + 2 && n == number) {
        inside = true;
        text.found = true;
        std::string title = end;
        while (!title.empty() && title.front() == ' ') title.erase(0, 1);
        text.title = title;
      }
      continue;
    }
    if (inside) text.lines.push_back(line);
  }
  file_close(f, 0);
  while (!text.lines.empty() && text.lines.back().empty()) text.lines.pop_back();
  return true;
}
