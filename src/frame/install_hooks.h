// Points every hook table of the lower floors at the routines above them.
#pragma once

// Called once at start-up, before anything is shown; tests call it too.
void install_hooks();
