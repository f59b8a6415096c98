/*
 * Sits between the program and the one backend in use, turning its input events into a key queue
 * and a polled mouse state. Input moves only when key_waiting, read_key or wait_input calls pump:
 * keys queue in pending_keys, while mouse reports are folded into the shared mouse state, which
 * the mouse functions then read. A backend has to be chosen with platform_use and started with
 * platform_open before any input arrives. Clock, sound and child calls pass straight to the
 * backend, the last two after a flush so that the screen is up to date.
 */
#include "platform/platform.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <deque>

#include "platform/key_decode.h"

namespace {

const Backend* current = nullptr;
bool opened = false;
void (*flush_hook)() = nullptr;

std::deque<KeyPress> pending_keys;
// Set when read_key hands a key out, not when the key is queued, so it matches the key the program
// is handling.
uint8_t last_shift = 0;

struct ButtonInfo {
  int presses = 0, releases = 0;
  int press_column = 0, press_line = 0;
  int release_column = 0, release_line = 0;
};

struct MouseState {
  bool present = true;
  int visible = 0;  // show/hide nest like the driver's counter
  int column = 0, line = 0;
  int buttons = 0;
  int wheel = 0;
  int min_column = 0, min_line = 0, max_column = screen_columns - 1, max_line = screen_lines - 1;
  ButtonInfo info[3];
} mouse;

// Anything but left or right maps to 2, so the result is always a valid index into info.
int button_index(int button) { return button == mouse_left ? 0 : button == mouse_right ? 1 : 2; }

// The position is clamped first, so wheel and motion reports move the pointer too. std::clamp
// needs min <= max, which mouse_confine guarantees.
void take_mouse(const MouseReport& m) {
  mouse.column = std::clamp(m.column, mouse.min_column, mouse.max_column);
  mouse.line = std::clamp(m.line, mouse.min_line, mouse.max_line);
  if (m.wheel) {
    mouse.wheel += m.wheel;
    return;
  }
  if (m.motion) return;
  if (m.button == 0) {
    // A release that does not say which button: all held buttons go up.
    for (int b : {mouse_left, mouse_right, mouse_middle})
      if (mouse.buttons & b) take_mouse(MouseReport{m.column, m.line, b, false, 0, false});
    // Each nested call names a button, so the recursion goes one level deep; with left and right
    // held (mask 3), it records two releases and leaves 0.
    return;
  }
  ButtonInfo& info = mouse.info[button_index(m.button)];
  if (m.pressed) {
    mouse.buttons |= m.button;
    ++info.presses;
    info.press_column = mouse.column;
    info.press_line = mouse.line;
  } else {
    mouse.buttons &= ~m.button;
    ++info.releases;
    info.release_column = mouse.column;
    info.release_line = mouse.line;
  }
}

// Takes whatever input the backend has within timeout_ms; true when any came.
bool pump(int timeout_ms) {
  if (!current || !opened) return false;
  InputEvent ev;
  bool any = false;
  // Only the first wait may block; once something came, the timeout is 0 and the loop just drains
  // what is ready.
  while (current->next_event(ev, any ? 0 : timeout_ms)) {
    any = true;
    if (ev.kind == EventKind::key) {
      pending_keys.push_back(ev.key);
    } else if (ev.kind == EventKind::mouse && mouse.present) {
      take_mouse(ev.mouse);
      // A button goes down or up: let the program see it before what follows.
      if (!ev.mouse.motion && !ev.mouse.wheel) break;
    }
  }
  return any;
}

}  // namespace

// Only the pointer is kept, so the backend must outlive its use. Switch while closed, because
// platform_close calls whichever backend is current.
void platform_use(const Backend* backend) { current = backend; }
const Backend* platform_backend() { return current; }
bool platform_is_open() { return opened; }

bool platform_open() {
  if (!current) return false;
  // A second open is harmless, and after a failed one opened stays false, so the call can be
  // repeated.
  if (opened) return true;
  opened = current->open();
  return opened;
}

void platform_close() {
  if (!opened) return;
  current->close();
  opened = false;
  pending_keys.clear();
  // Also undoes mouse_set_present(false) and any mouse_confine limits; the flush hook stays
  // registered.
  mouse = MouseState{};
}

void platform_set_flush_hook(void (*hook)()) { flush_hook = hook; }

void platform_flush() {
  // A registered hook replaces the direct present() call.
  if (flush_hook) flush_hook();
  else if (current && opened) current->present();
}

bool key_waiting() {
  // This may take in mouse events alone, in which case the answer is still false.
  if (pending_keys.empty()) pump(0);
  return !pending_keys.empty();
}

KeyPress read_key() {
  platform_flush();
  while (pending_keys.empty()) {
    // Without this exit the loop would spin forever, since pump returns false at once when nothing
    // is open.
    if (!current || !opened) return KeyPress{0x01, 0x1B, 0};  // nothing to read from: Esc
    pump(-1);
  }
  KeyPress k = pending_keys.front();
  pending_keys.pop_front();
  last_shift = k.shift;
  return k;
}

uint8_t keyboard_shift_state() { return last_shift; }

bool wait_input(int timeout_ms) {
  if (!pending_keys.empty()) return true;
  platform_flush();
  return pump(timeout_ms);
}

bool mouse_present() { return mouse.present; }
void mouse_set_present(bool present) { mouse.present = present; }
void mouse_show() { ++mouse.visible; }
// The counter may go negative: after a hide at 0, one show only brings it back to 0 and the
// pointer stays hidden.
void mouse_hide() { --mouse.visible; }
bool mouse_visible() { return mouse.present && mouse.visible > 0; }

void mouse_position(int& column, int& line, int& buttons) {
  column = mouse.column;
  line = mouse.line;
  buttons = mouse.buttons;
}

int mouse_press_info(int button, int& column, int& line) {
  ButtonInfo& info = mouse.info[button_index(button)];
  column = info.press_column;
  line = info.press_line;
  int n = info.presses;
  // Only the count is reset; a later call that returns 0 still gives the position of the last
  // press.
  info.presses = 0;
  return n;
}

int mouse_release_info(int button, int& column, int& line) {
  ButtonInfo& info = mouse.info[button_index(button)];
  column = info.release_column;
  line = info.release_line;
  int n = info.releases;
  info.releases = 0;
  return n;
}

// Corners may come in either order and beyond the screen: columns 90 and 10 give the limits 10 to
// 79. The pointer is pulled inside at once, without waiting for a report.
void mouse_confine(int column1, int line1, int column2, int line2) {
  mouse.min_column = std::clamp(std::min(column1, column2), 0, screen_columns - 1);
  mouse.max_column = std::clamp(std::max(column1, column2), 0, screen_columns - 1);
  mouse.min_line = std::clamp(std::min(line1, line2), 0, screen_lines - 1);
  mouse.max_line = std::clamp(std::max(line1, line2), 0, screen_lines - 1);
  mouse.column = std::clamp(mouse.column, mouse.min_column, mouse.max_column);
  mouse.line = std::clamp(mouse.line, mouse.min_line, mouse.max_line);
}

int mouse_wheel_steps() {
  // Opposite steps cancel out: two up and one down since the last call give -1.
  int w = mouse.wheel;
  mouse.wheel = 0;
  return w;
}

uint64_t clock_ms() { return current ? current->clock_ms() : 0; }

std::tm local_time() {
  if (current) return current->local_time();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

uint32_t bios_ticks() {
  // The BIOS timer runs at 1193180 / 65536 Hz and counts from midnight.
  std::tm tm = local_time();
  uint64_t ms_of_day = ((tm.tm_hour * 60ULL + tm.tm_min) * 60ULL + tm.tm_sec) * 1000ULL +
                       clock_ms() % 1000ULL;
  // Multiplying before dividing keeps the precision, and needs 64 bits: 3600000 ms, one hour,
  // gives 65543 ticks.
  return static_cast<uint32_t>(ms_of_day * 1193180ULL / 65536ULL / 1000ULL);
}

void delay_ms(int ms) {
  platform_flush();
  if (current && ms > 0) current->sleep_ms(ms);
}

void speaker_tone(int frequency, int ms) {
  platform_flush();
  if (current) current->tone(frequency, ms);
}

namespace {
std::string next_child_notice;
}  // namespace

void set_child_notice(const std::string& text) { next_child_notice = text; }
const std::string& child_notice() { return next_child_notice; }

int run_child_program(const std::vector<std::string>& argv) {
  if (!current || argv.empty()) {
    next_child_notice.clear();
    return -1;
  }
  platform_flush();
  const int result = current->run_child(argv);
  // Cleared after the run whatever the result, so a notice never reaches a second child.
  next_child_notice.clear();
  return result;
}

int pc_key_value(const KeyPress& key, bool calculator_keys) {
  const bool keypad_operator =
      (key.scan == scan::kp_slash && key.ch == '/') || (key.scan == scan::kp_star && key.ch == '*') ||
      (key.scan == scan::kp_minus && key.ch == '-') || (key.scan == scan::kp_plus && key.ch == '+');
  // Tested before the plain character, or the keypad plus could not be told from the main one: it
  // gives 0x4E2B with calculator keys on and 0x2B with them off.
  if (keypad_operator) return calculator_keys ? (key.scan << 8) | key.ch : key.ch;
  if (key.ch != 0) return key.ch;
  // Reached only by keys without a character. Shift+Up gives 0xB800 instead of 0x4800; other
  // shifted keys fall through to their scan code, such as 0x5400 for Shift+F1.
  if (key.shift & (shift_left | shift_right)) {
    switch (key.scan) {
      case scan::up: return key_shift_up;
      case scan::left: return key_shift_left;
      case scan::right: return key_shift_right;
      case scan::down: return key_shift_down;
      default: break;
    }
  }
  return key.scan << 8;
}

void wait_any_key_on_plain_terminal() {
  termios old{};
  if (tcgetattr(STDIN_FILENO, &old) != 0) {
    // No terminal settings to change: a line is a key.
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
    return;
  }
  termios raw = old;
  // With ISIG off, Ctrl+C arrives as byte 0x03 instead of a signal, which leaves time to restore
  // the settings first.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char first = 0;
  if (read(STDIN_FILENO, &first, 1) == 1) {
    // The rest of a key that sends several bytes (arrows, F-keys) follows at once.
    raw.c_cc[VMIN] = 0;
    // VTIME counts tenths of a second: with VMIN 0, read returns 0 after 0.1 s of silence, which
    // ends the loop below.
    raw.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char rest[32];
    while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &old);
  // The terminal is as it was before Ctrl+C ends the program.
  if (first == 0x03) std::raise(SIGINT);
}
