// Moving and resizing a framed window with the keyboard or the mouse, over
// a copy of the whole screen as it was before the window was drawn.
#pragma once

#include <array>

#include "platform/platform.h"

using ScreenCopy = std::array<Cell, screen_columns * screen_lines>;

// The corners in console coordinates from 1, as the text editor keeps
// them: the frame runs from column x1 to x2 + 1 and line y1 to y2 + 1.
struct WindowCorners {
  int x1, y1, x2, y2;
};

// mode 1: the keyboard (arrows, Enter takes, Esc puts the window back),
// mode 0: the mouse (the window follows the pointer while the left button
// is held). 0 with the new corners, or -1 (Esc) with the old ones.
// move_window keeps the size inside columns 1 to 80 and lines 2 to 22;
// resize_window keeps the top left corner and draws the frame in
// frame_attr, filled, at every step.
// With the mouse, (grab_column, grab_line) is the cell where the button went
// down; the window keeps that cell under the pointer.
int move_window(int mode, WindowCorners& corners, const ScreenCopy& under, int grab_column = -1, int grab_line = -1);
int resize_window(int mode, WindowCorners& corners, const ScreenCopy& under, int frame_attr);
