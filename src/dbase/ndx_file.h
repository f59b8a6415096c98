// dBASE III index files (.NDX). The keys are collected in memory and the
// tree is written at ndx_close in one pass: a stable sort by key (then by
// record number), the leaves from left to right, then each level above.
//
// Layout: 512-byte pages. Page 0 is the header (root page, page count, key
// length, keys per page, key type 0 = character / 1 = numeric, key entry
// length, key expression). A page holds its key count and the entries
// (lower page, record number, key); a page above the leaves holds one more
// lower page after its last key, and each of its keys is the greatest key
// below that entry. Character keys are blank-padded and compared byte by
// byte; numeric keys (also dates, as Julian day numbers) are 8-byte doubles.
#pragma once

#include <string>
#include <string_view>

constexpr int ndx_page_size = 512;
constexpr int ndx_max_key_length = 100;

// Creates (or replaces) the file as an empty index on `expression` with key
// type 'C' (key_length 1..100) or 'N' (key_length 8), and opens it.
int ndx_create(const std::string& name, const std::string& expression, char key_type, int key_length,
               int& handle);
// The same on an empty file the caller has opened for writing (a temporary
// file that is renamed into place once it is complete). The handle owns
// `fd` from here on; on failure it is closed at once. Messages name `name`.
int ndx_create_on(int fd, const std::string& name, const std::string& expression, char key_type,
                  int key_length, int& handle);
// Room for `count` keys at once, when the caller knows how many will come
// (a hint: more may be added, and a failure to get the room is no error).
void ndx_expect_keys(int handle, long count);
// Character keys: cut or blank-padded to the key length.
int ndx_add_key_text(int handle, std::string_view key, long recno);
int ndx_add_key_double(int handle, double key, long recno);
// Writes the tree and closes. The handle is gone whatever the result.
int ndx_close(int handle);
