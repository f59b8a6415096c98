// The file selection box: a name field, the matching names, the history.
#pragma once

#include <string>
#include <vector>

constexpr int max_listed_files = 800;

// The names of ordinary files in the pattern's directory that match its
// last part, without regard to case ("*.FGN" finds "rechnung.fgn").
std::vector<std::string> list_matching_files(const std::string& pattern);
// DOS wildcard match of one file name, without regard to case.
bool dos_name_matches(const std::string& pattern, const std::string& name);
void quick_sort(std::vector<std::string>& names);

int select_file(std::string& name, int headline, int message, int ignored, int history);
int file_select_box(std::string& name, int headline, int message, int history_flag, int history);
