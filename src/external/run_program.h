// Child programs: the command-interpreter shell, the text viewer, and the
// one start routine every child goes through (the external editor too).
// DOS program names of the installation are mapped onto host programs;
// arguments always travel as an argument vector, never as a command line.
#pragma once

#include <string>
#include <vector>

#include "external/external_state.h"

// Not 0: the shell and the external editor run with the marker file
// "ACTIVE.TMP" present and the working directory put back afterwards.
inline int& maximum_swap = external_state.maximum_swap;
// Where the original could swap itself out (1 EMS, 2 XMS, 4 file); kept for
// the defaults file, there is nothing to swap here.
inline int& swap_method = external_state.swap_method;

// Shell, menu 0 option 1: 0 when it ran and ended with 0, else -1 after error 5.
int dos();
// Shows a file in the text viewer: 0 after it ran, -2 when the file is
// missing, -1 (after error 5) when the viewer could not be started.
int more(const std::string& file);

// The marker file that tells a shell of the system is active.
void create_voq_active_tempfile();
void remove_voq_active_tempfile();

// The host program that a name of the installation stands for ("C:COMMAND.COM",
// "BROWSE.COM", "EDIT.COM", "/bin/bash", "bash"): the host-path mapping, then
// the PATH for a bare name; the path to start, or "" when it names nothing
// executable on this system.
std::string host_program(const std::string& name);
// command_interpreter, else $SHELL, else /bin/sh.
std::string shell_program();
// "BROWSE.COM", else $PAGER, else less, else more.
std::string viewer_program();
// editor_name, else $VISUAL, else $EDITOR, else vi.
std::string external_editor_program();

// Starts argv[0] with argv, waits for it and takes the terminal back; the
// next flush sends the whole screen. The exit code (128 + signal after a
// signal), or -1 when it could not be started.
int start_program(const std::vector<std::string>& argv);
// start_program for the shell and the external editor: with maximum_swap
// set, the marker file exists while the child runs and the working
// directory is restored before it is removed.
int start_swapped_program(const std::vector<std::string>& argv);

// The settings above and the disk-error record back to their start values.
void reset_external_state();
