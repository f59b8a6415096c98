/*
 * Keeps up to 49 text lines in a file and lets callers add a line, fetch the newest or pick one
 * from a list. The file is the master copy: adding, fetching and picking each read it again first,
 * and adding and picking write the whole list back. Lines run from oldest to newest, and
 * clipboard_lines has to follow the size of clipboard_strings, because saving stops at the smaller
 * of the two.
 */
#include "dialogs/clipboard.h"

#include <cstdio>

#include "alerts/alerts.h"
#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "dialogs/selection_list.h"


namespace {

const char* const clipboard_file = "CLPBOARD.DAT";
constexpr int max_lines = 49;
constexpr size_t line_capacity = 79;

bool memory_for(long bytes) { return check_remaining_memory(bytes) == 0; }

}  // namespace

// A missing file is first created with one sample line. If the file cannot be opened the list ends
// up empty, and the result is still 0.
int read_old_clipboard_strings() {
  clipboard_strings.clear();
  if (!existfile(clipboard_file)) write_file_atomically(clipboard_file, "Dies ist ein Beispieltext !\r\n");
  FILE* f = file_open(clipboard_file, "r", 0);
  if (f) {
    char buf[82];
    std::string pending;
    while (std::fgets(buf, sizeof buf, f)) {
      // fgets delivers at most 81 characters, so a longer line arrives in pieces that pending
      // joins before the cut to 79. The newline has to be looked for before kill_control_chars
      // changes the piece.
      std::string line = buf;
      const bool complete = !line.empty() && line.back() == '\n';
      kill_control_chars(line);
      pending += line;
      if (!complete && !std::feof(f)) continue;  // the rest of a long line follows
      if (!pending.empty()) clipboard_strings.push_back(pending.substr(0, line_capacity));
      pending.clear();
    }
    if (!pending.empty()) clipboard_strings.push_back(pending.substr(0, line_capacity));
    file_close(f, 0);
  }
  // More lines than the clipboard holds: the newest are kept.
  if (clipboard_strings.size() > static_cast<size_t>(max_lines))
    clipboard_strings.erase(clipboard_strings.begin(), clipboard_strings.end() - max_lines);
  clipboard_lines = static_cast<int>(clipboard_strings.size());
  return 0;
}

int save_clipboard_strings() {
  std::string content;
  for (int i = 0; i < clipboard_lines && i < static_cast<int>(clipboard_strings.size()); ++i) {
    if (clipboard_strings[i].empty()) continue;
    content += clipboard_strings[i] + "\r\n";
  }
  return write_file_atomically(clipboard_file, content) ? 0 : -1;
}

int insert_string_in_clipboard(const std::string& text) {
  if (!memory_for(34800)) {
    critical_error(5, -1);
    return -1;
  }
  if (text.empty()) return -1;
  read_old_clipboard_strings();
  const std::string line = text.substr(0, line_capacity);
  // Only the newest line counts as a duplicate. It is compared after the cut, in the form in which
  // it was stored.
  if (!clipboard_strings.empty() && clipboard_strings.back() == line) return -1;
  if (clipboard_lines >= max_lines) {
    clipboard_strings.erase(clipboard_strings.begin());
    --clipboard_lines;
  }
  clipboard_strings.push_back(line);
  ++clipboard_lines;
  if (save_clipboard_strings() != 0) {
    critical_error(227, -1);
    return -1;
  }
  return 0;
}

int restore_last_string_from_clipboa(std::string& buffer, int capacity) {
  if (!memory_for(34800)) {
    critical_error(5, -1);
    return -1;
  }
  read_old_clipboard_strings();
  if (clipboard_lines == 0) return -1;
  buffer = clipboard_strings.back().substr(0, static_cast<size_t>(std::max(0, capacity)));
  return 0;
}

int clipboard(std::string& buffer, int capacity) {
  if (!memory_for(39600)) {
    critical_error(5, -1);
    return -1;
  }
  read_old_clipboard_strings();
  std::vector<std::string> entries;
  for (const auto& l : clipboard_strings) entries.push_back(l.substr(0, 39));
  std::string chosen;
  const int r = select_universal_entry2(25, 3, 40, entries, clipboard_lines, 0x30, 0x3F, chosen, std::string(), 7,
                                        155, 0, &clipboard_strings);
  if (r == -1) return -1;
  // The full line, not the shown part (lines can be longer than the list).
  std::string full;
  if (last_list_index >= 0 && last_list_index < static_cast<int>(clipboard_strings.size()))
    full = clipboard_strings[last_list_index];
  // An index outside the list leaves full empty, so the caller's text becomes empty too. A
  // capacity of 40 returns at most 39 characters.
  buffer = full.substr(0, static_cast<size_t>(std::max(0, capacity - 1)));
  save_clipboard_strings();
  return 0;
}

int show_clipboard() {
  std::string scratch;
  clipboard(scratch, 40);
  return 0;
}
