// The text of the built-in editor and its settings (reset_editor_state, which
// also gives the text's memory back, is in text_store.cpp).
#include "editor/text_store.h"

std::vector<std::string> tvab_text_field;
int tvab_lines = 0;
int use_internal_editor = 1;
std::string textfile_path;
int tabsize = 8;
