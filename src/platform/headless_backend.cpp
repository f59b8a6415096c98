/*
 * Stands in for a terminal by keeping everything in the global `headless`: drawing calls write to
 * it, and input calls read the queued script from it. Time is the counter now_ms, moved on by
 * waits, sleeps and tones, so nothing really pauses. A test calls headless_start() first, since
 * that empties the script, then pushes input, runs the program and inspects the state.
 */
#include "platform/headless_backend.h"

#include <cstdio>
#include <cstdlib>

#include "common/cp437.h"
#include "platform/key_decode.h"
#include "platform/printer_port.h"

HeadlessState headless;

namespace {

bool h_open() { return true; }
void h_close() {}

// A run past the right edge is cut in `shown`, yet cells_drawn and `runs` record its full count.
// One starting off the screen leaves no trace.
void h_draw_run(int line, int column, const Cell* cells, int count) {
  if (line < 0 || line >= screen_lines || column < 0) return;
  for (int i = 0; i < count && column + i < screen_columns; ++i)
    headless.shown[line * screen_columns + column + i] = cells[i];
  headless.cells_drawn += count;
  headless.runs.push_back({line, column, count});
}

void h_set_cursor(int line, int column, bool visible, int start, int end) {
  headless.cursor_line = line;
  headless.cursor_column = column;
  headless.cursor_visible = visible;
  headless.cursor_start = start;
  headless.cursor_end = end;
}

void h_present() { ++headless.presents; }

bool h_next_event(InputEvent& event, int timeout_ms) {
  if (headless.script_pos < headless.script.size()) {
    event = headless.script[headless.script_pos++];
    return true;
  }
  // Nothing scripted: time passes as if the user waited, but never forever.
  if (timeout_ms > 0) headless.now_ms += timeout_ms;
  // A timeout of 0 is a mere poll: it skips this and returns false with the clock unmoved. The
  // first 1000 endless waits get Esc, the next aborts.
  if (timeout_ms < 0) {
    // A wait without end on an empty script: the test gave too few keys.
    // Esc lets most dialogs go; a program that keeps asking is stopped.
    if (++headless.starved > 1000) {
      std::fputs("headless: the scripted input ran out\n", stderr);
      std::abort();
    }
    event = InputEvent{};
    event.kind = EventKind::key;
    event.key = KeyPress{0x01, 0x1B, 0};
    return true;
  }
  return false;
}

uint64_t h_clock_ms() { return headless.now_ms; }
void h_sleep_ms(int ms) { headless.now_ms += ms > 0 ? ms : 0; }

std::tm h_local_time() {
  std::tm t = headless.start_time;
  // Whole seconds only: at now_ms 61500 this adds 61, which mktime carries to 08:01:01.
  t.tm_sec += static_cast<int>(headless.now_ms / 1000);
  std::mktime(&t);  // normalise the carried seconds
  return t;
}

// Moves the clock on as well, so a tone takes up its own length.
void h_tone(int frequency, int ms) {
  headless.tones.push_back({frequency, ms});
  h_sleep_ms(ms);
}

int h_run_child(const std::vector<std::string>& argv) {
  headless.children.push_back(argv);
  headless.child_notices.push_back(child_notice());
  return headless.child_exit_code;
}

}  // namespace

const Backend headless_backend = {
    "headless", h_open, h_close, h_draw_run, h_set_cursor, h_present, h_next_event,
    h_clock_ms, h_sleep_ms, h_local_time, h_tone, h_run_child,
};

void headless_start() {
  platform_close();
  headless = HeadlessState{};
  for (Cell& c : headless.shown) c = Cell{' ', 0x07};
  // A fixed working morning, so that dates and ticks repeat from run to run.
  headless.start_time.tm_year = 93;
  headless.start_time.tm_mon = 10;
  headless.start_time.tm_mday = 9;
  headless.start_time.tm_hour = 8;
  // Negative lets mktime work out daylight saving itself.
  headless.start_time.tm_isdst = -1;
  printer_capture = true;
  for (auto& c : printer_captured) c.clear();
  platform_use(&headless_backend);
  platform_open();
}

void headless_push_key(const KeyPress& key) {
  InputEvent ev;
  ev.kind = EventKind::key;
  ev.key = key;
  headless.script.push_back(ev);
}

// Decodes with `final` set, so a sequence must arrive whole in one call: ESC at the end of `bytes`
// becomes the Esc key. Ignored input is skipped.
void headless_push_bytes(const std::string& bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t pos = 0;
  while (pos < bytes.size()) {
    Decoded d = decode_input(b + pos, bytes.size() - pos, true);
    // Without progress the loop would never end.
    if (d.length == 0) break;
    if (d.status == DecodeStatus::key) headless_push_key(d.key);
    if (d.status == DecodeStatus::mouse) headless_push_mouse(d.mouse);
    pos += d.length;
  }
}

void headless_push_mouse(const MouseReport& report) {
  InputEvent ev;
  ev.kind = EventKind::mouse;
  ev.mouse = report;
  headless.script.push_back(ev);
}

// Cells lie row by row, so both arguments must be on the screen.
Cell headless_cell(int line, int column) { return headless.shown[line * screen_columns + column]; }

std::string headless_line(int line) {
  std::string s;
  for (int c = 0; c < screen_columns; ++c) s += static_cast<char>(headless_cell(line, c).ch);
  return s;
}

std::string headless_text_dump() {
  std::string out;
  for (int l = 0; l < screen_lines; ++l) {
    out += cp437_to_utf8(headless_line(l));
    out += '\n';
  }
  return out;
}
