#include "dialogs/mask_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "alerts/help.h"
#include "common/number_format.h"
#include "dialogs/field_input.h"
#include "dialogs/question_box.h"
#include "dialogs/selection_list.h"
#include "dialogs/value_input.h"
#include "screen/keyboard.h"
#include "screen/message_text.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

std::string label_text(int label) {
  if (label >= 10000) return {};
  if (label >= 0) return get_message(label);
  const std::string n = std::to_string(-label);
  return n + (n.size() == 1 ? " :  " : ":  ");
}

// The value as the dialog shows it before the field is edited.
std::string shown_value(const MaskField& f, int room) {
  switch (f.type) {
    case 3: {
      std::string t = number_text(std::atof(f.text.c_str()), 0, 2);
      while (!t.empty() && t.front() == ' ') t.erase(0, 1);
      if (t.size() >= 3 && t.compare(t.size() - 3, 3, ".00") == 0) t.pop_back();
      for (auto& c : t)
        if (c == '.') c = ',';
      return t.substr(0, 13);
    }
    case 6: {
      const double v = std::atof(f.text.c_str());
      if (v == 0.0) return {};
      std::string t = number_text(v, 0, 0);
      while (!t.empty() && t.front() == ' ') t.erase(0, 1);
      if (t.size() >= 3 && t.compare(t.size() - 3, 3, ",--") == 0) t.pop_back();
      return t.substr(0, 13);
    }
    case 4: return std::atol(f.text.c_str()) == 1 ? "ja  " : "nein";
    default: return f.text.empty() ? std::string(5, ' ') : f.text.substr(0, std::max(0, room));
  }
}

}  // namespace

int init_mask_array(std::vector<MaskField>& fields) {
  fields.assign(23, MaskField{});
  return 0;
}

int get_mask_data(int x1, int y1, int x2, int y2, int headline, int attr, int effect, int count, int upper_case,
                  int help, int save, int field_number, int capacity, const std::string&,
                  std::vector<MaskField>& fields) {
  count = std::clamp(count, 1, std::min(23, static_cast<int>(fields.size())));
  const int old_mask_color = mask_color;
  mask_color = attr;
  const int mode = headline == 221 ? 11 : 5;
  const bool no_question = field_number == 1000;
  if (field_number == 1000) field_number = 999;
  const bool saved_area = save && save_window(x1, y1, std::min(80, x2 + 2), std::min(25, y2 + 1)) == 0;
  const bool saved_lines = save && save_window(0, 22, 79, 23) == 0;
  if (effect >= 0) headline_window(x1, y1, x2, y2, attr, headline, effect);
  int second = 518;
  if (headline == 12) second = 517;
  else if (headline == 203) second = 557;
  else if (headline == 221) second = 559;
  else if (headline == 222) second = 524;
  show_menue_line(22, 516, second, 0);
  if (headline == 221 && effect > 0)
    put_string_to_video_buffer(" [ 1] ", color_on ? 0x34 : attr, x2 - 9, y1, color_card, 7);

  std::vector<int> start(count);
  for (int i = 0; i < count; ++i) {
    const int line = y1 + 1 + i;
    const std::string label = label_text(fields[i].label);
    put_message_text(x1 + 1, line, fields[i].label >= 10000 ? std::string() : label.substr(0, label.size()), attr);
    // The field begins on the two blanks the label output leaves behind.
    start[i] = fields[i].label >= 10000 ? x1 + 1 : x1 + 1 + static_cast<int>(std::min<size_t>(label.size(), 100));
    if (i == 0)
      for (int l = y1 + 1; l <= y2 - 1; ++l)
        put_string_to_video_buffer(std::string(std::max(0, x2 - 3 - start[0] + 1), ' '), 7, start[0], l, color_card,
                                   200);
    put_string_to_video_buffer("   ", 7, start[i], line, color_card, 4);
    put_string_to_video_buffer(shown_value(fields[i], x2 - start[0] - 3), 7, start[i], line, color_card, 80);
  }

  auto ask_cancel = [&] { return ask_really2(116, 260, 1, -1) == 1; };
  int current = 0, result = 0;
  for (;;) {
    secret = 0;
    MaskField& f = fields[current];
    std::string buffer = f.text;
    const int line = y1 + 1 + current, c = start[current];
    int r;
    switch (f.type) {
      case 1: r = input(line, c, 7, x2 - c - 2, buffer, -3, mode, capacity, field_number, 1, 0); break;
      case 2: r = get_int2(line, c, buffer, 5, 1, 7, -3, mode, 5, field_number); break;
      case 3: r = get_real(line, c, buffer, 8, 1, 7, -3, mode, 8, field_number); break;
      case 4: r = get_bool(line, c, buffer, 4, 7, -3, mode, 4, field_number); break;
      case 5: r = get_date(line, c, buffer, 8, 1, 7, -3, mode, 8, field_number); break;
      case 6: r = get_money(line, c, buffer, 10, 1, 7, -3, mode, 10, field_number); break;
      case 9: r = get_time(line, c, buffer, 5, 1, 7, -3, mode, 5, field_number); break;
      default: r = input(line, c, 7, 33, buffer, -3, mode, capacity, field_number, 1, 0); break;
    }
    if (r == -3) give_help2(help);
    if (f.type == 1 && upper_case) {
      for (auto& ch : buffer) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      const int label_len = static_cast<int>(get_message(f.label).size());
      const int limit = (f.label >= 1 && f.label <= 9999) ? (x2 - x1) - label_len - 1 : 20;
      gotoxy(c + 1, line + 1);
      put_string_with_attr(buffer, 7, limit);
    }
    put_string_to_video_buffer(" ", attr, x2 - 1, line, color_card, 2);
    f.text = buffer.substr(0, 79);

    bool finished = false;
    if (r == wildcard_integer) {
      f.text.clear();
    } else if (r == input_f2) {
      result = dialog_done;
      finished = true;
    } else if (r == input_ctrl_end) {
      current = count - 1;
    } else if (r == input_ctrl_home) {
      current = 0;
    } else if ((r == input_pgdn || r == input_pgup) && headline == 221) {
      result = r;
      finished = true;
    } else if (r == input_down) {
      current = current == count - 1 ? 0 : current + 1;
    } else if (r == input_up) {
      current = current == 0 ? count - 1 : current - 1;
    } else if (r == 0 || r == 1) {
      if (current == count - 1) {
        result = dialog_done;
        finished = true;
      } else {
        ++current;
      }
    } else if (r == -1) {
      if (headline == 12 || no_question || ask_cancel()) {
        result = -1;
        finished = true;
      }
    } else if (r == -2 || r == -3) {
      // the same field again
    } else if (mouse_exist && r < -1) {
      const int code = -r;
      const int base = check_mouse_base_line_click(code) & 0xFFFF;
      if (base == key_esc) {
        if (headline == 12 || ask_cancel()) {
          result = -1;
          finished = true;
        }
      } else if (base == key_alt_x) {
        hot_key(key_alt_x, 1);
      } else if (base == key_f1) {
        give_help2(11);
      } else if (base == key_ctrl_f1) {
        give_help2(help);
      } else if ((r + 2) % 10 == 0) {
        result = -1;
        finished = true;
      } else if ((r + 1) % 10 == 0) {
        const int l = mouse_code_line(code), col = mouse_code_column(code);
        for (int i = 0; i < count; ++i)
          if (l == y1 + 1 + i && col >= start[i] - 2 && col <= start[i] + 13) {
            current = i;
            break;
          }
      }
    }
    if (finished) break;
  }
  if (saved_lines) rsto_window(0, 22, 79, 23);
  if (saved_area) rsto_window(x1, y1, std::min(80, x2 + 2), std::min(25, y2 + 1));
  secret = 0;
  mask_color = old_mask_color;
  return result;
}
