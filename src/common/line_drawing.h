// Boxes, shades and arrows on terminals whose character set has none of
// them (ISO-8859-1 and -15): the terminal's own line-drawing set stands in.
#pragma once

// The character of the terminal's alternate character set (the letters of
// terminfo's acsc: 'q' horizontal line, 'l' upper left corner, 'a' checker
// board, '0' block ...) that looks most like the Unicode character u, or 0
// when none does. Double lines become single ones; every shade the board.
char line_drawing_substitute(char32_t u);

// What stands for the Unicode character u in plain ASCII where neither the
// codeset nor the terminal's line-drawing set has it: '-' '|' '+' for lines,
// ':' for shades, '#' for blocks, '*' for the small square, "^ v < >" for
// arrows, 'o' for a bullet; 0 for any other character.
char line_drawing_ascii(char32_t u);
