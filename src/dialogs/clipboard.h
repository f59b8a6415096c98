// The clipboard: the last lines copied from fields and the editor, kept in
// "CLPBOARD.DAT" from one run to the next.
#pragma once

#include <string>
#include <vector>

#include "dialogs/dialogs_state.h"

inline std::vector<std::string>& clipboard_strings = dialogs_state.clipboard_strings;
inline int& clipboard_lines = dialogs_state.clipboard_lines;

int read_old_clipboard_strings();
int save_clipboard_strings();
int insert_string_in_clipboard(const std::string& text);
int restore_last_string_from_clipboa(std::string& buffer, int capacity);
int clipboard(std::string& buffer, int capacity);
int show_clipboard();
