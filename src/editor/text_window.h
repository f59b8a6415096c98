// The built-in editor's window: frame, bottom menu line, window marks,
// scroll bars, title, mode letters, and the visible part of the text.
// Corners are console coordinates counted from 1: the frame runs from
// column x1 to x2 + 1 and line y1 to y2 + 1, the text from column x1 + 1,
// line y1 + 1, in x2 - x1 columns and y2 - y1 lines.
#pragma once

#include <string>

struct TextWindowLook {
  int text, frame, prefix, title, bars;
};

// The attributes for the current colour settings.
TextWindowLook text_window_look();

int recover_text_window(int x1, int y1, int x2, int y2, const TextWindowLook& look, int zoomed, int word_wrap,
                        int overwrite, int language, const std::string& title);
// Clears the text area and shows the lines from `top` on, each from the
// column `offset` on.
int recover_text_screen(int x1, int y1, int rows, int top, int width, int offset, int attr);

// The mode letter ("E"/"Ü" with the German language flag, "I"/"O"
// without) and the word-wrap mark on the top frame line.
void show_text_modes(int x1, int y1, int x2, const TextWindowLook& look, int word_wrap, int overwrite, int language);
// The cursor position (line:column, from 1) on the top frame line.
void show_text_position(int x1, int y1, const TextWindowLook& look, int line, int column);
