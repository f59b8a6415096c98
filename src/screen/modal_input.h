// One turn of a modal dialog: wait for a key or a click and say what
// it means for the dialog, so that each dialog only switches on the meaning.
#pragma once

#include <functional>
#include <vector>

#include "screen/mouse.h"

enum class ModalEventKind {
  key,      // `key` was typed (or stands for a bottom-line click, see below)
  click,    // a click at `line`, `column` with `buttons` (`code` in full)
  cancel,   // the right button, or the Esc field of the bottom line
  handled,  // help was shown or Alt+X answered: go round again
};

struct ModalEvent {
  ModalEventKind kind = ModalEventKind::key;
  int key = 0;
  int code = -1;
  int line = -1, column = -1, buttons = 0;
};

// What a click on the bottom line's key fields means.
enum class BaseLineClicks {
  plain,    // a click like any other
  as_keys,  // the key of the field, before the right button is looked at
  handled,  // Esc cancels, F1 (and Ctrl+F1) call `help`, Alt+X asks to leave
};

struct ModalInput {
  int mouse_mode = 0;             // go_with_mouse's mode
  std::vector<MouseSpan> drags = {};  // cells reported while the button is held
  bool right_cancels = true;
  BaseLineClicks base_line = BaseLineClicks::plain;
  // With BaseLineClicks::handled:
  bool ctrl_f1_help = true;
  bool alt_x_hot_key = true;
  std::function<void()> help = {};
  // A key already waiting is read without showing the pointer (the editors).
  bool key_first = false;
};

// Without a mouse, or when a key is waiting, the key is read (getkey, so
// that recording and the keys that work everywhere keep working).
ModalEvent modal_input_step(const ModalInput& how);

// Waits for a key or (with a mouse) a click: the key, or 0 for a left and
// -1 for a right click.
int wait_for_keypress_or_mouse_butto();
