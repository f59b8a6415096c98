/*
 * Draws a framed box with a question and three buttons, runs an input loop until one of them is
 * settled on, then puts the screen and the graphic mode back. The number of the answer text also
 * decides which letters are accepted. A detail line moves the second question line, the labels and
 * the buttons down by one row. Clicks, the arrows with Enter or F2, and the letters all lead to
 * the same three answers.
 */
#include "dialogs/question_box.h"

#include <string>

#include "alerts/help.h"
#include "screen/keyboard.h"
#include "screen/message_text.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

// The columns are absolute screen columns of the hot letters inside the label text, so a label
// whose wording shifts needs its columns changed here too.
struct AnswerSet {
  int number;
  char letters[3];
  int columns[3];
};

constexpr AnswerSet answer_sets[] = {
    {260, {'N', 'J', 'A'}, {23, 39, 52}},
    {441, {'D', 'Z', 'A'}, {21, 37, 52}},
};

// Returns null for other numbers; their labels are then drawn without highlighted letters.
const AnswerSet* answer_set_of(int number) {
  for (const auto& s : answer_sets)
    if (s.number == number) return &s;
  return nullptr;
}

constexpr int button_left[3] = {19, 34, 49};
// The right button shares -1 with Esc, so a caller cannot tell the two apart.
constexpr int answer_of_button[3] = {0, 1, -1};

}  // namespace

int ask_really2(int question, int answers, int initial_button, int headline, int help, const std::string& detail) {
  const int frame_attr = color_on ? 0x17 : 0x70;
  const int chosen_attr = color_on ? 0x9F : 0xF0;
  const int hot_attr = color_on ? 0x14 : 0x70;
  const int question_attr = color_on ? 0x1E : 0x70;
  const int saved_set = gr_mode;
  const AnswerSet* set = answer_set_of(answers);
  // A detail line makes the box one row taller, below the question.
  const int d = detail.empty() ? 0 : 1;
  // The saved area reaches two columns and one row past the frame; restoring uses the same
  // corners.
  const bool saved = save_window(17, 11, 64, 18 + d) == 0;
  change_graphic(1);
  if (headline > 0) headline_window(17, 11, 62, 17 + d, frame_attr, headline, 11);
  else window3(17, 11, 62, 17 + d, frame_attr, 11);

  const std::string text = get_message(question);
  if (text.size() <= 40) {
    put_message_text(19, 12, text, question_attr);
  } else {
    // A text over 40 characters is split at an '@' among its first 39, and the '@' is dropped:
    // found at 20, characters 0 to 19 go above and those from 21 on below. Without one the cut
    // falls after 39 characters.
    const size_t at = text.substr(0, 39).find('@');
    if (at != std::string::npos) {
      put_message_text(20, 12, text.substr(0, at), question_attr);
      put_message_text(20, 13 + d, text.substr(at + 1), question_attr);
    } else {
      put_message_text(20, 12, text.substr(0, 39), question_attr);
      put_message_text(20, 13 + d, text.substr(39), question_attr);
    }
  }
  // The detail explains the first line; the question's second line follows it.
  if (d) put_message_text(20, 13, detail.substr(0, 41), question_attr);
  put_message(21, 15 + d, answers, frame_attr);
  if (set)
    for (int i = 0; i < 3; ++i)
      put_string_to_video_buffer(std::string(1, set->letters[i]), hot_attr, set->columns[i], 15 + d, color_card, 2);

  // A starting button outside 0 to 2 falls back to the left one.
  int current = initial_button >= 0 && initial_button <= 2 ? initial_button : 0;
  auto draw_buttons = [&] {
    for (int i = 0; i < 3; ++i) {
      change_graphic(i == current ? 1 : 2);
      window3(button_left[i], 14 + d, button_left[i] + 11, 16 + d, i == current ? chosen_attr : frame_attr, 0);
    }
    change_graphic(1);
  };
  draw_buttons();

  ModalInput input;
  input.base_line = BaseLineClicks::handled;
  input.help = [help] { give_help2(help); };
  int answer = 0;
  for (;;) {
    const ModalEvent e = modal_input_step(input);
    if (e.kind == ModalEventKind::cancel) {
      answer = -1;
      break;
    }
    if (e.kind == ModalEventKind::handled) continue;
    if (e.kind == ModalEventKind::click) {
      bool hit = false;
      // Each button is 12 columns wide (19 to 30, 34 to 45, 49 to 60) and three rows high; a click
      // elsewhere changes nothing.
      if (e.line >= 14 + d && e.line <= 16 + d)
        for (int i = 0; i < 3; ++i)
          if (e.column >= button_left[i] && e.column <= button_left[i] + 11) {
            answer = answer_of_button[i];
            hit = true;
          }
      if (hit) break;
      continue;
    }
    const int key = e.key;
    // Folds a to z to capitals, so the tests below need one case only.
    const int letter = (key >= 'a' && key <= 'z') ? key - 32 : key;
    if (key == key_enter || key == key_f2) {
      answer = answer_of_button[current];
      break;
    }
    if (key == key_esc || letter == 'A') {
      answer = -1;
      break;
    }
    if (key == key_left) {
      // The arrows wrap round: left from button 0 goes to button 2.
      current = current == 0 ? 2 : current - 1;
    } else if (key == key_right) {
      current = current == 2 ? 0 : current + 1;
    } else if (key == key_f1) {
      give_help2(help);
    } else if (answers == 260 && letter == 'N') {
      answer = 0;
      break;
    } else if (answers == 260 && (letter == 'J' || letter == 'Y')) {
      answer = 1;
      break;
    } else if (answers == 260 && letter == 'W') {
      answer = -1;
      break;
    } else if (answers == 441 && letter == 'D') {
      answer = 0;
      break;
    } else if (answers == 441 && letter == 'Z') {
      answer = 1;
      break;
    } else if (letter == 'B' || letter == 'K' || letter == 'N' || letter == 'J' || letter == 'Y' || letter == 'W' ||
               letter == 'D' || letter == 'Z') {
      // letters of the table that do not belong to this answer set
    } else if (!mouse_exist && make_bell) {
      bell(1);
    }
    draw_buttons();
  }
  change_graphic(saved_set);
  if (saved) rsto_window(17, 11, 64, 18 + d);
  return answer;
}

int ask_exit() { return ask_really2(60, 260, 1, -1); }
