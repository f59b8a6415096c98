// What the frame keeps while the program runs, in one place so that tests can
// put it back at once.
#include "frame/frame_state.h"

#include "frame/startup.h"

FrameState frame_state;

void reset_frame_state() { frame_state = {}; }
