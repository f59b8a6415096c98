/*
 * Keeps a stack of unsaved work and, before the program ends, walks it from the newest entry to
 * the oldest.
 */
#include "dialogs/unsaved_work.h"

#include <utility>

#include "dialogs/dialogs_state.h"
#include "dialogs/question_box.h"

namespace {

constexpr int save_before_leaving_question = 61, save_before_leaving_help = 207;

}  // namespace

UnsavedWorkScope::UnsavedWorkScope(UnsavedWork work) { dialogs_state.unsaved_work.push_back(std::move(work)); }

UnsavedWorkScope::~UnsavedWorkScope() {
  // Removes the last entry whichever it is, so scopes must end in reverse order of creation.
  if (!dialogs_state.unsaved_work.empty()) dialogs_state.unsaved_work.pop_back();
}

int ask_leave_keeping_work() {
  bool asked = false;
  // A copy, so that the loop does not depend on what a save does to the list.
  const auto work = dialogs_state.unsaved_work;
  for (auto it = work.rbegin(); it != work.rend(); ++it) {
    if (!it->changed || !it->changed()) continue;
    asked = true;
    const int answer = ask_really2(save_before_leaving_question, 260, 1, -1, save_before_leaving_help);
    if (answer == -1) return 0;
    // Answer 0 discards this work and goes on to the next.
    if (answer == 1 && it->save && it->save() != 0) return 0;
  }
  if (asked) return 1;
  return ask_exit();
}
