// The line buffers every step of a print reads and writes; they call
// nothing of the engine, so the steps can share them without a ring.
#include "printing/print_page_buffers.h"

#include "alerts/alerts.h"
#include "common/memory_account.h"
#include "common/string_helpers.h"

namespace {

constexpr int memory_error = 211;
constexpr long line_bytes = static_cast<long>(engine_line_length) + 1;

// Any number other than 1 to 3 gives nullptr, which put_formgen_line turns into -1 and
// get_formgen_line into an empty string.
std::vector<std::string>* buffer_of(int buffer) {
  switch (buffer) {
    case 1: return &org_formular;
    case 2: return &formular;
    case 3: return &tmp_lines;
    default: return nullptr;
  }
}

}  // namespace

// Releases first, so that a repeated call does not count the memory twice. For 72 lines, per_page
// is 80, and the five pages (one, three and one) take 135 * 80 * 5 = 54000 bytes. After a failure
// the buffers stay empty, so every line number is outside them.
int reserve_form_memory(int lines) {
  release_form_memory();
  const int per_page = lines + 8;
  const long bytes = line_bytes * per_page * 5L;
  if (lines < 1 || !memory_reserve(bytes)) {
    critical_error(memory_error, -1);
    return -1;
  }
  // Kept so that release_form_memory gives back exactly the amount reserved here.
  form_memory_held = bytes;
  org_formular.assign(static_cast<std::size_t>(per_page), std::string());
  formular.assign(static_cast<std::size_t>(per_page) * 3, std::string());
  tmp_lines.assign(static_cast<std::size_t>(per_page), std::string());
  return 0;
}

void release_form_memory() {
  for (auto* b : {&org_formular, &formular, &tmp_lines}) {
    b->clear();
    b->shrink_to_fit();
  }
  memory_release(form_memory_held);
  // With the count at 0, a second release, such as the one opening reserve_form_memory, gives
  // nothing back twice.
  form_memory_held = 0;
}

int put_formgen_line(const std::string& text, int line, int buffer) {
  std::vector<std::string>* b = buffer_of(buffer);
  // The test for a negative line must come before the cast, which would turn it into a huge index.
  if (b == nullptr || line < 0 || static_cast<std::size_t>(line) >= b->size()) return -1;
  (*b)[static_cast<std::size_t>(line)] = cut_to_length(text, engine_line_length);
  return 0;
}

std::string get_formgen_line(int line, int buffer) {
  const std::vector<std::string>* b = buffer_of(buffer);
  if (b == nullptr || line < 0 || static_cast<std::size_t>(line) >= b->size()) return std::string();
  return (*b)[static_cast<std::size_t>(line)];
}
