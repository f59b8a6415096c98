// The backend for a real terminal, on ncursesw: cells as Unicode glyphs in
// 16 colours with blink, keys and mouse decoded from the raw input bytes.
#pragma once

#include <cstdio>

#include "platform/platform.h"

extern const Backend terminal_backend;

// Opens the terminal backend on other streams and a given terminal type
// (the flush benchmark counts what would be sent). Returns false when the
// terminal type is unknown.
bool terminal_open_on(FILE* out, FILE* in, const char* term);
