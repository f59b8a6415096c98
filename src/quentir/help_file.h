// The help texts of the viewer: "MELDUNG\QUENTIR.HLP", code page 437.
// A line "@@ <number> <title>" starts the text of that help number; the lines
// up to the next "@@" line are its text; lines starting with ";;" are comments.
#pragma once

#include <string>
#include <vector>

struct HelpText {
  bool found = false;
  std::string title;
  std::vector<std::string> lines;
};

// false when the file cannot be read; `text.found` tells whether the number has a text.
bool read_help_text(const std::string& file, int number, HelpText& text);
