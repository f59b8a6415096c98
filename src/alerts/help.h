// Help by number: the help-key dispatcher, the help viewer, menu help, the
// help index and the command-line help.
#pragma once

#include <string>
#include <vector>

#include "alerts/alerts_state.h"

// The help viewer program; searched like any program.
inline std::string& help_viewer = alerts_state.help_viewer;

int get_help_key(int key, int help);
int give_help2(int help);
int special_help(int menu, int option);
int show_help_index();
int select_help_entry(const std::vector<std::string>& titles);
// Prints the command-line help; on a terminal it waits for a key at each page end.
int show_help();
