// The state the form generator keeps between calls.
#pragma once

// The editor's offsets, selection and colours and the last deleted line back
// to their start values.
void reset_formgen_state();
