/*
 * Turns plain printer bytes into pages by passing each one to the print head, which collects the
 * pages until finish() hands them over.
 */
#include "paper/interpreters.h"

namespace paper {

// LF also returns the carriage; other control bytes and 0x7F print nothing.
void text_interpreter::feed(std::string_view bytes) {
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    switch (b) {
      case '\r': head_.carriage_return(); break;
      case '\n': head_.line_feed(); head_.carriage_return(); break;
      case '\f': head_.form_feed(); break;
      case '\t': head_.tab(8); break;
      default:
        if (b >= 0x20 && b != 0x7F) head_.put(to_unicode(set_, b));
    }
  }
}

std::vector<page> text_interpreter::finish() { return head_.finish(); }

std::vector<page> interpret_text(std::string_view bytes, charset set) {
  text_interpreter t(set);
  t.feed(bytes);
  return t.finish();
}

}  // namespace paper
