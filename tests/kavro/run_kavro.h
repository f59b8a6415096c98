// Test helper: runs the kavro program in a directory and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct program_result {
  int exit_code = -1;
  std::string output;  // standard output and standard error
};

// Runs the program with `args` in `dir`. Environment entries "NAME=value"
// are set, "NAME" alone is removed.
program_result run_kavro(const std::vector<std::string>& args, const std::string& dir,
                         const std::vector<std::string>& environment = {});

// Writes a chart data file: the lines joined with CR LF (and one after the last).
void write_chart_file(const std::string& path, const std::vector<std::string>& lines);
