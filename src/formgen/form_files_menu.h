// Creating and deleting forms from the main menu.
#pragma once

// 0 when a new form name has been settled in use_which_formgen_file (the
// caller then starts the editor with open flag 0), -1 when cancelled.
int create_formgen_file();
// -1 after a deletion was attempted, 0 when the user cancelled.
int delete_formgen_file();
