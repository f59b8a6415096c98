// What the menus and dialogs ask of the floors above them, and the one call
// between two dialogs that would otherwise call each other. Start-up sets
// every entry (install_hooks in frame/); an unset entry does nothing.
#pragma once

#include <string>

struct DialogsHooks {
  // The password of a flagged menu option: 0 go on, -1 refused (an unset
  // hook refuses every flagged option).
  int (*ask_protect_password)(int message) = nullptr;
  // Runs the form editor on the form named on the command line.
  int (*open_form_editor)(int mode) = nullptr;
  // Puts the form editor's window back after the calculator covered it.
  void (*redraw_form_window)(int attr1, int attr2, int x1, int y1, int x2, int y2) = nullptr;
  // Edits one entry of a selection list in the field editor (Ctrl+E). The
  // field editor opens selection lists itself (history, clipboard), so the
  // list reaches it through here.
  int (*edit_list_entry)(int row, int column, int attr, std::string& line) = nullptr;
  // The calculator keys of the field editor ask for their operand in a
  // prompt window, which is itself a field: -1.0 when left with Esc.
  double (*calculator_operand)(int column, int line, int message) = nullptr;
};
extern DialogsHooks dialogs_hooks;
