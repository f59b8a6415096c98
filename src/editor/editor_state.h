// The text of the built-in editor and its settings, with their start values.
// text_store.h refers to the members by their usual names;
// reset_editor_state() gives the text's memory back and puts all of it back
// at once.
#pragma once

#include <string>
#include <vector>

struct EditorState {
  std::vector<std::string> tvab_text_field;
  // Whether the text holds its memory on the account.
  bool tvab_text_reserved = false;
  int tvab_lines = 0;
  int use_internal_editor = 1;
  std::string textfile_path;
  int tabsize = 8;
};
extern EditorState editor_state;
