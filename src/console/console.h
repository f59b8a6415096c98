// Console routines of the small programs (TUNDEX, MERVIL, KAVRO): the banner,
// the command line of file names, the VOQ notice, line feed, beep, frames and
// the centred alert box, written straight to the terminal with ANSI sequences.
// The console keeps a shadow of the 80 x 25 screen it wrote, since a terminal
// cannot be read back, so that the alert box can give back what lay under it.
// When standard output is not a terminal, or TERM is unset, "dumb" or not
// known to take ANSI sequences, text is written plainly (UTF-8, line ends as
// LF), without colours, cursor moves or the alert box frame.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 0 on a monochrome screen (no colours, or NO_COLOR set), else 1.
extern int color_on;
// Selects the cursor shape of curson.
extern int videomode;
// Frame characters of the current set.
extern uint8_t ws, ss, elo, ero, elu, eru;

// Takes the console over: detects a terminal and colours, clears the
// screen (on a terminal), cursor to the top left, attribute 7. Safe to call
// again. console_end() puts the terminal back (attributes, cursor shown);
// it also runs at exit.
void console_init();
void console_end();
// The same on another descriptor, as a terminal or not (tests).
void console_init_on(int fd, bool as_terminal);
bool console_is_terminal();

// Cursor in 1-based columns and rows, as the run-time library counts them.
void gotoxy(int x, int y);
int wherex();
int wherey();
void textattr(int attr);
// Writes CP437 text at the cursor in the current attribute. "\n" ends the
// line (to column 1 of the next row, scrolling at the bottom).
void cputs(const std::string& text);
// printf into CP437 text, then cputs.
void cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void line_feed();
void bell(int count);
// The notice that the program belongs to VOQ (two lines, the maker's line second).
void put_info_message();
// The program's name line at the cursor, white on blue (reverse video on a
// monochrome screen); the attribute is 7 again afterwards.
void put_program_banner(const std::string& title);
// A beep, the text, a line feed: how the batch programs say what went wrong.
void put_bell_message(const std::string& text);
// "Zuwenig Parameter !" as a bell message.
void put_too_few_arguments();

// A command line of file names as TUNDEX and MERVIL take it: no arguments
// show the usage text, fewer than `least` say so, and "/?" anywhere shows
// the VOQ notice; each ends the program with its exit code.
struct file_arguments_rules {
  const char* usage;
  std::size_t least;
  int usage_code, too_few_code, notice_code;
};
// The first four arguments in `names`, spelled as given.
// False, after the message and with `exit_code` set, when the program ends here.
bool read_file_arguments(const std::vector<std::string>& arguments, const file_arguments_rules& rules,
                         std::array<std::string, 4>& names, int& exit_code);

// A number counting up at column x, row y (the record number of a batch
// program), shown only on a terminal. show writes it at most every 100 ms:
// a person cannot read a number that changes more often. show_now writes it
// whatever the time (its final value).
struct progress_counter {
  int x = 16, y = 4;
  bool shown = false;
  std::chrono::steady_clock::time_point last{};
  void show(long number);
  void show_now(long number);
};
int change_graphic(int set);
void writechs(uint8_t ch, int attr, int n);
void cursoff();
void curson();
void invert_window(int x1, int y1, int x2, int y2, int attr);
void window3(int x1, int y1, int x2, int y2, int attr, int clear);
// Centred alert box on `row` (0-based); see the implementation. Returns 0.
int alertbox(const std::string& text, int beeps, int row, int wait_seconds, int style);

// For tests: the shadow cell at 0-based (row, column).
struct ConsoleCell {
  uint8_t ch;
  uint8_t attr;
};
ConsoleCell console_cell(int row, int column);
