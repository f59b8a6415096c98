// Our stand-in for the PC the programs were made for: a text display of
// 80 x 25 cells, a BIOS-like keyboard, a mouse driver, the tick clock, the
// speaker, the parallel ports and child programs. Everything above this
// layer sees PC values (code page 437 characters, text attributes, scan
// codes); only the backends know about terminals.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

constexpr int screen_columns = 80;
constexpr int screen_lines = 25;

// One character cell: a code page 437 character and a PC text attribute
// (low nibble foreground, next three bits background, top bit blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A keystroke as the BIOS keyboard service reports it.
struct KeyPress {
  uint8_t scan = 0;   // keyboard scan code
  uint8_t ch = 0;     // code page 437 character, 0 for keys without one
  uint8_t shift = 0;  // shift flags at the time of the key (see below)
  bool operator==(const KeyPress&) const = default;
};

// BIOS shift flags.
constexpr uint8_t shift_right = 0x01;
constexpr uint8_t shift_left = 0x02;
constexpr uint8_t shift_ctrl = 0x04;
constexpr uint8_t shift_alt = 0x08;

// Mouse buttons as the driver's button mask.
constexpr int mouse_left = 1;
constexpr int mouse_right = 2;
constexpr int mouse_middle = 4;

struct MouseReport {
  int column = 0;      // 0-based cell
  int line = 0;
  int button = 0;      // mouse_left / mouse_right / mouse_middle, 0 for none
  bool pressed = false;  // press, or release when false
  int wheel = 0;       // -1 up, +1 down, 0 none
  bool motion = false;
  bool operator==(const MouseReport&) const = default;
};

enum class EventKind { none, key, mouse, resize };

struct InputEvent {
  EventKind kind = EventKind::none;
  KeyPress key;
  MouseReport mouse;
};

// A backend implements these; the rest of the layer is shared.
struct Backend {
  const char* name;
  bool (*open)();
  void (*close)();
  // Puts a run of cells on the display (not yet visible).
  void (*draw_run)(int line, int column, const Cell* cells, int count);
  // Cursor at 0-based (line, column); shape as scan lines, start < 0 = normal.
  void (*set_cursor)(int line, int column, bool visible, int start, int end);
  // Makes what was drawn visible.
  void (*present)();
  // Waits up to timeout_ms (-1: no limit) for input.
  bool (*next_event)(InputEvent& event, int timeout_ms);
  uint64_t (*clock_ms)();  // monotonic milliseconds
  void (*sleep_ms)(int ms);
  std::tm (*local_time)();
  void (*tone)(int frequency, int ms);
  int (*run_child)(const std::vector<std::string>& argv);
};

// --- choosing and starting the backend
void platform_use(const Backend* backend);
const Backend* platform_backend();
bool platform_open();
void platform_close();
bool platform_is_open();

// The screen layer registers how to push the cell array out; the platform
// calls it whenever a person could see the screen (before waiting for
// input, during delays).
void platform_set_flush_hook(void (*hook)());
void platform_flush();

// --- keyboard (BIOS-like)
bool key_waiting();               // a key is ready, without waiting
KeyPress read_key();              // waits for the next key
uint8_t keyboard_shift_state();   // shift flags of the last key read
// Waits up to timeout_ms for any input (key or mouse); true when some came.
bool wait_input(int timeout_ms);

// --- mouse (driver-like). The state below changes as input is taken in
// (key_waiting, wait_input, read_key); asking does not take input.
bool mouse_present();
void mouse_set_present(bool present);
void mouse_show();
void mouse_hide();
bool mouse_visible();
// Position (0-based cells) and the buttons held now.
void mouse_position(int& column, int& line, int& buttons);
// Presses / releases of one button since the last call, with the position
// of the last one; the count is reset, as the driver does.
int mouse_press_info(int button, int& column, int& line);
int mouse_release_info(int button, int& column, int& line);
// Limits of the pointer area, 0-based inclusive.
void mouse_confine(int column1, int line1, int column2, int line2);
// Wheel steps since the last call (negative up).
int mouse_wheel_steps();

// --- clock and speaker
uint32_t bios_ticks();            // ticks since midnight, 18.2 per second
uint64_t clock_ms();
void delay_ms(int ms);            // flushes, then waits
std::tm local_time();
void speaker_tone(int frequency, int ms);

// --- before the screen is opened (the command-line help's pages): waits
// for one key on the terminal at standard input, any key, without echoing
// it and without waiting for Enter; the key's bytes are dropped. Ctrl+C
// still interrupts.
void wait_any_key_on_plain_terminal();

// --- child programs: hands the terminal over and takes it back.
// Returns the exit code, or -1 when the program could not be started.
int run_child_program(const std::vector<std::string>& argv);
// A line (CP437) for the next child program only: the terminal clears its
// own screen and shows it at the top before the child starts (the shell's
// "back with EXIT"), since the child starts on the terminal's normal screen.
void set_child_notice(const std::string& text);
const std::string& child_notice();

// The PC key value the key reader works with: the character for keys with
// one, the scan code x 256 otherwise, the keypad operators with their full
// code when the calculator keys are on, and the reader's own values for an
// arrow with Shift.
int pc_key_value(const KeyPress& key, bool calculator_keys);
