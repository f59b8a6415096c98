// Sending a print file to a parallel printer: the character conversion of
// the installed printer, the port menu, the readiness check, the progress
// bar, Esc to stop; and the question whether to show or print.
#pragma once

#include <string>

#include "printing/printer_definitions.h"


// Asks 442 with the answers 441 (print, show, cancel): printing gives the
// result of print_file (0 printed, -1 not printed); showing runs the viewer
// on a readable copy and asks again; cancel gives -1.
int ask_for_show_or_print(const std::string& file, int help);

// Prints a file: port 0 (or less) asks for the port, 1..3 is LPT1..LPT3.
// 0 when every byte reached the printer; -1 when nothing was printed, the
// user stopped it, or the printer or port failed (after error 28). A text
// port, and a printer whose driver speaks plain text, get no reset codes; a
// text port gets the readable copy the viewer shows; a
// PDF port (file or spool command) the job rendered by the virtual printer.
int print_file(const std::string& file, int form_feed, int reset, int port, int progress);
int print_file_2(const std::string& file, int form_feed, int reset, int port, int progress);

// Pop-up menu 9: 0..2 for LPT1..LPT3, -1 when cancelled.
int set_printer_port();

// The progress bar between the 1-based columns x1 and x2 on the 1-based line
// y, at percent p, with its label (message 85) when `label` is set. A count
// above 50 only lets the bar grow, one cell at a time. 0, or -1 for a
// percentage outside 0..100 or a bar that would pass 40 cells.
int bar_graph(int x1, int x2, int y, int p, int label, int bar_attr, int label_attr, int edge_attr, int count);

// What the viewer shows of a print file: the printer's code strings (the
// margin code with its width byte) and every control byte but line feed,
// form feed and tab removed, CR LF as LF, CP437 as UTF-8.
std::string readable_print_text(const std::string& content, const printer_code_table& codes);
