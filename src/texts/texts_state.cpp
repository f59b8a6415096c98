// The texts' state and hooks, defined in one place so that tests can put the
// state back at once.
#include "texts/texts_state.h"

#include "texts/messages.h"
#include "texts/texts_hooks.h"

TextsState texts_state;

TextsHooks texts_hooks;

void reset_texts_state() { texts_state = {}; }
