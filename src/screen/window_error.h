// The report of a window that cannot be opened or a frame line that does not fit.
#pragma once

// Shows error 172 through the error box; a report made while the box itself
// fails to open is dropped, so a full stack does not report itself forever.
void show_window_error();
