/*
 * Runs a one-line input field on the text screen until a key or mouse click ends it. input()
 * builds a Field around the caller's string and loops: it waits for an event, offers the key to
 * editing_key, then ending_key, then other_key, and redraws. Edits go straight into the caller's
 * string, so Esc has to put the saved original back. The field number, mode and value type decide
 * which keys work and which characters are accepted. The cursor shape, x_offset and recursive_call
 * are shared with code outside the field.
 */
#include "dialogs/field_input.h"

#include <algorithm>
#include <cstdlib>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/number_format.h"
#include "common/string_helpers.h"
#include "dialogs/clipboard.h"
#include "dialogs/dialogs_hooks.h"
#include "dialogs/history.h"
#include "dialogs/question_box.h"
#include "platform/keys.h"
#include "screen/keyboard.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "settings/settings.h"


namespace {


// text refers to the caller's string, while original is the copy that Esc and Alt+R bring back.
// cursor is an index into text from 0 to its size, and view is the index of the first character
// shown.
struct Field {
  int row, column, attr, width, help, mode, capacity, number, type, confirm;
  std::string& text;
  std::string original;
  int cursor = 0, view = 0;
  bool overwrite = true, clear_first = true, calculator = false;
  int refused = 0;
  int published_view = 0;
};


int field_marker_attr(const Field& f) { return f.number >= 0 ? mask_color : f.attr; }

// Draws width + 1 cells; the extra one gives the cursor a place behind the last character. With
// width 10 and capacity 30, cells 0 to 9 show text, cell 10 stays blank, and the marker for a text
// longer than 10 stands in cell 11.
void draw_field(Field& f) {
  const int len = static_cast<int>(f.text.size());
  for (int k = 0; k <= f.width; ++k) {
    const int i = f.view + k;
    uint8_t ch = ' ';
    if (i < len) ch = secret ? '*' : static_cast<uint8_t>(f.text[i]);
    if (k == f.width && f.width < f.capacity) ch = ' ';
    put_screen_cell(f.row, f.column + k, ch, f.attr);
  }
  if (f.number == 3000) return;
  if (len > f.width && f.number != 998) put_screen_cell(f.row, f.column + f.width + 1, 0xAF, field_marker_attr(f));
  else if (f.number >= 0 && f.number <= 990 && f.width != f.capacity)
    put_screen_cell(f.row, f.column + f.width + 1, ' ', mask_color);
}

// gotoxy counts from 1 and put_screen_cell from 0, hence the + 1 on both coordinates.
void place_cursor(const Field& f) { gotoxy(f.column + (f.cursor - f.view) + 1, f.row + 1); }

// clear_first stays as it is, so in a field not yet edited the next typed character still replaces
// the text set here.
void set_text(Field& f, const std::string& t) {
  // Whatever comes in from outside never exceeds the field's capacity.
  f.text = t.substr(0, static_cast<size_t>(std::max(0, f.capacity)));
  f.cursor = f.view = 0;
}

// The filter of the typed value kinds: the character to store, or -1 when refused.
int filtered(int type, int key) {
  // Judges one character without looking at the rest of the text. Real and money values store a
  // comma for a typed point, and dates store a point for other separators, so 24/12 becomes 24.12.
  switch (type) {
    case type_integer:
      if ((key >= '0' && key <= '9') || key == '-' || key == '*' || key == '?') return key;
      return -1;
    case type_real:
    case type_money:
      if ((key >= '0' && key <= '9') || key == ',' || key == '-') return key;
      if (key == '.') return ',';
      return -1;
    case type_date:
      if ((key >= '0' && key <= '9') || key == '.') return key;
      if (key == ',' || key == '/' || key == ':') return '.';
      return -1;
    default:
      return key;
  }
}

// The first character typed into an untouched field replaces the old text. In insert mode a full
// field still takes a character if its last one is a blank, which is dropped to make room;
// otherwise it beeps and changes nothing. With width 10, the eleventh character typed at the end
// moves cursor to 11 and view to 1.
void store_char(Field& f, uint8_t ch) {
  if (f.clear_first) {
    f.text.clear();
    f.cursor = f.view = 0;
    f.clear_first = false;
  }
  const int len = static_cast<int>(f.text.size());
  if (f.cursor >= len) {
    if (len >= f.capacity) return beep_if_allowed();
    f.text.push_back(static_cast<char>(ch));
  } else if (f.overwrite) {
    f.text[f.cursor] = static_cast<char>(ch);
  } else if (len < f.capacity) {
    f.text.insert(f.text.begin() + f.cursor, static_cast<char>(ch));
  } else if (f.text.back() == ' ') {
    f.text.pop_back();
    f.text.insert(f.text.begin() + f.cursor, static_cast<char>(ch));
  } else {
    return beep_if_allowed();
  }
  ++f.cursor;
  if (f.cursor > f.width) ++f.view;
}

void calculate(Field& f, int key) {
  int message = 1041;
  if (key == key_kp_minus) message = 1042;
  else if (key == key_kp_star) message = 1043;
  else if (key == key_kp_slash) message = 1044;
  // The operand prompt is itself a field. While this flag is set, other_key does not start a
  // second calculation from inside it.
  recursive_call = 1;
  const double operand =
      dialogs_hooks.calculator_operand ? dialogs_hooks.calculator_operand(std::min(f.column, 52), f.row, message)
                                       : -1.0;
  recursive_call = 0;
  std::string value = f.text;
  exchange_dec_point(value, 1);
  // -1.0 is the answer for a prompt left with Esc, and also for an unset hook; the field keeps its
  // text.
  if (operand == -1.0) return;
  const double current = std::atof(value.c_str());
  double result = current;
  switch (key) {
    case key_kp_plus: result = current + operand; break;
    case key_kp_minus: result = current - operand; break;
    case key_kp_star: result = voq::round(current * operand); break;
    default:
      if (operand == 0.0) {
        // Nothing to divide by: the value stays.
        beep_if_allowed();
        return;
      }
      result = voq::round(current / operand);
      break;
  }
  std::string shown = number_text(result, 0, f.type == type_money ? -2 : 0);
  while (!shown.empty() && shown.front() == ' ') shown.erase(0, 1);
  // An amount ending in ",--" loses one dash: "12,--" becomes "12,-".
  if (f.type == type_money && shown.size() >= 3 && shown.compare(shown.size() - 3, 3, ",--") == 0)
    shown.pop_back();
  // Points go because the field uses the comma for decimals: "1.234,50" becomes "1234,50".
  // calculate reads the text back with atof, which would stop at a second point.
  shown.erase(std::remove(shown.begin(), shown.end(), '.'), shown.end());
  set_text(f, shown);
  f.calculator = false;
}

// Keys that move the cursor or change the text; false for any other key.
bool editing_key(Field& f, int key) {
  const int len = static_cast<int>(f.text.size());
  const int width = f.width, field_number = f.number, capacity = f.capacity, mode = f.mode;
  switch (key) {
    case key_left:
      f.clear_first = false;
      if (f.cursor == 0) beep_if_allowed();
      else if (--f.cursor < f.view) --f.view;
      break;
    case key_right:
      f.clear_first = false;
      if (f.cursor < len) {
        ++f.cursor;
        // The view moves only while text is still hidden on the right. With width 10 and 25
        // characters it stops at 15, the same place End jumps to.
        if (f.cursor > width && len - width > f.view) ++f.view;
      } else {
        beep_if_allowed();
      }
      break;
    case key_home:
      f.clear_first = false;
      f.cursor = f.view = 0;
      break;
    case key_end:
      f.clear_first = false;
      f.cursor = len;
      if (f.cursor > width) f.view = len - width;
      break;
    case key_backspace:
      f.clear_first = false;
      if (f.cursor == 0) {
        beep_if_allowed();
      } else {
        f.text.erase(f.cursor - 1, 1);
        --f.cursor;
        // At the left edge the view goes back one place, so the character before the cursor stays
        // visible.
        if (f.view > 0 && f.cursor == f.view) --f.view;
      }
      break;
    case key_del:
      f.clear_first = false;
      if (f.cursor < len) f.text.erase(f.cursor, 1);
      else beep_if_allowed();
      break;
    case key_ins:
      f.clear_first = false;
      f.overwrite = !f.overwrite;
      break;
    case key_ctrl_y:
      f.text.clear();
      f.cursor = f.view = 0;
      break;
    case key_alt_r:
      set_text(f, f.original);
      break;
    case key_alt_d:
      if (field_number > -1000) {
        if (capacity >= 8) set_text(f, actual_date);
        else critical_error(67, -1);
      }
      break;
    case key_alt_l:
      // Numbers 0 to 59 are indexes into last_input, which has 60 entries. Numbers below -1000
      // select a history list instead: -1003 means list 3.
      if (mode == 5 && field_number >= 0 && field_number <= 59) {
        set_text(f, last_input[field_number]);
      } else if (field_number < -1000) {
        std::string picked = f.text;
        if (get_history(picked, -field_number - 1000) > 0) set_text(f, picked);
      }
      break;
    case key_alt_n:
      if (mode == 5 && field_number >= 0 && field_number <= 59) {
        // Counts on from the last input: "41" gives "42". Text without a leading number reads as 0
        // and changes nothing.
        const long n = std::atol(last_input[field_number].c_str());
        if (n > 0) set_text(f, std::to_string(n + 1));
      }
      break;
    case key_ctrl_e:
    case key_clip_store:
      insert_string_in_clipboard(f.text);
      break;
    case key_alt_e:
    case key_clip_paste: {
      std::string pasted = f.text;
      if (restore_last_string_from_clipboa(pasted, capacity) != -1) set_text(f, pasted);
      break;
    }
    case key_alt_c: {
      std::string chosen = f.text;
      if (clipboard(chosen, capacity) != -1) set_text(f, chosen);
      break;
    }
    case '@':
      // Taking '@' here keeps it out of other_key, so it cannot be typed into a field.
      critical_error(42, -1);
      break;
    case key_ctrl_f2:
    case key_ctrl_f4:
    case key_ctrl_f9:
      beep_if_allowed();
      break;
    case key_ctrl_f8:
      break;
    default:
      return false;
  }
  return true;
}

// Keys that may end the input (with `result`); false for any other key.
bool ending_key(Field& f, int key, bool& ends, int& result) {
  const int field_number = f.number, mode = f.mode, help = f.help, confirm = f.confirm;
  auto end_with = [&](int r) {
    result = r;
    ends = true;
  };
  switch (key) {
    case key_f1:
    case key_ctrl_f1:
      if (get_help_key(key, help) == -3) end_with(-3);
      break;
    case key_pgup:
    case key_pgdn:
      if (mode > 10) end_with(key == key_pgup ? input_pgup : input_pgdn);
      else beep_if_allowed();
      break;
    case key_ctrl_home:
    case key_ctrl_end:
      if (mode == 5 || mode == 10 || mode == 999) end_with(key == key_ctrl_home ? input_ctrl_home : input_ctrl_end);
      else beep_if_allowed();
      break;
    case key_shift_up:
    case key_shift_down:
      if (mode == 999) end_with(key == key_shift_up ? input_shift_up : input_shift_down);
      else beep_if_allowed();
      break;
    case key_up:
    case key_shift_tab:
      f.clear_first = false;
      end_with(input_up);
      break;
    case key_down:
      f.clear_first = false;
      end_with(input_down);
      break;
    case key_tab:
      f.clear_first = false;
      // Field 991 gets its own result for Tab, so its caller can tell Tab from the down key.
      end_with(field_number == 991 ? 9 : input_down);
      break;
    case key_enter:
      end_with(0);
      break;
    case key_esc:
      // With confirm 1 the user has to agree first, and the result is -2 instead of -1. A refusal
      // leaves the text as edited and the input goes on.
      if (confirm == 1) {
        if (ask_really2(1125, 260, 0, -1) == 1) {
          f.text = f.original;
          end_with(-2);
        }
      } else {
        f.text = f.original;
        end_with(-1);
      }
      break;
    case key_ctrl_f10:
      if (mode == 999) end_with(input_ctrl_f10);
      break;
    case key_alt_f5:
      if (mode == 999) end_with(input_alt_f5);
      break;
    case key_alt_i:
    case key_alt_o:
    case key_alt_a:
    case key_alt_s:
      // -1000 is the file box without a history line: its hot keys work all the same.
      if (field_number <= -1000) end_with(-key);
      else if (key == key_alt_i && actual_database == 2 &&
               (field_number == 991 || field_number == 999 || field_number == -995))
        end_with(-key);
      // In fields where these keys have no meaning they are swallowed without a beep, since the
      // function still returns true.
      break;
    default:
      return false;
  }
  return true;
}

// The F-keys left over, the keys that work everywhere and the characters.
void other_key(Field& f, int key, bool& ends, int& result) {
  const int field_number = f.number, mode = f.mode, value_type = f.type;
  if (key >= key_f2 && key <= key_f10) {
    if (key == key_f2 && mode < 5 && field_number == 999) {
      result = 0;
      ends = true;
    } else if (mode >= 5) {
      // The F-key codes lie 0x100 apart and the results 1000 apart: F2 gives input_f2, F3 input_f2
      // - 1000, F5 input_f2 - 3000.
      result = input_f2 - (key - key_f2) / 0x100 * 1000;
      ends = true;
    }
    return;
  }
  const bool keypad = key == key_kp_plus || key == key_kp_minus || key == key_kp_star || key == key_kp_slash;
  if (keypad && f.calculator && recursive_call == 0 && (value_type == type_real || value_type == type_money)) {
    calculate(f, key);
    return;
  }
  // Outside the calculator a keypad operator is reduced to its low byte and treated like a typed
  // character.
  int k = keypad ? (key & 0xFF) : key;
  hot_key(k, 1);
  // A blank in a real or money field is not stored but arms the calculator: after it, keypad plus
  // asks for an operand. calculate disarms it once a result is set.
  if (k == ' ' && (value_type == type_real || value_type == type_money) && !no_ziff_keys) {
    f.calculator = true;
    return;
  }
  if (value_type == type_integer || value_type == type_real || value_type == type_date || value_type == type_money) {
    k = filtered(value_type, k);
    if (k < 0) {
      beep_if_allowed();
      ++f.refused;
      return;
    }
  }
  if (k >= 0x20 && k <= 0xFF) store_char(f, static_cast<uint8_t>(k));
  else if (static_cast<int16_t>(k) < 1000) beep_if_allowed();
}

}  // namespace

int input(int row, int column, int attr, int width, std::string& text, int help, int mode, int capacity,
          int field_number, int value_type, int confirm) {
  if (capacity < 0) capacity = 0;
  if (static_cast<int>(text.size()) > capacity) text.resize(capacity);
  Field f{row, column, attr, width, help, mode, capacity, field_number, value_type, confirm, text,
          text.substr(0, 255)};
  cursoff();
  draw_field(f);
  curson();
  f.overwrite = global_overwrite != 0;
  f.clear_first = field_number != 3000;
  // x_offset is the scroll position left by an earlier call. If it is not 0, field 3000 redraws
  // the form window on the first turn, because view starts at 0.
  f.published_view = x_offset;

  int result = 0;
  bool first_turn = true;
  for (;;) {
    cursor_scan_start = f.overwrite ? 12 : 0;
    cursor_scan_end = 13;
    if (field_number == 3000 && f.view != f.published_view) {
      x_offset = f.view;
      f.published_view = f.view;
      if (dialogs_hooks.redraw_form_window)
        dialogs_hooks.redraw_form_window(formgen_attr1, formgen_attr1, formgen_x1, formgen_y1, formgen_x2, formgen_y2);
      draw_field(f);
    }
    // refused counts over the whole input, not in a row; accepted characters do not reset it. The
    // fourth refusal brings the message for the value type, for example 118 for type 3.
    if (f.refused >= 4 && value_type >= 2 && value_type <= 6) {
      critical_error(115 + value_type, -1);
      f.refused = 0;
      curson();
    }
    place_cursor(f);

    // On the first turn of a form's field the pointer's place counts as a click without buttons.
    const ModalEvent e =
        modal_input_step({.mouse_mode = first_turn && field_number >= 0 ? 1 : 0, .right_cancels = false});
    first_turn = false;
    if (e.kind == ModalEventKind::click) {
      const int k = e.column - column;
      if (e.buttons == 1 && e.line == row && k >= 1 && f.view + k <= static_cast<int>(f.text.size())) {
        // Placing the cursor is editing: the next character must not clear the text.
        f.cursor = f.view + k;
        f.clear_first = false;
        continue;
      }
      // A click with a button that does not place the cursor ends the input with the negated event
      // code. One without buttons is ignored.
      if (e.buttons != 0) {
        result = -e.code;
        break;
      }
      continue;
    }
    int key = e.key;
    if (key == 0) continue;

    bool ends = false;
    if (!editing_key(f, key) && !ending_key(f, key, ends, result)) other_key(f, key, ends, result);
    if (ends) break;
    draw_field(f);
  }
  if (static_cast<int>(f.text.size()) > capacity) f.text.resize(capacity);
  // Scrolls back, so the field left behind shows the start of its text.
  f.view = 0;
  draw_field(f);
  cursor_scan_start = cursor_scan_end = -1;
  cursoff();
  return result;
}
