// "--help" and "--version" of every program: answered on standard output
// before anything else, wherever they stand on the command line.
#pragma once

#include <string>
#include <vector>

enum class info_request { none, usage, version };

// The first of "--help" and "--version" among the arguments (spelled so).
info_request find_info_request(const std::vector<std::string>& arguments);

// Writes the usage (CP437 text) or the version line as UTF-8 to standard
// output. Returns the exit code, 0 when written.
int answer_info_request(info_request request, const std::string& version_line, const std::string& usage);

// What a terminal of this TERM understands. No name, "dumb" and names not
// known here get plain text; the known families take ANSI cursor moves and
// attributes, and colours unless they are monochrome.
bool term_takes_ansi(const char* term);
bool term_takes_colour(const char* term);
