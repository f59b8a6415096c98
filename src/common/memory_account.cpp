/*
 * Counts bytes against a fixed pool without allocating any; a release stops the count at zero.
 */
#include "common/memory_account.h"

bool memory_reserve(long bytes) {
  if (bytes < 0 || bytes > memory_free()) return false;
  memory_held += bytes;
  return true;
}

void memory_release(long bytes) {
  memory_held -= bytes;
  if (memory_held < 0) memory_held = 0;
}

long memory_free() { return memory_pool - memory_held; }
