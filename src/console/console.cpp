/*
 * Keeps a model of an 80 x 25 DOS screen and turns what is drawn on it into escape sequences or
 * plain text. Characters from cputs and writechs go through put_console_char, cells of frames and
 * boxes through put_cell_at; both record the cell in shadow and append its bytes to out, which
 * flush_out sends to out_fd. Cursor, attribute and the choice between terminal and plain output
 * are state shared by these routines. console_init or console_init_on has to run first: until then
 * the glyph table is empty and characters produce no bytes.
 */
#include "console/console.h"

#include "common/cp437.h"
#include "common/line_drawing.h"
#include "common/pc_colours.h"
#include "common/program_info.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <thread>
#include <vector>

int color_on = 1;
int videomode = 0;
uint8_t ws = 0xC4, ss = 0xB3, elo = 0xDA, ero = 0xBF, elu = 0xC0, eru = 0xD9;

namespace {

constexpr int columns = 80;
constexpr int rows = 25;

bool initialised = false;
bool terminal = false;
int out_fd = STDOUT_FILENO;
// The logical cursor, where the next character goes. put_cell_at moves the terminal's own cursor
// elsewhere, so send_cursor must bring the two together again before ordinary text follows.
int cursor_x = 0, cursor_y = 0;  // 0-based
int attribute = 7;
int sent_attribute = -1;  // what the terminal was last told, -1 unknown
bool cursor_hidden = false;

std::array<ConsoleCell, columns * rows> shadow;

// Everything goes through one buffer, written out before waits and at the end.
std::string out;

// The bytes of each code page 437 character: UTF-8, or where the locale names
// a codeset of one byte per character (ISO-8859-1, -15) its byte, plain ASCII
// for frames and arrows it lacks, '?' for the rest.
std::array<std::string, 256> glyph_bytes;

char ascii_stand_in(char line_drawing) {
  switch (line_drawing) {
    case 'q': return '-';
    case 'x': return '|';
    case 'l': case 'k': case 'm': case 'j': case 't': case 'u': case 'w': case 'v': case 'n': return '+';
    case 'a': case '0': return '#';
    case '-': return '^';
    case '.': return 'v';
    case ',': return '<';
    case '+': return '>';
    case '~': return '*';
    default: return '?';
  }
}

// Fills glyph_bytes once per initialisation, so that writing a character is only a table lookup.
// When the locale cannot be set, the table is filled with UTF-8.
void choose_glyphs() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  const char* codeset = locale != nullptr ? nl_langinfo(CODESET) : "";
  // ANSI_X3.4-1968 is the name glibc gives the ASCII codeset of the C locale; leaving it out here
  // gives that locale UTF-8 too. MB_CUR_MAX depends on the locale, so setlocale has to come before
  // this test.
  const bool single_byte = locale != nullptr && std::strcmp(codeset, "UTF-8") != 0 &&
                           std::strcmp(codeset, "ANSI_X3.4-1968") != 0 && MB_CUR_MAX == 1;
  for (int c = 0; c < 256; ++c) {
    const char32_t u = cp437_to_unicode(static_cast<uint8_t>(c));
    std::string& bytes = glyph_bytes[c];
    bytes.clear();
    if (!single_byte || u < 0x80) {
      append_utf8(bytes, u);
      continue;
    }
    char b[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t n = std::wcrtomb(b, static_cast<wchar_t>(u), &state);
    if (n != static_cast<size_t>(-1)) bytes.assign(b, n);
    else bytes = std::string(1, ascii_stand_in(line_drawing_substitute(u)));
  }
}

void append_glyph(uint8_t ch) { out += glyph_bytes[ch]; }

// write may take only part of the buffer, so the loop goes on from the first byte not yet written.
// The buffer is emptied even after a failure; otherwise the unsent text would pile up and be tried
// again at each flush.
void flush_out() {
  if (out.empty()) return;
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::write(out_fd, out.data() + done, out.size() - done);
    if (n <= 0) break;  // nothing sensible to do about a console that fails
    done += static_cast<size_t>(n);
  }
  out.clear();
}

// Takes a PC attribute byte: bits 0-2 foreground, bit 3 bright, bits 4-6 background, bit 7 blink.
// 0x1F, for example, gives fg 15 and bg 1, so the codes are 90 + pc_to_ansi_colour[7] and 40 +
// pc_to_ansi_colour[1]. Each sequence starts with 0, which resets the terminal, so nothing of the
// previous attribute remains. An attribute equal to the last one sent costs no output.
void send_attribute(int attr) {
  if (!terminal || attr == sent_attribute) return;
  char buf[40];
  if (color_on) {
    const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    std::snprintf(buf, sizeof buf, "\033[0;%d;%d%sm", (fg & 8 ? 90 : 30) + pc_to_ansi_colour[fg & 7],
                  40 + pc_to_ansi_colour[bg], attr & 0x80 ? ";5" : "");
  } else {
    // Monochrome: a light background is reverse video, a bright foreground bold.
    std::snprintf(buf, sizeof buf, "\033[0%s%s%sm", (attr & 0x70) ? ";7" : "", (attr & 0x08) ? ";1" : "",
                  (attr & 0x80) ? ";5" : "");
  }
  out += buf;
  sent_attribute = attr;
}

void send_cursor() {
  if (!terminal) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "\033[%d;%dH", cursor_y + 1, cursor_x + 1);
  out += buf;
}

void scroll_shadow_up() {
  std::move(shadow.begin() + columns, shadow.end(), shadow.begin());
  std::fill(shadow.end() - columns, shadow.end(), ConsoleCell{' ', 7});
}

// On the bottom row the shadow scrolls and CR LF makes the terminal follow; on other rows an
// explicit cursor position is sent. Plain output gets a single LF in both cases.
void cursor_to_next_line() {
  cursor_x = 0;
  if (cursor_y == rows - 1) {
    scroll_shadow_up();
    if (terminal) out += "\r\n";
  } else {
    ++cursor_y;
    if (terminal) send_cursor();
  }
  if (!terminal) out += '\n';
}

// One character at the cursor, as a DOS console writes it.
void put_console_char(uint8_t ch) {
  switch (ch) {
    case '\n':
      cursor_to_next_line();
      return;
    case '\r':
      cursor_x = 0;
      if (terminal) send_cursor();
      return;
    case 7:
      if (terminal) out += '\a';
      return;
    default:
      break;
  }
  send_attribute(attribute);
  shadow[cursor_y * columns + cursor_x] = ConsoleCell{ch, static_cast<uint8_t>(attribute)};
  append_glyph(ch);
  if (++cursor_x == columns) {
    // The console wraps to the next line.
    if (terminal) {
      cursor_x = columns - 1;
      cursor_to_next_line();
    } else {
      // On plain output only the logical cursor wraps. No LF is written, so a text of more than 80
      // characters stays one line in a file or pipe.
      cursor_x = 0;
      if (cursor_y < rows - 1) ++cursor_y;
      else scroll_shadow_up();
    }
  }
}

// Writes a cell without moving the logical cursor (frames, restoring).
void put_cell_at(int x, int y, ConsoleCell cell) {
  // Cells outside the screen are dropped, so a frame that reaches over the edge is clipped and
  // cannot write outside shadow.
  if (x < 0 || x >= columns || y < 0 || y >= rows) return;
  shadow[y * columns + x] = cell;
  if (!terminal) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "\033[%d;%dH", y + 1, x + 1);
  out += buf;
  send_attribute(cell.attr);
  append_glyph(cell.ch);
}

void flush_and_sleep_ms(int ms) {
  flush_out();
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void at_exit_restore() { console_end(); }

}  // namespace

// Escape sequences only for a terminal whose TERM is known to take them.
void console_init() {
  console_init_on(STDOUT_FILENO, isatty(STDOUT_FILENO) != 0 && term_takes_ansi(std::getenv("TERM")));
}

void console_init_on(int fd, bool as_terminal) {
  out_fd = fd;
  terminal = as_terminal;
  choose_glyphs();
  const char* term = std::getenv("TERM");
  const bool monochrome_term =
      term && (std::strcmp(term, "dumb") == 0 || (term_takes_ansi(term) && !term_takes_colour(term)));
  // NO_COLOR counts as soon as it exists, even with an empty value.
  const bool no_colour = std::getenv("NO_COLOR") != nullptr || monochrome_term;
  color_on = no_colour ? 0 : 1;
  shadow.fill(ConsoleCell{' ', 7});
  cursor_x = cursor_y = 0;
  attribute = 7;
  // -1 matches no attribute, so the first character written after this sends its attribute in
  // full.
  sent_attribute = -1;
  if (terminal) {
    out += "\033[0m\033[2J\033[H";
    sent_attribute = -1;
  }
  // Registered once, however often the console is initialised again.
  if (!initialised) std::atexit(at_exit_restore);
  initialised = true;
  flush_out();
}

// May run more than once, for example by an explicit call and again at exit; the sequences only
// reset attributes and show the cursor, so repeating them changes nothing further.
void console_end() {
  if (!initialised) return;
  if (terminal) {
    out += "\033[0m\033[?25h";
    sent_attribute = -1;
    cursor_hidden = false;
  }
  flush_out();
}

bool console_is_terminal() { return terminal; }

// A position outside the screen is ignored and the cursor stays where it was.
void gotoxy(int x, int y) {
  if (x < 1 || x > columns || y < 1 || y > rows) return;
  cursor_x = x - 1;
  cursor_y = y - 1;
  if (terminal) {
    send_cursor();
  } else if (x == 1) {
    // Plain output has no positions; a jump to the start of a line begins a new one.
    out += '\n';
  }
}

int wherex() { return cursor_x + 1; }
int wherey() { return cursor_y + 1; }

// Only remembers the attribute; the terminal hears of it with the next character written.
void textattr(int attr) { attribute = attr & 0xFF; }

void cputs(const std::string& text) {
  for (unsigned char ch : text) put_console_char(ch);
  flush_out();
}

void cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vector<char> buf(256);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buf.data(), buf.size(), format, copy);
  va_end(copy);
  // vsnprintf returns the length without the closing NUL, so 255 characters fit the first buffer
  // and 256 need a second pass with 257 bytes. That pass uses args, which is still unread because
  // the first one consumed the copy. A negative result prints nothing.
  if (n >= static_cast<int>(buf.size())) {
    buf.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
  }
  va_end(args);
  if (n > 0) cputs(std::string(buf.data(), static_cast<size_t>(n)));
}

void line_feed() {
  // LF then CR, as the DOS programs wrote it: the next line, first column.
  cursor_to_next_line();
  flush_out();
}

// The first flush brings waiting text to the screen before the sound. The pauses are kept on plain
// output too, and a count of 0 leaves just the 1 ms wait.
void bell(int count) {
  flush_and_sleep_ms(1);
  for (int k = 0; k < count; ++k) {
    // The terminal has only its bell; the tone of beep k would be 800 + 100 k Hz.
    if (terminal) out += '\a';
    flush_and_sleep_ms(70);
  }
}

// Numbers that arrive too early are dropped, not kept for later, so the caller has to give the
// last one to show_now. The first call passes because shown is still false.
void progress_counter::show(long number) {
  if (!console_is_terminal()) return;
  if (shown && std::chrono::steady_clock::now() - last < std::chrono::milliseconds(100)) return;
  show_now(number);
}

void progress_counter::show_now(long number) {
  if (!console_is_terminal()) return;
  last = std::chrono::steady_clock::now();
  shown = true;
  // The new number is written over the old one without blanking it, so it must not get shorter: 99
  // after 100 would read 990. The logical cursor stays behind the number.
  gotoxy(x, y);
  cprintf("%ld", number);
}

void put_info_message() {
  cputs("Dieses Programm ist Bestandteil von VOQ.\n");
  // The hex escape ends at the r, which is no hex digit; a letter from a to f there would be taken
  // into the escape.
  cputs("Es wird von VOQ aufgerufen und ist nicht f\x81r den Einzelbetrieb bestimmt.\n");
}

void put_program_banner(const std::string& title) {
  textattr(color_on ? 0x1F : 0x70);
  cputs(title);
  textattr(7);
}

void put_bell_message(const std::string& text) {
  bell(1);
  cputs(text);
  line_feed();
}

void put_too_few_arguments() { put_bell_message("\nZuwenig Parameter !\n\n"); }

bool read_file_arguments(const std::vector<std::string>& arguments, const file_arguments_rules& rules,
                         std::array<std::string, 4>& names, int& exit_code) {
  if (arguments.empty()) {
    cputs(rules.usage);
    line_feed();
    exit_code = rules.usage_code;
    return false;
  }
  if (arguments.size() < rules.least) {
    put_too_few_arguments();
    exit_code = rules.too_few_code;
    return false;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Names keep the spelling given: a new file is created as the user
    // wrote it, and an existing one is found without regard to case.
    const std::string& argument = arguments[i];
    if (argument == "/?") {
      line_feed();
      put_info_message();
      line_feed();
      exit_code = rules.notice_code;
      return false;
    }
    // Arguments after the fourth are still compared with "/?" but not stored. Names without an
    // argument keep what the caller had in them.
    if (i < names.size()) names[i] = argument;
  }
  return true;
}

// Set 1 selects the double-line CP437 frame characters, any other value the single-line ones.
// window3 reads them when it draws, so the set must be chosen before.
int change_graphic(int set) {
  if (set == 1) {
    ws = 0xCD; ss = 0xBA; elo = 0xC9; ero = 0xBB; elu = 0xC8; eru = 0xBC;
  } else {
    ws = 0xC4; ss = 0xB3; elo = 0xDA; ero = 0xBF; elu = 0xC0; eru = 0xD9;
  }
  return 0;
}

// Moves the cursor and wraps like ordinary text. Afterwards the attribute is 7, not the one set
// before the call.
void writechs(uint8_t ch, int attr, int n) {
  attribute = attr & 0xFF;
  for (int i = 0; i < n; ++i) put_console_char(ch);
  attribute = 7;
  flush_out();
}

void cursoff() {
  cursor_hidden = true;
  if (terminal) out += "\033[?25l";
  flush_out();
}

void curson() {
  cursor_hidden = false;
  // With videomode set the cursor becomes a steady block (2 q), otherwise a steady underline (4
  // q).
  if (terminal) out += videomode ? "\033[?25h\033[2 q" : "\033[?25h\033[4 q";
  flush_out();
}

// Fills the area with blanks in attr. Coordinates are 0-based; row y2 is included but column x2 is
// not, which window3 covers with its right frame side.
void invert_window(int x1, int y1, int x2, int y2, int attr) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x < x2; ++x) put_cell_at(x, y, ConsoleCell{' ', static_cast<uint8_t>(attr)});
}

// Leaves the cursor hidden and the drawn cells still in the buffer; the caller has to flush and,
// if wanted, call curson.
void window3(int x1, int y1, int x2, int y2, int attr, int clear) {
  cursoff();
  if (clear) invert_window(x1, y1, x2, y2, attr);
  const auto a = static_cast<uint8_t>(attr);
  put_cell_at(x1, y1, {elo, a});
  put_cell_at(x2, y1, {ero, a});
  put_cell_at(x1, y2, {elu, a});
  put_cell_at(x2, y2, {eru, a});
  for (int x = x1 + 1; x < x2; ++x) {
    put_cell_at(x, y1, {ws, a});
    put_cell_at(x, y2, {ws, a});
  }
  for (int y = y1 + 1; y < y2; ++y) {
    put_cell_at(x1, y, {ss, a});
    put_cell_at(x2, y, {ss, a});
  }
}

// Draws the box, beeps, waits and then puts back the cells that lay under it. Only style 1 shows
// the text inside the frame. On plain output the text appears whatever the style, and wait_seconds
// is not used.
int alertbox(const std::string& text, int beeps, int row, int wait_seconds, int style) {
  // A text too long for the screen is cut so that the box still fits.
  const std::string shown = text.substr(0, std::min<size_t>(text.size(), 71));
  const int len = static_cast<int>(shown.size());
  // With the longest text of 71 characters left is 4 and right is 79, the last column. The text
  // starts at left + 3, which leaves two blanks on each side.
  const int left = (80 - len) / 2;
  const int right = left + len + 4;
  // Keeps one row free above and below for the frame.
  row = std::clamp(row, 1, rows - 2);

  if (!terminal) {
    // Nothing to frame on plain output: the text on a line of its own.
    out += '\n';
    for (unsigned char ch : shown) append_glyph(ch);
    out += '\n';
    flush_out();
    bell(beeps);
    return 0;
  }

  // Must be read before window3, which hides the cursor and would make was_hidden true every time.
  const int saved_x = cursor_x, saved_y = cursor_y;
  const bool was_hidden = cursor_hidden;
  const int box_attr = color_on ? 0x40 : 0x70;
  change_graphic(1);
  std::vector<ConsoleCell> under;
  // Saved row by row from the shadow before anything is drawn; the restoring loop runs in the same
  // order, so k finds the matching cell.
  for (int y = row - 1; y <= row + 1; ++y)
    for (int x = left; x <= right; ++x) under.push_back(console_cell(y, x));
  window3(left, row - 1, right, row + 1, box_attr, 1);
  if (style == 1)
    for (int i = 0; i < len; ++i)
      put_cell_at(left + 3 + i, row, ConsoleCell{static_cast<uint8_t>(shown[i]), static_cast<uint8_t>(box_attr)});
  flush_out();
  bell(beeps);
  flush_and_sleep_ms(wait_seconds * 1000);

  size_t k = 0;
  for (int y = row - 1; y <= row + 1; ++y)
    for (int x = left; x <= right; ++x) put_cell_at(x, y, under[k++]);
  cursor_x = saved_x;
  cursor_y = saved_y;
  // Restoring the cells left the terminal's cursor at the box, so it is sent back to the saved
  // position.
  send_cursor();
  if (!was_hidden) curson();
  flush_out();
  return 0;
}

ConsoleCell console_cell(int row, int column) {
  if (row < 0 || row >= rows || column < 0 || column >= columns) return ConsoleCell{' ', 7};
  return shadow[row * columns + column];
}
