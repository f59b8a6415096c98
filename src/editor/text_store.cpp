/*
 * Keeps the built-in editor's text as a fixed set of line strings and moves it between memory and
 * files. init_tvab_text_field must come before reading and free_tvab_text_field after the last
 * use, because the memory is also booked on the memory account. Reading checks each line against
 * the limits and drops the whole text at the first breach, while writing builds the full content
 * before it hands it to write_file_atomically.
 */
#include "editor/text_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "alerts/alerts.h"
#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "common/memory_account.h"
#include "dialogs/file_select.h"
#include "screen/text_screen.h"

namespace {

constexpr int missing_error = 223, long_line_error = 257, long_file_error = 258, not_text_error = 259;
constexpr int write_error = 397;
// 301 line buffers of 134 bytes, as the text has always been reckoned.
constexpr long text_bytes = 301L * 134L;
bool& reserved = editor_state.tvab_text_reserved;

// The file box until it gives a name or is cancelled (-1).
int choose_text_file(std::string& name, int headline) {
  for (;;) {
    name.clear();
    const int r = select_file(name, headline, 143, file_function_color, -1);
    if (r == -2) continue;
    // A typed text without a folder lies in the working directory.
    if (r != -1) name = typed_file_name(name, "");
    return r;
  }
}

std::string text_of(int lines) {
  std::string content;
  for (int i = 0; i < lines && i < static_cast<int>(tvab_text_field.size()); ++i)
    content += tvab_text_field[static_cast<std::size_t>(i)] + "\r\n";
  return content;
}

}  // namespace

int init_tvab_text_field() {
  // Booked once: a second call without a free in between only empties the lines, so one
  // memory_release stays enough.
  if (!reserved) {
    if (!memory_reserve(text_bytes)) return -1;
    reserved = true;
  }
  tvab_text_field.assign(tvab_slots + 1, std::string());
  return 0;
}

void clear_tvab_text_field() {
  for (std::string& line : tvab_text_field) line.clear();
}

void free_tvab_text_field() {
  tvab_text_field.clear();
  tvab_text_field.shrink_to_fit();
  if (reserved) memory_release(text_bytes);
  reserved = false;
}

int tvab_text_length() {
  const int slots = std::min(tvab_slots, static_cast<int>(tvab_text_field.size()));
  // Counted from the end, so "a", "", "b", "" gives 3: blank lines inside the text count, those at
  // its end do not.
  for (int i = slots - 1; i >= 0; --i)
    if (!tvab_text_field[static_cast<std::size_t>(i)].empty()) return i + 1;
  return 0;
}

int read_tvab_edit_text(const std::string& name, int create) {
  if (!existfile(name)) {
    if (create && write_file_atomically(name, std::string())) return 0;
    critical_error(missing_error, -1);
    return -1;
  }
  std::ifstream in(host_path(name), std::ios::binary);
  if (!in) {
    critical_error(missing_error, -1);
    return -1;
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // DOS text files may end with the end-of-file mark.
  if (!data.empty() && data.back() == '\x1A') data.pop_back();

  int error = 0;
  int stored = 0;
  std::size_t start = 0;
  while (start < data.size() && error == 0) {
    std::size_t end = data.find('\n', start);
    const bool line_end = end != std::string::npos;
    if (!line_end) end = data.size();
    std::string line = data.substr(start, end - start);
    start = end + 1;
    if (line_end && !line.empty() && line.back() == '\r') line.pop_back();
    // A NUL byte or a carriage return inside a line: not text that could be
    // saved back as it was read.
    if (line.find('\0') != std::string::npos || line.find('\r') != std::string::npos) {
      error = not_text_error;
    } else if (static_cast<int>(line.size()) + (line_end ? 1 : 0) > tvab_line_limit) {
      // The line end counts as one: 129 characters with a line end pass, and so do 130 on a last
      // line without one.
      error = long_line_error;
    } else {
      if (stored < static_cast<int>(tvab_text_field.size())) tvab_text_field[static_cast<std::size_t>(stored)] = line;
      // The 299th line takes stored to 299 and ends the loop; 298 lines pass.
      if (++stored == tvab_file_lines + 1) error = long_file_error;
    }
  }
  if (error != 0) {
    critical_error(error, -1);
    clear_tvab_text_field();
    return -1;
  }
  return 0;
}

int write_tvab_edit_text(const std::string& name) {
  if (!write_file_atomically(name, text_of(tvab_lines))) {
    critical_error(write_error, -1);
    return -1;
  }
  return 0;
}

int read_tvab_text_file() {
  std::string name;
  if (choose_text_file(name, 70) == -1) return -1;
  if (!existfile(name)) {
    critical_error(missing_error, -1);
    return -1;
  }
  // Cleared only once the file is known to exist, so a cancelled or missing choice keeps the old
  // text. Without the clearing, a shorter file would leave old lines below its own.
  clear_tvab_text_field();
  if (read_tvab_edit_text(name, 0) != 0) return -1;
  return tvab_text_length();
}

int write_tvab_text_file(int lines) {
  std::string name;
  if (choose_text_file(name, 71) == -1) return -1;
  if (!write_file_atomically(name, text_of(lines))) {
    critical_error(write_error, -1);
    return -1;
  }
  return 0;
}

void reset_editor_state() {
  // Freed first: the assignment alone would set the reserved flag to false without the
  // memory_release that belongs to it.
  free_tvab_text_field();
  editor_state = {};
}
