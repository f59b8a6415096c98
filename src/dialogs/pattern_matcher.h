// Wildcard matching in one pass from left to right, without backtracking.
#pragma once

#include <string>

// 1 when the text matches the pattern, else 0.
int pattern_matcher(const std::string& pattern, const std::string& text);
// 0 for a match, a positive number otherwise.
int match(const std::string& pattern, const std::string& text);
// 0 when `ch` belongs to the class that starts at pattern[bracket] ('[').
int brktcmp(const std::string& pattern, size_t bracket, char ch);
