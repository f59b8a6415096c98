/*
 * Reads a PCL byte stream through a state machine that keeps its place between feed calls. Text
 * bytes go to the print head; ESC leads through escape, group and value, where a finished
 * parameter either goes to command, which changes the head or the interpreter's settings, or sets
 * skip_ for the data that follows. finish drops an incomplete sequence, collects the pages and
 * resets for the next job.
 */
#include "paper/interpreters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace paper {

namespace {

constexpr unsigned char esc = 0x1B;

// Parameters after which the value counts bytes of data (fonts, raster
// rows, macros, transparent print data) that are passed over.
bool carries_data(char parameterised, char group, char parameter) {
  if (parameter == 'W') return true;
  return parameterised == '&' && group == 'p' && parameter == 'X';
}

}  // namespace

void pcl_interpreter::feed(std::string_view bytes) {
  for (char ch : bytes) byte(static_cast<unsigned char>(ch));
}

void pcl_interpreter::byte(unsigned char b) {
  // Data bytes are counted off before the state is looked at, so an ESC among them starts no
  // sequence.
  if (skip_ > 0) {
    --skip_;
    return;
  }
  switch (state_) {
    case state::text:
      if (b == esc) state_ = state::escape;
      else text_byte(b);
      return;
    case state::escape:
      if (b >= 0x21 && b <= 0x2F) {
        parameterised_ = static_cast<char>(b);
        // Stays 0 when no group character follows; command tests for that with ESC ( 8U.
        group_ = 0;
        value_.clear();
        state_ = state::group;
        return;
      }
      state_ = state::text;
      if (b == 'E') reset();
      else if (b == '9') head_.set_left_margin(0);
      return;  // other two-byte sequences change nothing here
    case state::group:
      state_ = state::value;
      if (b >= 0x60 && b <= 0x7E) {
        group_ = static_cast<char>(b);
        return;
      }
      [[fallthrough]];  // ESC ( 8U: no group character
    case state::value:
      if ((b >= '0' && b <= '9') || b == '+' || b == '-' || b == '.') {
        value_ += static_cast<char>(b);
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        // An upper-case letter or @ ends the sequence; a lower-case letter is the same parameter
        // with more to come under the same prefix and group. In ESC (s12h3B the h becomes H (0x68
        // - 0x20 = 0x48) and sets pitch 12, then B with 3 sets bold and returns to text.
        const bool last = b <= 0x5E;
        const char parameter = static_cast<char>(last ? b : b - 0x20);
        const double value = value_.empty() ? 0 : std::strtod(value_.c_str(), nullptr);
        value_.clear();
        // A negative count becomes 0, so nothing is skipped.
        if (carries_data(parameterised_, group_, parameter)) skip_ = std::max(0L, std::lround(value));
        else command(parameterised_, group_, value, parameter);
        if (last) state_ = state::text;
        return;
      }
      state_ = state::text;  // not PCL: the sequence ends here
      return;
  }
}

void pcl_interpreter::text_byte(unsigned char b) {
  switch (b) {
    case '\r':
      head_.carriage_return();
      // Termination 1 adds a line feed to CR, 2 adds a return to LF, and 3 does both.
      if (termination_ == 1 || termination_ == 3) head_.line_feed();
      return;
    case '\n':
      if (termination_ >= 2) head_.carriage_return();
      head_.line_feed();
      return;
    case '\f':
      head_.form_feed();
      return;
    case '\b': head_.backspace(); return;
    case '\t': head_.tab(8); return;
  }
  // PC-8 has characters where Roman-8 has control codes.
  if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0 && set_ != charset::cp437)) return;
  head_.put(to_unicode(set_, b));
}

void pcl_interpreter::command(char parameterised, char group, double value, char parameter) {
  font& f = head_.current;
  const int n = static_cast<int>(std::lround(value));
  if (parameterised == '(' && group == 's') {
    switch (parameter) {
      case 'H': if (value > 0) f.pitch = value; break;
      case 'V': if (value > 0) f.size = value; break;
      case 'S': f.italic = n == 1; break;
      case 'B': f.bold = n >= 3; break;
    }
  } else if (parameterised == '&' && group == 'd') {
    if (parameter == 'D') f.underline = true;
    if (parameter == '@') f.underline = false;
  } else if (parameterised == '&' && group == 'l' && parameter == 'D') {
    // Lines per inch to units: 6 gives 120, 8 gives 90; 0 keeps the spacing and avoids a division
    // by zero.
    if (n > 0) head_.line_spacing = 720 / n;
  } else if (parameterised == '&' && group == 'a' && parameter == 'L') {
    // The columns are measured at the pitch in force now; a later pitch change leaves the margin
    // where it is.
    if (n >= 0) head_.set_left_margin(n);
  } else if (parameterised == '&' && group == 'k' && parameter == 'G') {
    if (n >= 0 && n <= 3) termination_ = n;
  } else if (parameterised == '(' && group == 0 && parameter == 'U') {
    // ESC ( 8U Roman-8, ESC ( 10U PC-8; other symbol sets keep the one in use.
    if (n == 8) set_ = charset::roman8;
    if (n == 10) set_ = charset::cp437;
  }
}

void pcl_interpreter::reset() {
  set_ = default_set_;
  head_.current = {};
  head_.line_spacing = 120;
  head_.set_left_margin(0);
  termination_ = 0;
}

std::vector<page> pcl_interpreter::finish() {
  // A sequence or data block cut off by the end of the job must not swallow the next job's first
  // bytes.
  state_ = state::text;
  skip_ = 0;
  auto pages = head_.finish();
  reset();
  return pages;
}

std::vector<page> interpret_pcl(std::string_view bytes, charset set) {
  pcl_interpreter p(set);
  p.feed(bytes);
  return p.finish();
}

}  // namespace paper
