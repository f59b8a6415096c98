#include "formgen/form_files_menu.h"

#include <unistd.h>

#include <cstddef>
#include <string>

#include "alerts/alerts.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "dialogs/file_select.h"
#include "dialogs/pulldown.h"
#include "dialogs/question_box.h"
#include "printing/form_files.h"
#include "screen/text_screen.h"

namespace {

// use_which_formgen_file holds 39 characters.
constexpr std::size_t longest_form_name = 39;

std::string form_pattern() { return std::string(formgen_directory) + "*" + ".FGN"; }

// unlink, not remove: a directory chosen by name is not taken away with it.
bool delete_file(const std::string& name) { return ::unlink(host_path(name).c_str()) == 0; }

}  // namespace

int create_formgen_file() {
  std::string name = form_pattern();
  for (;;) {
    if (select_file(name, 154, 292, file_function_color, -1) == -1) return -1;
    // A name the buffer cannot hold is refused rather than cut to another one.
    if (!has_form_extension(name) || name.size() > longest_form_name) {
      critical_error(219, -1);
      continue;
    }
    // The file the editor will write on F2, so that no form is replaced unasked.
    const std::string file = form_file_name(name);
    if (existfile(file)) {
      if (ask_really2(760, 260, 0, -1) != 1) continue;
      // The old form goes now: the editor only writes the new one on F2.
      if (!delete_file(file)) {
        show_dos_error();
        continue;
      }
    }
    use_which_formgen_file = name;
    return 0;
  }
}

int delete_formgen_file() {
  std::string name = form_pattern();
  if (select_file(name, 148, 292, file_function_color, 2) == -1) return 0;
  if (ask_really2(335, 260, 0, -1) != 1) return 0;
  if (!delete_file(form_file_name(name))) show_dos_error();
  return -1;
}
