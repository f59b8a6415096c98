// The text of the built-in editor and its settings (reset_editor_state, which
// also gives the text's memory back, is in text_store.cpp).
#include "editor/editor_state.h"

EditorState editor_state;
