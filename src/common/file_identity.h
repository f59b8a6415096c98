// Whether two DOS names lead to one file, for programs that must not write
// over what they read.
#pragma once

#include <string>

// True when both names map to one host path, or to one existing file (the
// same device and inode, so links and other spellings count too).
bool same_host_file(const std::string& a, const std::string& b);
