/*
 * Two lookups from a Unicode character to a replacement, both giving 0 when there is none. The
 * ASCII one settles a few characters itself and sends the rest through the line-drawing one, so a
 * line or shade added to an existing case there gets its ASCII form too.
 */
#include "common/line_drawing.h"

char line_drawing_substitute(char32_t u) {
  switch (u) {
    case U'─': case U'═': return 'q';
    case U'│': case U'║': return 'x';
    case U'┌': case U'╒': case U'╓': case U'╔': return 'l';
    case U'┐': case U'╕': case U'╖': case U'╗': return 'k';
    case U'└': case U'╘': case U'╙': case U'╚': return 'm';
    case U'┘': case U'╛': case U'╜': case U'╝': return 'j';
    case U'├': case U'╞': case U'╟': case U'╠': return 't';
    case U'┤': case U'╡': case U'╢': case U'╣': return 'u';
    case U'┬': case U'╤': case U'╥': case U'╦': return 'w';
    case U'┴': case U'╧': case U'╨': case U'╩': return 'v';
    case U'┼': case U'╪': case U'╫': case U'╬': return 'n';
    case U'░': case U'▒': case U'▓': return 'a';
    case U'█': case U'▄': case U'▀': case U'▌': case U'▐': case U'■': return '0';
    case U'↑': case U'▲': return '-';
    case U'↓': case U'▼': return '.';
    case U'←': case U'◄': return ',';
    case U'→': case U'►': return '+';
    case U'∙': case U'•': return '~';
    case U'≤': return 'y';
    case U'≥': return 'z';
    case U'π': return '{';
    case U'°': return 'f';
    case U'±': return 'g';
    default: return 0;
  }
}

char line_drawing_ascii(char32_t u) {
  // These go first because the shared table loses what is needed here: U'■' and U'█' both become
  // '0' there, and its arrow results have no case below.
  switch (u) {
    case U'■': return '*';
    case U'↑': case U'▲': return '^';
    case U'↓': case U'▼': return 'v';
    case U'←': case U'◄': return '<';
    case U'→': case U'►': return '>';
    case U'█': case U'▄': case U'▀': case U'▌': case U'▐': return '#';
  }
  // U'╔' gives 'l' and so '+'; 'y' for U'≤' has no case and ends as 0.
  switch (line_drawing_substitute(u)) {
    case 'q': return '-';
    case 'x': return '|';
    case 'l': case 'k': case 'm': case 'j': case 't': case 'u': case 'w': case 'v': case 'n': return '+';
    case 'a': return ':';
    case '~': return 'o';
    default: return 0;
  }
}
