// Points every hook table of the lower floors at the routines above them.
#pragma once

// Called once at start-up, before anything is shown; tests call it too.
void install_hooks();

// Every subsystem's state back to its start value and the hooks installed:
// the program as it stands before its start-up (tests and fuzz runs).
void reset_all_state();
