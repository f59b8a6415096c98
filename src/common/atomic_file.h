// Replacing a file the user owns without ever leaving it half written.
#pragma once

#include <string>

// Writes `content` to a new temporary file beside `name` (created
// exclusively), then renames it over `name`. On any failure the old file is
// left as it was, the temporary file removed, and false returned.
bool write_file_atomically(const std::string& name, const std::string& content);
