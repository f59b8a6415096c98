// The key reader of OLBRIX: key recording and playback, and
// the keys that work everywhere.
#pragma once

#include <cstdio>
#include <string>

#include "platform/keys.h"
#include "screen/screen_state.h"

inline int& key_record = screen_state.key_record;
inline int& key_play = screen_state.key_play;
// The mouse setting while a key file plays (-1: none plays from the middle of a run).
inline int& mouse_before_playback = screen_state.mouse_before_playback;
inline std::string& key_filename = screen_state.key_filename;
inline int& slow_factor = screen_state.slow_factor;
inline int& no_ziff_keys = screen_state.no_ziff_keys;
inline int& macro_breaked = screen_state.macro_breaked;
inline FILE*& keyfile = screen_state.keyfile;
// Set while a password is typed: such keys are never recorded.
inline int& secret = screen_state.secret;

int getkey();
int getkey_new();
void save_key(int key);
int get_next_key();
int open_key_file(int mode);
void close_key_file();
// Playback of the opened key file begins: the mouse is off while it runs
// (the dialogs would wait for a click instead of reading the played keys)
// and comes back when it ends, by the end of the file or by Esc.
void begin_key_playback();
void end_key_playback();
int hot_key(int key, int keep);
// A key refused: one beep, unless the bell is switched off.
void beep_if_allowed();
void show_release_date();
// The end through Alt+X: key file, cursor, screen, exit code 0.
[[noreturn]] void leave_program();
