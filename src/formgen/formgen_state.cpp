// The form generator's state, defined in one place so that tests can put it
// back at once.
#include "formgen/formgen_state.h"

FormgenState formgen_state;

void reset_formgen_state() { formgen_state = {}; }
