/*
 * Answers the two information options on standard output and judges from the TERM name what a
 * terminal can show. find_info_request picks the request that answer_info_request then prints; the
 * colour test builds on the ANSI test, so a name refused there has no colours either.
 */
#include "common/program_info.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/cp437.h"

info_request find_info_request(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments) {
    if (a == "--help") return info_request::usage;
    if (a == "--version") return info_request::version;
  }
  return info_request::none;
}

int answer_info_request(info_request request, const std::string& version_line, const std::string& usage) {
  std::string text = request == info_request::version ? version_line + "\n" : usage;
  if (!text.empty() && text.back() != '\n') text += '\n';
  const std::string utf8 = cp437_text_to_utf8(text);
  const bool written = std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size();
  // The flush runs even after a short write, and its result counts because buffered output may
  // fail only here.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

namespace {

// Families of terminals that follow the ANSI (VT100) sequences.
constexpr const char* ansi_families[] = {"xterm", "screen", "tmux", "linux", "rxvt", "konsole", "gnome",
                                         "alacritty", "kitty", "foot", "putty", "cygwin", "ansi", "vt1",
                                         "vt2", "vt3", "vt4", "vt5", "st", "wezterm", "iterm", "mintty",
                                         "eterm", "contour", "ghostty", "ms-terminal", "vscode"};

}  // namespace

bool term_takes_ansi(const char* term) {
  if (term == nullptr || *term == '\0') return false;
  const std::string_view name = term;
  if (name == "dumb" || name == "unknown") return false;
  // Prefixes match, so "xterm-256color" counts as "xterm" and "vt1" covers vt100 and vt102.
  for (const char* family : ansi_families)
    if (name.starts_with(family)) return true;
  return false;
}

bool term_takes_colour(const char* term) {
  if (!term_takes_ansi(term)) return false;
  const std::string_view name = term;
  // The VT terminals and "-m" (monochrome) entries have no colours.
  if (name.starts_with("vt")) return false;
  const std::size_t n = name.size();
  // Without the length test n - 2 could wrap round and substr would throw.
  return !(n >= 2 && name.substr(n - 2) == "-m") && name.find("-mono") == std::string_view::npos;
}
