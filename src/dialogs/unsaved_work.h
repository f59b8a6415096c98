// Work an editor holds that is not in its file yet. An editor registers it
// for as long as it runs, so that Alt+X, read far below the editors, can
// offer to save it before the program ends.
#pragma once

#include <functional>

struct UnsavedWork {
  std::function<bool()> changed;  // whether the file would differ from the work
  std::function<int()> save;      // 0 when written; otherwise the error was shown
};

// Registers the work for the lifetime of the object; editors opened from
// another editor (the test data from the form editor) nest.
class UnsavedWorkScope {
 public:
  explicit UnsavedWorkScope(UnsavedWork work);
  ~UnsavedWorkScope();
  UnsavedWorkScope(const UnsavedWorkScope&) = delete;
  UnsavedWorkScope& operator=(const UnsavedWorkScope&) = delete;
};

// Alt+X's question; 1 means leave. Changed work is offered for saving first,
// the innermost editor first, with "Ja" (save) chosen: Esc stays, and so does
// a save that fails (its error shown). Once a save question was answered the
// program ends without asking again; with nothing changed the question is
// "Programm wirklich beenden ?" as before.
int ask_leave_keeping_work();
