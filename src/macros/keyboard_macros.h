// Keyboard macros: key files recorded by the key reader, kept as NAME.MAC,
// played back, put on Shift+F1 .. Shift+F9 ("MAKROS.DAT"), and timed
// message boxes inside them.
#pragma once

#include <array>
#include <string>

// Shift+F10: the macro menu. 0, or -1 when it was cancelled.
int macro_hotkey();
int start_recording_macro();
int save_macro();
int play_macro();
// The names of the Shift+F1 .. Shift+F9 macros in a dialog, written to "MAKROS.DAT".
int get_makro_filenames();
// Shift+F1 .. Shift+F9 (the key value): plays the macro put on the key.
int play_keyboard_macro(int key);
// The ten lines of "MAKROS.DAT" (missing lines empty); -1 when there is no such file.
int read_makro_filenames(std::array<std::string, 10>& names);
// Ctrl+F5 while recording: a message box written into the recording.
int get_macro_message_box_data();
// A key-file line "F<file>@<ms>": the box shown for the time it names.
int makro_message_box(const std::string& line);
int show_makro_message_box(const std::string& file, int time);
// The name of a key without a character, as a key file carries it.
std::string put_key_description(int key);
// Whether a file can be played: lines of a key value or a message box, no
// bytes that no text has, no line longer than a key line can be.
bool key_file_is_playable(const std::string& name);
