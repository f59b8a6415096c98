// Maps the programs' DOS file names onto the host file system.
#pragma once

#include <string>

// "\" becomes "/", a drive prefix ("C:") is dropped, and every path component
// is looked up without regard to (ASCII) case in its directory, an exact match
// preferred. Components that do not exist keep the spelling given, so new
// files get the name as the program spells it. "." and ".." pass through;
// absolute paths stay absolute.
std::string host_path(const std::string& dos_name);

// The file a name typed by the user means: one without a folder part (no
// "\", "/" or drive) lies in `folder` ("FORMULAR\", or empty for the working
// directory). Every check, read and write of a typed name goes through this
// and then host_path, so that they all meet the same file whatever the case
// the user typed.
std::string typed_file_name(const std::string& typed, const std::string& folder);
