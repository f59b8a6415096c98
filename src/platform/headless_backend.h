// The backend for tests: no terminal, a scripted keyboard and mouse, a
// virtual clock (delays cost no real time), recorded tones and children.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

extern const Backend headless_backend;

struct HeadlessTone {
  int frequency;
  int ms;
};

struct HeadlessState {
  // What the backend was given to show, and how often it was asked to.
  std::array<Cell, screen_columns * screen_lines> shown{};
  int cursor_line = 0, cursor_column = 0;
  bool cursor_visible = true;
  int cursor_start = -1, cursor_end = -1;
  int presents = 0;
  long cells_drawn = 0;
  struct Run { int line, column, count; bool operator==(const Run&) const = default; };
  std::vector<Run> runs;  // every run drawn, in order

  std::vector<InputEvent> script;  // events still to come, in order
  size_t script_pos = 0;
  uint64_t now_ms = 0;             // virtual clock
  int starved = 0;                 // endless waits met with an empty script
  std::tm start_time{};            // local time at now_ms == 0
  std::vector<HeadlessTone> tones;
  std::vector<std::vector<std::string>> children;
  std::vector<std::string> child_notices;  // the notice each child was started with
  int child_exit_code = 0;
};

extern HeadlessState headless;

// Resets the state and makes the headless backend the current one, opened.
void headless_start();
void headless_push_key(const KeyPress& key);
// Queues the keystrokes that these terminal bytes decode to.
void headless_push_bytes(const std::string& bytes);
void headless_push_mouse(const MouseReport& report);
// The shown screen as text (CP437 -> UTF-8), one line per screen line.
std::string headless_text_dump();
// One line of the shown screen as CP437 text.
std::string headless_line(int line);
Cell headless_cell(int line, int column);
