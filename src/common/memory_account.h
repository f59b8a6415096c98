// The program's own account of the memory its reservation functions hold.
// The start-up memory checks and the leak check after every menu function
// work on this account, so a function that keeps memory shows up in the
// diagnostics file exactly as it would have on the original machine.
#pragma once

#include "common/common_state.h"

// The memory the program may spend, in bytes (a PC's conventional memory
// less the program itself).
constexpr long memory_pool = 560L * 1024L;

// Bytes held now.
inline long& memory_held = common_state.memory_held;

// Reserves `bytes` on the account; false (nothing reserved) when they are
// not free.
bool memory_reserve(long bytes);
void memory_release(long bytes);
// Bytes still free on the account.
long memory_free();
