// The external-programs subsystem's state, defined in one place so that tests
// can put it back at once.
#include "external/external_state.h"

#include "external/run_program.h"

ExternalState external_state;

void reset_external_state() { external_state = {}; }
