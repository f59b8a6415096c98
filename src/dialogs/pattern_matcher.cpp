#include "dialogs/pattern_matcher.h"

namespace {

// The index just past the ']' that closes the class at `bracket`.
size_t after_class(const std::string& p, size_t bracket) {
  size_t i = bracket + 1;
  while (i < p.size() && p[i] != ']') {
    if (p[i] == '\\') ++i;
    ++i;
  }
  return i < p.size() ? i + 1 : i;
}

}  // namespace

int brktcmp(const std::string& p, size_t bracket, char ch) {
  size_t i = bracket + 1;
  bool negated = false;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
    negated = true;
    ++i;
  }
  bool hit = false;
  const signed char c = static_cast<signed char>(ch);
  while (i < p.size() && p[i] != ']' && !hit) {
    if (p[i] == '\\' && i + 1 < p.size()) ++i;
    const signed char lower = static_cast<signed char>(p[i]);
    ++i;
    if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
      ++i;
      if (p[i] == '\\' && i + 1 < p.size()) ++i;
      const signed char upper = static_cast<signed char>(p[i]);
      ++i;
      hit = lower <= c && c <= upper;
    } else {
      hit = c == lower;
    }
  }
  return (hit != negated) ? 0 : 1;
}

int match(const std::string& p, const std::string& t) {
  int fail = 0, stars = 0;
  size_t pi = 0, ti = 0;
  while (fail == 0 && pi < p.size() && ti < t.size()) {
    const char pc = p[pi];
    if (pc == '*') {
      ++stars;
      ++pi;
    } else if (pc == '+') {
      ++ti;
      ++pi;
      ++stars;
    } else if (pc == '?') {
      ++ti;
      ++pi;
      if (stars > 0) --stars;
    } else if (pc == '[') {
      if (stars > 0) {
        while (ti < t.size() && brktcmp(p, pi, t[ti]) != 0) ++ti;
        if (ti >= t.size()) fail = 1;
        else ++ti;
      } else {
        if (brktcmp(p, pi, t[ti]) != 0) fail = 1;
        ++ti;
      }
      stars = 0;
      pi = after_class(p, pi);
    } else {
      char literal = pc;
      if (pc == '\\' && pi + 1 < p.size()) literal = p[++pi];
      if (stars > 0) {
        while (ti < t.size() && t[ti] != literal) ++ti;
        if (ti >= t.size()) fail = 1;
        else ++ti;
        stars = 0;
      } else if (t[ti] == literal) {
        ++ti;
      } else {
        fail = 1;
      }
      ++pi;
    }
  }
  if (fail) return 1;
  // '+' and '?' need a character the text no longer has.
  if (pi < p.size() && ti >= t.size() && (p[pi] == '+' || p[pi] == '?')) return 1;
  if (stars > 0) ti = t.size();
  while (pi < p.size() && p[pi] == '*') ++pi;
  if (pi < p.size()) return 2;
  if (ti < t.size()) return 3;
  return 0;
}

int pattern_matcher(const std::string& pattern, const std::string& text) { return match(pattern, text) == 0 ? 1 : 0; }
