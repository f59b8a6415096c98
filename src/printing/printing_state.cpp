// Everything printing keeps while a program runs, defined in one place so
// that tests can put it back at once.
#include "printing/printing_state.h"

PrintingState printing_state;

void reset_printing_state() { printing_state = {}; }
