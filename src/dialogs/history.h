// The input history of the file box and the field editor ("FILES.DAT").
#pragma once

#include <string>

// Lets the user pick an entry of line n (from 1) of "FILES.DAT": its number, or -1.
int get_history(std::string& buffer, int n);
