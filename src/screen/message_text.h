// Messages written on the screen by number.
#pragma once

#include <string>

void put_message(int column, int line, int number, int attr, int unused = 0);
void put_formgen_message(int column, int line, int number, int attr, int unused = 0);
// Writes a text as put_message does (at most 100 characters, then two blanks).
void put_message_text(int column, int line, const std::string& text, int attr);
