// The text of the built-in editor: up to 300 lines of code page 437 text,
// read from and written to text files with CR LF line ends.
#pragma once

#include <string>
#include <vector>

#include "editor/editor_state.h"

constexpr int tvab_slots = 300;      // lines 0 .. 299
constexpr int tvab_file_lines = 298;  // a file may have at most this many lines
constexpr int tvab_line_limit = 130;  // a line read from a file, line end included
constexpr int tvab_line_room = 132;   // what a line can hold while editing

// The lines while the text is allocated (301 of them), empty otherwise.
inline std::vector<std::string>& tvab_text_field = editor_state.tvab_text_field;
// The length of the text when the editor ended.
inline int& tvab_lines = editor_state.tvab_lines;
// Whether edit_file uses the built-in editor, the directory of text files
// for its file choice, and the columns Tab moves.
inline int& use_internal_editor = editor_state.use_internal_editor;
inline std::string& textfile_path = editor_state.textfile_path;
inline int& tabsize = editor_state.tabsize;

// 0, or -1 when the memory for the text is not free.
int init_tvab_text_field();
void clear_tvab_text_field();
void free_tvab_text_field();

// The number of lines up to and including the last non-empty one.
int tvab_text_length();

// Reads the file into the (cleared) text: 0, or -1 after the error was
// shown (223 missing, 257 a line too long, 258 too many lines, 259 not a
// text file); the text is empty after 257 to 259. A missing file is
// created empty when `create` is set.
int read_tvab_edit_text(const std::string& name, int create);
// Writes lines 0 .. tvab_lines - 1 in place of the file, whole or not at
// all: 0, or -1 after the error was shown (the old file stays).
int write_tvab_edit_text(const std::string& name);
// The editor's Ctrl+K R: a file chosen in the file box read over the text.
// The number of lines read, or -1 (cancelled or failed).
int read_tvab_text_file();
// The editor's Ctrl+K W: the first `lines` lines written to a chosen file.
// 0, or -1 when cancelled or failed.
int write_tvab_text_file(int lines);

// Everything above back to its start value (for tests).
void reset_editor_state();
