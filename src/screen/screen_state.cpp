// The screen floor's state and its hooks, defined in one place so that tests
// can put the state back at once.
#include "screen/screen_state.h"

#include "screen/screen_hooks.h"
#include "screen/text_screen.h"

ScreenState screen_state;

ScreenHooks screen_hooks;

void reset_screen_state() { screen_state = {}; }
