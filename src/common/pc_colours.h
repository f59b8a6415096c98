// The eight PC colours in the order of ANSI terminals: the PC has blue at 1
// and red at 4, a terminal the other way round.
#pragma once

constexpr int pc_to_ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
