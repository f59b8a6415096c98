// File wrappers (retry after a disk error, count of open files), temporary
// file names, existence tests and the free-memory check.
#pragma once

#include <cstdio>
#include <string>

#include "common/common_state.h"

// Files opened through file_open/share_file_open and not yet closed.
inline int& files_open = common_state.files_open;
// 0 until the first temporary file name is made.
inline int& random_base_number = common_state.random_base_number;
// Directory prefix of temporary files (empty: the working directory); only
// its first 39 characters are used.
inline std::string& tempfile_path = common_state.tempfile_path;
// The temporary names start at user_number * 1000.
inline int& user_number = common_state.user_number;

// 0, or non-zero to repeat the last file operation.
int check_int24_error();

// fopen of the mapped host path (host_path), repeated while check_int24_error
// asks for it (at most 10 times). `extra` is not used.
FILE* file_open(const std::string& name, const char* mode, int extra);
// The fclose result; a successful close lowers files_open.
int file_close(FILE* file, int extra);

// POSIX open of the mapped host path: a handle or -1. DOS sharing modes have
// no counterpart here; `flags` and `mode` are those of open(2).
int share_file_open(const std::string& name, int flags, int mode);
void close_file(int handle, int extra);

// The next temporary file name: tempfile_path, a number, ".TMP".
void make_random_file(std::string& out);

// Appends the rest of an open file to `content`; false on a read error.
bool read_rest(FILE* f, std::string& content);

// A new directory of the program's own for a file that is only passed on
// (a print file, a copy for the viewer): "olbrix-XXXXXX" under $TMPDIR or
// /tmp, mode 0700, so nobody else can guess its name or put a file there in
// the meantime. Its host path, or empty (errno set) when none was made.
std::string make_private_directory();

// 0 when at least `amount` bytes are available, else -1 after error 5.
int check_remaining_memory(long amount);

// 1 when the (DOS) name is an existing file (not a directory), else 0.
int existfile(const std::string& name);
// 1 when the (DOS) path is an existing directory, else 0. The working
// directory is not touched.
int existdir(const std::string& path);
