// The key reader of OLBRIX: PC key values, key recording and playback, and
// the keys that work everywhere.
#pragma once

#include <cstdio>
#include <string>

#include "screen/screen_state.h"

// Key values used by name.
constexpr int key_enter = 0x0D, key_esc = 0x1B, key_backspace = 0x08, key_tab = 0x09;
constexpr int key_f1 = 0x3B00, key_f2 = 0x3C00, key_f3 = 0x3D00, key_f8 = 0x4200, key_f10 = 0x4400;
constexpr int key_shift_f1 = 0x5400, key_shift_f9 = 0x5C00, key_shift_f10 = 0x5D00;
constexpr int key_ctrl_f1 = 0x5E00, key_ctrl_f5 = 0x6200, key_alt_f10 = 0x7100;
constexpr int key_home = 0x4700, key_up = 0x4800, key_pgup = 0x4900, key_left = 0x4B00, key_right = 0x4D00,
              key_end = 0x4F00, key_down = 0x5000, key_pgdn = 0x5100, key_ins = 0x5200, key_del = 0x5300;
constexpr int key_shift_tab = 0x0F00;
constexpr int key_alt_x = 0x2D00, key_alt_b = 0x3000, key_alt_m = 0x3200;
constexpr int key_kp_slash = 0x352F, key_kp_star = 0x372A, key_kp_minus = 0x4A2D, key_kp_plus = 0x4E2B;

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
void show_release_date();
// The end through Alt+X: key file, cursor, screen, exit code 0.
[[noreturn]] void leave_program();
