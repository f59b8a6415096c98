#include "editor/text_store.h"

std::vector<std::string> tvab_text_field;
int tvab_lines = 0;
int use_internal_editor = 1;
std::string textfile_path;
int tabsize = 8;

void reset_editor_state() {
  free_tvab_text_field();
  tvab_lines = 0;
  use_internal_editor = 1;
  textfile_path.clear();
  tabsize = 8;
}
