// The three-button question box.
#pragma once

#include <string>

// Answers: 0 left button, 1 middle button, -1 right button or cancel. F1
// shows the help topic, the question box's own one unless told. A detail
// (CP437, up to 41 characters) stands on a line of its own below the question's first line.
int ask_really2(int question, int answers, int initial_button, int headline, int help = 105,
                const std::string& detail = {});
// "Leave the program?" with no / yes / cancel; 1 means leave.
int ask_exit();
