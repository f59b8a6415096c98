/*
 * Looks up messages by number and writes them at a 0-based column and line, where attr 0 and 1
 * stand for 7 and 0x70.
 */
#include "screen/message_text.h"

#include "screen/text_screen.h"
#include "texts/messages.h"

void put_message_text(int column, int line, const std::string& text, int attr) {
  if (attr == 1) attr = 0x70;
  else if (attr == 0) attr = 7;
  std::string shown = text.substr(0, 100) + "  ";
  // gotoxy counts from 1.
  gotoxy(column + 1, line + 1);
  put_string_with_attr(shown, attr, 200);
}

void put_message(int column, int line, int number, int attr, int) {
  put_message_text(column, line, get_message(number), attr);
}

void put_formgen_message(int column, int line, int number, int attr, int) {
  put_message_text(column, line, get_formgen_message(number), attr);
}
