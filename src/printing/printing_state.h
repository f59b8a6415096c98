// The state the forms, the position texts and the print engine keep between
// calls.
#pragma once

// The form, its variables, the catalogue, the engine's line buffers, the
// position texts and the printer definition back to their start values,
// with every reservation flag cleared. Nothing is given back to the memory
// account; reset_common_state() starts that afresh.
void reset_printing_state();
