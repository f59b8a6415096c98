/*
 * Offers up to five entries from line n of FILES.DAT, counted from 1 and parted by '@', and copies
 * the chosen one into the caller's buffer.
 */
#include "dialogs/history.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "dialogs/selection_list.h"

int get_history(std::string& buffer, int n) {
  FILE* f = file_open("FILES.DAT", "r", 0);
  if (!f) return -1;
  char line[256];
  std::string wanted;
  for (int k = 1; k <= n; ++k) {
    if (!std::fgets(line, 254, f)) {
      file_close(f, 0);
      return -1;
    }
    if (k == n) wanted = line;
  }
  file_close(f, 0);
  kill_control_chars(wanted);
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < wanted.size() && entries.size() < 5) {
    size_t at = wanted.find('@', start);
    if (at == std::string::npos) at = wanted.size();
    // Empty parts, as in "A@@B", are skipped and take none of the five places.
    if (at > start) entries.push_back(wanted.substr(start, at - start));
    start = at + 1;
  }
  if (entries.empty()) return -1;
  size_t longest = 0;
  for (const auto& e : entries) longest = std::max(longest, e.size());
  const int chosen = select_mask_entry(static_cast<int>(entries.size()) - 1, static_cast<int>(longest) + 3, 111, entries);
  // Choices count from 1; on failure the buffer stays untouched.
  if (chosen < 1) return -1;
  buffer = entries[chosen - 1];
  return chosen;
}
