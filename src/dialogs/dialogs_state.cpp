// Everything the menus and dialogs keep between calls, and their hooks,
// defined in one place so that tests can put the state back at once.
#include "dialogs/dialogs_state.h"

#include "dialogs/dialogs_hooks.h"

DialogsState dialogs_state;

DialogsHooks dialogs_hooks;

void reset_dialogs_state() { dialogs_state = {}; }
