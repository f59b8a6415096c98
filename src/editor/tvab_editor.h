// The built-in full-screen text editor: a framed, zoomable, movable and
// resizable window over the text of text_store.h.
#pragma once

#include <string>

// Results of tvab_editor.
constexpr int tvab_saved = 0x8300;  // F2: the caller saves the text
constexpr int tvab_left = -1;       // Esc, confirmed: nothing saved
constexpr int tvab_closed = 27;     // the window menu's close entry

// Edits tvab_text_field in the window with corners (x1, y1), (x2, y2) in
// console coordinates from 1 (the frame runs to x2 + 1, y2 + 1). language
// 1 shows the German mode letters; help is the topic of F1; title goes on
// the top frame line. Gives the screen back as it was and leaves the length
// of the text in tvab_lines.
int tvab_editor(int x1, int y1, int x2, int y2, int unused, int language, int help, const std::string& title);
