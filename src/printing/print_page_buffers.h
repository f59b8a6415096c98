// The print engine's three line buffers and the memory they are reserved in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "printing/printing_state.h"

constexpr std::size_t engine_line_length = 134;

// The three line buffers (1 the form as designed, 2 the output form, 3 the
// footer while the positions are added), sized while reserved.
inline std::vector<std::string>& org_formular = printing_state.org_formular;
inline std::vector<std::string>& formular = printing_state.formular;
inline std::vector<std::string>& tmp_lines = printing_state.tmp_lines;
// Bytes the buffers hold on the memory account while reserved.
inline long& form_memory_held = printing_state.form_memory_held;

// Reserves the buffers for pages of `lines` lines (80, 240 and 80 lines for
// 72). 0, or -1 after error 211 when memory is short.
int reserve_form_memory(int lines);
void release_form_memory();
// Writes a line (cut to 134 characters) into buffer 1, 2 or 3; lines outside
// the buffer are not written. 0, or -1 for a line outside.
int put_formgen_line(const std::string& text, int line, int buffer);
// A copy of the line; empty for a line outside the buffer.
std::string get_formgen_line(int line, int buffer);
