/*
 * Delivers keys to the program, from the keyboard or from a key file being played, and writes them
 * to such a file while recording. getkey_new is the centre: during playback it takes its keys from
 * get_next_key, otherwise it reads one, hands macro and recording keys to the screen hooks and
 * calls save_key. open_key_file sets the shared keyfile for either direction; when the entries run
 * out, get_next_key closes it and ends playback, which brings the mouse back. Hooks that are not
 * set are skipped.
 */
#include "screen/keyboard.h"

#include <cstdlib>

#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "platform/platform.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/diagnostics.h"
#include "settings/settings.h"
#include "texts/messages.h"


namespace {

bool& key_file_at_end = screen_state.key_file_at_end;

int recording_marker_attr() { return color_on ? 0x74 : 0x70; }

std::string key_name(int key) {
  if (screen_hooks.describe_key) return screen_hooks.describe_key(key);
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", key);
  return buf;
}

// The recording and playback mark goes with the keys it stands for.
void erase_key_mark() {
  const int saved_x = wherex(), saved_y = wherey();
  put_string_to_video_buffer("     ", recording_marker_attr(), 74, 0, color_card, 6);
  gotoxy(saved_x, saved_y);
}

}  // namespace

int getkey() { return getkey_new(); }

int getkey_new() {
  if (key_play && !macro_breaked) {
    // Keys typed during playback steer it; Esc ends it.
    bool esc = false;
    while (key_waiting()) {
      const KeyPress k = read_key();
      if (k.ch == key_esc) {
        esc = true;
        end_key_playback();
        break;
      }
      // The pause before a played key shrinks just while it is above 100 ms: from 200 one '+'
      // gives 100 and a second changes nothing. Keys other than '+', '-' and Esc are swallowed
      // here.
      if (k.ch == '+' && slow_factor > 100) slow_factor -= 100;
      else if (k.ch == '-') slow_factor += 100;
    }
    // After Esc control falls through to the loop below, so the caller gets a real key instead of
    // a played one.
    if (!esc) {
      delay_ms(slow_factor);
      return get_next_key();
    }
  }

  for (;;) {
    const KeyPress k = read_key();
    const int full = (k.scan << 8) | k.ch;
    const int value = pc_key_value(k, no_ziff_keys == 0);
    const bool keypad_operator =
        full == key_kp_slash || full == key_kp_star || full == key_kp_minus || full == key_kp_plus;

    if (k.ch == 0 && value >= key_shift_f1 && value <= key_shift_f9) {
      if (screen_hooks.play_macro_key) screen_hooks.play_macro_key(value);
      // 0 tells the caller that the key was used up here and there is nothing to act on.
      return 0;
    }
    if (k.ch == 0 && value == key_shift_f10) {
      if (screen_hooks.open_macro_menu) screen_hooks.open_macro_menu();
      return 0;
    }
    if (k.ch == 0 && value == key_ctrl_f5) {
      if (screen_hooks.record_message_box) screen_hooks.record_message_box();
      return 0;
    }

    const bool recording = key_record && !macro_breaked && !secret;
    if (k.ch != 0 || (keypad_operator && no_ziff_keys == 0)) {
      if (recording) save_key(value);
      if (value == 222) {
        if (screen_hooks.start_game) screen_hooks.start_game();
        // The game key itself is not passed on; the caller gets the key typed after it.
        return getkey_new();
      }
      return value;
    }
    // A key without a character; recorded unshifted so that playback
    // reproduces the plain arrow.
    if (recording) save_key(k.scan << 8);
    return value;
  }
}

// An entry is the key code, a semicolon and a readable form, so 65 is written as "65;A". Playback
// uses the number alone. The flush after each entry hands it to the system at once, so keys
// recorded so far do not wait in the buffer.
void save_key(int key) {
  if (!keyfile || key == key_alt_f10) return;
  std::string line = std::to_string(key) + ";";
  if (key >= 32 && key <= 254) line += static_cast<char>(key);
  else line += key_name(key);
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), keyfile);
  std::fflush(keyfile);
}

int get_next_key() {
  if (!keyfile || key_file_at_end) {
    end_key_playback();
    return 0;
  }
  std::string entry;
  // The end of the file and an empty entry both finish the playback; the flag and the null pointer
  // keep later calls from reading the closed file.
  if (read_config_file_entry(keyfile, entry) != 1 || entry.empty()) {
    file_close(keyfile, 0);
    keyfile = nullptr;
    key_file_at_end = true;
    end_key_playback();
    return 0;
  }
  // An entry starting with F is a message to show rather than a key, hence the 0.
  if (entry[0] == 'F' || entry[0] == 'f') {
    if (screen_hooks.play_message_box) screen_hooks.play_message_box(entry);
    return 0;
  }
  return std::atoi(entry.c_str());
}

int open_key_file(int mode) {
  key_file_at_end = false;
  if (mode == 0) {
    keyfile = file_open(key_filename, "wb", 0);
  } else {
    keyfile = existfile(key_filename) ? file_open(key_filename, "r", 0) : nullptr;
    if (!keyfile) {
      if (screen_hooks.report_error) screen_hooks.report_error(291, -1);
      return -1;
    }
  }
  if (keyfile && (key_record || key_play))
    put_string_to_video_buffer(get_message(378).substr(0, 5), recording_marker_attr(), 74, 0, color_card, 6);
  return 0;
}

void begin_key_playback() {
  key_play = 1;
  // Saved just once: a second start during playback would otherwise store the 0 set below and
  // leave the mouse off for good.
  if (mouse_before_playback < 0) mouse_before_playback = mouse_exist;
  mouse_exist = 0;
}

void end_key_playback() {
  if (key_play && !key_record) erase_key_mark();
  key_play = 0;
  if (mouse_before_playback >= 0) mouse_exist = mouse_before_playback;
  // Back to -1, so that another call does not restore an old mouse setting.
  mouse_before_playback = -1;
}

void close_key_file() {
  if (keyfile) {
    file_close(keyfile, 0);
    keyfile = nullptr;
  }
  erase_key_mark();
}

void leave_program() {
  if (screen_hooks.close_open_data_file) screen_hooks.close_open_data_file();
  if (key_record || key_play) close_key_file();
  give_screen_back_and_exit(0);
}

// Returns 2 for Enter and Esc, which the caller may take as the end, and 0 for the rest. With
// `keep` 0 the menu bar is shown and the screen cleared before the key is looked at.
int hot_key(int key, int keep) {
  if (!keep) {
    if (screen_hooks.show_menu_bar) screen_hooks.show_menu_bar();
    clear_screen(1);
  }
  if (key == key_enter || key == key_esc) return 2;
  if (key == key_alt_x) {
    if (screen_hooks.ask_leave && screen_hooks.ask_leave() == 1) leave_program();
  } else if (key == key_alt_b) {
    show_release_date();
  } else if (key == key_alt_m) {
    if (screen_hooks.show_system_info) screen_hooks.show_system_info();
  }
  return 0;
}

void beep_if_allowed() {
  if (make_bell) bell(1);
}

void show_release_date() {
  const int saved_x = wherex(), saved_y = wherey();
  // Without a saved background the box could not be removed again, so nothing is drawn.
  if (save_window(20, 12, 40, 15) != 0) return;
  headline_window(20, 12, 38, 14, 0x70, "Release-Datum", 0);
  put_string_to_video_buffer(release_date, 0x70, 26, 13, color_card, 20);
  getkey();
  rsto_window(20, 12, 40, 15);
  gotoxy(saved_x, saved_y);
}
