// The error box with its texts from the error file, and the bottom-line alerts.
#pragma once

#include <string>
#include <vector>

#include "alerts/alerts_state.h"

inline int& message_wait = alerts_state.message_wait;    // display time of short alerts, tenths of a second
inline int& message_wait2 = alerts_state.message_wait2;  // length of the timed error box, tenths of a second
inline int& vga_mono = alerts_state.vga_mono;

int critical_error(int number, int help);
// The same box with lines of its own below the error's text (CP437, cut to
// the box), such as what a failed print command said.
int critical_error_detail(int number, int help, const std::vector<std::string>& detail);
// Builds the index of the error file anew and puts it in place whole; the
// error box does so itself when the index is missing or does not fit the
// error file. 0, or -1 when the error file is missing.
int create_error_file_index();
int alertbox(int number, int bells, int row, int wait, int style, int cursor);
int alertbox2(const std::string& text, int bells, int row, int wait, int style);
int show_dos_error();

// The display lines of an error text as the box shows them (the entry cut at
// "§§", split at '@', the title rule applied); `title` tells whether the
// first line is a title. Exposed for tests.
std::vector<std::string> error_display_lines(const std::string& entry, bool& title);

// The display times and the help viewer back to their start values.
void reset_alerts_state();
