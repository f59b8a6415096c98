// Scrolling selection lists, the small picker and the key-help lines.
#pragma once

#include <string>
#include <vector>

#include "dialogs/dialogs_state.h"

inline int& menue_line = dialogs_state.menue_line;
// The index of the entry chosen last in the list engine (-1: none).
inline int& last_list_index = dialogs_state.last_list_index;

// The list engine. `entries` are the lines shown (39 characters each at
// most); `editable` (mode 7) are the full lines that Ctrl+E edits in place.
int select_universal_entry2(int x, int y, int width, std::vector<std::string>& entries, int count, int list_attr,
                            int frame_attr, std::string& result, const std::string& label, int mode, int headline,
                            int flag, std::vector<std::string>* editable = nullptr);
int select_universal_entry3(int x, int y, int width, std::vector<std::string>& entries, int count, int list_attr,
                            int frame_attr, std::string& result, const std::string& label, int mode,
                            const std::string& headline, int flag, const std::string& header);
// Picks one of last + 1 lines: 1-based number, or -1.
int select_mask_entry(int last, int width, int headline, const std::vector<std::string>& lines);
void show_menue_line(int row, int first, int second, int third);
