// Editing a text file: the built-in editor, or the external editor program
// for a file the built-in one cannot hold.
#pragma once

#include <string>

// mode 0 or 1: the name is confirmed in the file box first (headline
// number `headline`). 0 after editing; -1 when the file choice was
// cancelled or the external editor failed (error 5 shown). F2 writes the
// text back; when that fails the error is shown and the editor opens again
// with the text, so nothing typed is lost.
int edit_file(int mode, int headline, const std::string& name, int unused);

// OLBRIX's test data: "FGPRTEST.DAT" in the built-in editor.
int edit_test_data();
