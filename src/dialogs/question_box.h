// The three-button question box.
#pragma once

// Answers: 0 left button, 1 middle button, -1 right button or cancel. F1
// shows the help topic, the question box's own one unless told.
int ask_really2(int question, int answers, int initial_button, int headline, int help = 105);
// "Leave the program?" with no / yes / cancel; 1 means leave.
int ask_exit();
