// The state the menus and dialogs keep between calls.
#pragma once

// The menus, the field editor's settings, the lists, the clipboard and the
// address mask's field table back to their start values.
void reset_dialogs_state();
