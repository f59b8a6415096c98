// The shared helpers' state and hooks, defined in one place so that tests
// can put the state back at once.
#include "common/common_state.h"

#include "common/common_hooks.h"

CommonState common_state;

CommonHooks common_hooks;

void reset_common_state() { common_state = {}; }
