// The entry reader behind every line-based text file the programs read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/common_state.h"

// The comment (text after the first ';', at most 99 characters) of the entry
// read last; empty when it had none and at the end of the file.
inline std::string& last_config_comment = common_state.last_config_comment;

// Places the next entry of `f` in `entry` and returns 1, or returns -1 at the
// end of the file (or on a read error) with `entry` empty.
// Lines are read as DOS text mode reads them (CR LF counts as one LF), at
// most 999 characters at a time: a longer line gives several entries. Empty
// lines are entries; lines starting with ';' are skipped; the entry is the
// text before the first ';', unchanged.
// `capacity` is the size of the caller's buffer in the DOS sense, room for
// the terminating NUL included: the entry keeps at most capacity - 1
// characters (the default never cuts a 999-character read).
int read_config_file_entry(FILE* f, std::string& entry, std::size_t capacity = 1000);
