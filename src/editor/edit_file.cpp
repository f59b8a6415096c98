/*
 * Edits a text file in the built-in editor when that is switched on and can load it, otherwise in
 * an external program. edit_inside reserves the shared text, loads the file, runs the editor and
 * frees the text again; its false result is what sends edit_file on to the external program.
 */
#include "editor/edit_file.h"

#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "common/host_path.h"
#include "dialogs/file_select.h"
#include "dialogs/unsaved_work.h"
#include "editor/text_store.h"
#include "editor/tvab_editor.h"
#include "external/run_program.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"

namespace {

constexpr int start_error = 5;
constexpr int editor_help = 7000;

// The text in the built-in editor until it is saved or left; false when
// the file does not fit the built-in editor (the reason was shown).
bool edit_inside(const std::string& name) {
  if (init_tvab_text_field() != 0) return false;
  clear_tvab_text_field();
  if (read_tvab_edit_text(name, 0) != 0) {
    free_tvab_text_field();
    return false;
  }
  {
    // The copy is taken after loading, so changed compares with the file's own text. The inner
    // block ends work before the text is freed, which changed would otherwise see as an edit.
    const std::vector<std::string> text_as_read = tvab_text_field;
    const UnsavedWorkScope work({.changed = [&] { return tvab_text_field != text_as_read; },
                                 .save = [&] {
                                   // tvab_lines is set when the editor returns, so a save during
                                   // editing has to count the lines itself first.
                                   tvab_lines = tvab_text_length();
                                   return write_tvab_edit_text(name);
                                 }});
    while (tvab_editor(2, 3, 77, 18, 0, 1, editor_help, name) == tvab_saved) {
      if (write_tvab_edit_text(name) == 0) break;
    }
  }
  free_tvab_text_field();
  return true;
}

}  // namespace

int edit_file(int mode, int headline, const std::string& given, int /*unused*/) {
  std::string name = given.empty() ? textfile_path + "*.TXT" : given;
  if (mode == 0 || mode == 1) {
    int r;
    do {
      r = select_file(name, headline, 143, file_function_color, -1);
    } while (r == -2);
    if (r == -1) return -1;
    // A typed text without a folder lies in the working directory.
    name = typed_file_name(name, "");
  }
  if (use_internal_editor && edit_inside(name)) return 0;

  curson();
  const std::vector<std::string> argv = {external_editor_program(), name};
  const int code = maximum_swap ? start_swapped_program(argv) : start_program(argv);
  if (code != 0) {
    critical_error(start_error, -1);
    clear_screen(1);
    return -1;
  }
  return 0;
}

int edit_test_data() {
  use_internal_editor = 1;
  return edit_file(0, 305, "FGPRTEST.DAT", 0);
}
