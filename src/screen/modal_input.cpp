/*
 * Waits for one key or click and turns it into a ModalEvent. modal_input_step asks go_with_mouse
 * first and judges a code of 0 or more by the rules in ModalInput; after a negative code, or
 * without a mouse, getkey reads the key.
 */
#include "screen/modal_input.h"

#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "settings/settings.h"

namespace {

ModalEvent click_event(int code) {
  ModalEvent e;
  e.kind = ModalEventKind::click;
  e.code = code;
  e.line = mouse_code_line(code);
  e.column = mouse_code_column(code);
  e.buttons = mouse_code_buttons(code);
  return e;
}

}  // namespace

ModalEvent modal_input_step(const ModalInput& how) {
  if (mouse_exist && !(how.key_first && key_waiting())) {
    const int code = go_with_mouse(how.mouse_mode, std::span<const MouseSpan>(how.drags));
    if (code >= 0) {
      ModalEvent e = click_event(code);
      const int base = check_mouse_base_line_click(code) & 0xFFFF;
      // Tested before the right button, so here a right click on a key field still gives the key.
      // With `handled` the right button is looked at first and cancels.
      if (how.base_line == BaseLineClicks::as_keys && base) {
        e.kind = ModalEventKind::key;
        e.key = base;
        return e;
      }
      if (how.right_cancels && e.buttons == 2) {
        e.kind = ModalEventKind::cancel;
        return e;
      }
      if (how.base_line == BaseLineClicks::handled && base) {
        if (base == key_esc) {
          e.kind = ModalEventKind::cancel;
        } else if (base == key_alt_x && how.alt_x_hot_key) {
          hot_key(key_alt_x, 1);
          e.kind = ModalEventKind::handled;
        } else if (base == key_f1 || (base == key_ctrl_f1 && how.ctrl_f1_help)) {
          if (how.help) how.help();
          e.kind = ModalEventKind::handled;
        }
      }
      return e;
    }
  }
  ModalEvent e;
  e.key = getkey();
  return e;
}

int wait_for_keypress_or_mouse_butto() {
  const ModalEvent e = modal_input_step({});
  // The default ModalInput lets the right button cancel, which is how a right click becomes -1.
  if (e.kind == ModalEventKind::cancel) return -1;
  return e.kind == ModalEventKind::click ? 0 : e.key;
}
