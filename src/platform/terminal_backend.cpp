#include "platform/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <string>
#include <thread>

#include "common/cp437.h"
#include "platform/colour_table.h"
#include "platform/key_decode.h"
#include "common/line_drawing.h"

// From term.h, whose capability macros would clash with our names.
extern "C" {
struct term;
int setupterm(const char* name, int fd, int* error);
int del_curterm(struct term* terminal);
extern struct term* cur_term;
}

namespace {

// Presses, releases and (1002) the pointer's moves while a button is held,
// so that a drag follows the pointer; SGR coordinates (1006).
constexpr const char* mouse_on = "\033[?1000h\033[?1002h\033[?1006h";
constexpr const char* mouse_off = "\033[?1006l\033[?1002l\033[?1000l";
// xterm's "meta sends escape": Alt+X arrives as ESC x, not as the 8-bit
// character; saved before and restored after (terminals without it ignore both).
constexpr const char* meta_on = "\033[?1036s\033[?1036h";
constexpr const char* meta_off = "\033[?1036r";

SCREEN* term_screen = nullptr;
FILE* term_out = stdout;
FILE* term_in = stdin;
int in_fd = 0;
int out_fd = 1;

termios saved_tio{};
bool have_saved_tio = false;

// What a signal handler writes to put the terminal back; built before any
// handler is installed, so the handler only calls write().
char reset_string[256] = "";
size_t reset_length = 0;

volatile sig_atomic_t resized = 0;

struct AttrLook {
  attr_t attrs = A_NORMAL;
  short pair = 0;
};
std::array<AttrLook, 256> looks;

// How each code page 437 character reaches the terminal: as a character of
// the locale's codeset, or (acs set) as one of the terminal's line-drawing
// characters where the codeset has no such character.
struct Glyph {
  wchar_t wide = L' ';
  char acs = 0;
  bool fill = false;  // a block: a blank in the character's colour stands for it
};
std::array<Glyph, 256> glyphs;
// A codeset of one byte per character (ISO-8859-1, -15 ...) instead of UTF-8:
// the characters the terminal sends for the bytes 0x80 to 0xFF (0: none).
bool single_byte_codeset = false;
std::array<char32_t, 128> high_bytes{};

std::string input;  // bytes read but not yet decoded
KeyFamily key_family = KeyFamily::xterm;

// Everything drawn, so that a terminal that was too small or lost cells in
// a resize can get the whole screen back.
std::array<Cell, screen_lines * screen_columns> drawn{};
bool too_small = false;  // the terminal shows the size notice instead
int escape_delay_ms = 25;

std::string cursor_style;  // Ss capability, empty when the terminal has none
int shown_cursor_shape = -2;  // what was last sent (-2 nothing yet)
int cursor_line = 0, cursor_column = 0, cursor_start = -1, cursor_end = -1;
bool cursor_visible = true;
int shown_visibility = -1;

void write_all(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void restore_for_signal() {
  write_all(out_fd, reset_string, reset_length);
  if (have_saved_tio) tcsetattr(in_fd, TCSANOW, &saved_tio);
}

void on_fatal_signal(int sig) {
  restore_for_signal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_winch(int) { resized = 1; }

const int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void install_signals() {
  struct sigaction sa{};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  for (int s : fatal_signals) sigaction(s, &sa, nullptr);
  struct sigaction sw{};
  sw.sa_handler = on_winch;
  sigemptyset(&sw.sa_mask);
  sigaction(SIGWINCH, &sw, nullptr);
}

void remove_signals() {
  for (int s : fatal_signals) signal(s, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
}

std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

void build_reset_string() {
  std::string r = mouse_off;
  r += meta_off;
  if (!cursor_style.empty()) r += "\033[0 q";
  r += capability("sgr0");
  r += capability("cnorm");
  r += capability("rmkx");
  r += capability("rmcup");
  if (r.size() >= sizeof reset_string) r.resize(sizeof reset_string - 1);
  std::memcpy(reset_string, r.data(), r.size());
  reset_string[r.size()] = 0;
  reset_length = r.size();
}

void build_looks() {
  const bool colour = has_colors();
  if (colour) start_color();
  const int colours = colour ? COLORS : 0, pairs = colour ? COLOR_PAIRS : 0;
  for (int a = 0; a < 256; ++a) {
    const ColourLook c = colour_look(static_cast<uint8_t>(a), colours, pairs);
    AttrLook look;
    if (c.blink) look.attrs |= A_BLINK;
    if (c.bold) look.attrs |= A_BOLD;
    if (c.reverse) look.attrs |= A_REVERSE;
    if (colour && c.pair > 0 && c.pair < pairs) init_extended_pair(c.pair, c.fg, c.bg);
    look.pair = static_cast<short>(c.pair < pairs ? c.pair : 0);
    looks[a] = look;
  }
}

// The terminal's character set: UTF-8 where the locale's codeset is UTF-8 or
// the locale says nothing (C, POSIX); a codeset the locale names otherwise
// gets the characters it has and a stand-in for the others (build_glyphs).
void choose_character_set() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  const char* codeset = locale != nullptr ? nl_langinfo(CODESET) : "";
  single_byte_codeset = locale != nullptr && std::strcmp(codeset, "UTF-8") != 0 &&
                        std::strcmp(codeset, "ANSI_X3.4-1968") != 0 && MB_CUR_MAX == 1;
  if (!single_byte_codeset && (locale == nullptr || std::strcmp(codeset, "UTF-8") != 0))
    std::setlocale(LC_CTYPE, "C.UTF-8");  // without UTF-8 every glyph beyond ASCII would be dropped
  high_bytes.fill(0);
  if (single_byte_codeset) {
    for (int b = 0x80; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      wchar_t w = 0;
      std::mbstate_t state{};
      if (std::mbrtowc(&w, &byte, 1, &state) == 1) high_bytes[b - 0x80] = static_cast<char32_t>(w);
    }
  }
}

// Whether the terminal's line-drawing set has the character `acs` (terminfo
// acsc lists them in pairs: ours, the terminal's).
bool terminal_draws(char acs) {
  const std::string pairs = capability("acsc");
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    if (pairs[i] == acs) return true;
  return false;
}

// A character the codeset lacks: the terminal's line-drawing character where
// it has one that looks the same, else what reads as the same thing in
// ASCII. Blocks and half blocks (button shadows, bars) become blanks in
// their colour, an arrow its ASCII form, the window mark a star.
Glyph stand_in(char32_t u) {
  Glyph g;
  const char acs = line_drawing_substitute(u);
  switch (u) {
    case U'█': case U'▄': case U'▀': case U'▌': case U'▐':
      g.fill = true;
      return g;
    case U'■': g.wide = L'*'; return g;
  }
  const char ascii = line_drawing_ascii(u);
  g.wide = ascii ? static_cast<wchar_t>(ascii) : L'?';
  if (acs && terminal_draws(acs)) {
    g.acs = acs;
    g.wide = 0;
  }
  return g;
}

// How each character reaches the terminal, once its description is known.
void build_glyphs() {
  for (int c = 0; c < 256; ++c) {
    const char32_t u = cp437_to_unicode(static_cast<uint8_t>(c));
    Glyph g;
    g.wide = static_cast<wchar_t>(u);
    if (single_byte_codeset && u >= 0x80) {
      char bytes[MB_LEN_MAX];
      std::mbstate_t state{};
      if (std::wcrtomb(bytes, g.wide, &state) == static_cast<size_t>(-1)) g = stand_in(u);
    }
    glyphs[c] = g;
  }
}

// A blank in a colour of ours is sent as a blank, never by clearing: ncurses
// clears a line's end or a longer run of blanks in the current colour where
// the terminal description claims that colour is kept (bce), but tmux and
// some desktop terminals clear to their default background instead, so a
// repaint lost the background of the menu bar and of every run it cleared.
// Concealed text is no blank to ncurses, and a blank shows nothing to
// conceal: such runs are marked so and sent as they are. A single blank or
// two between words ncurses always sends, so they stay unmarked and the
// text is not cut up by attribute changes.
constexpr int shortest_clearable_run = 3;

bool coloured_blank(const Cell& cell) {
  const Glyph& g = glyphs[cell.ch];
  return g.wide == L' ' && !g.acs && !g.fill && looks[cell.attr].pair != 0;
}

// Sends line `line` of the screen copy, whole, to ncurses, which passes on
// only what changed.
void put_line(int line) {
  const Cell* row = &drawn[line * screen_columns];
  cchar_t cells[screen_columns];
  for (int i = 0; i < screen_columns;) {
    // A run of equal blanks in one colour: marked when ncurses might clear it.
    int end = i + 1;
    if (coloured_blank(row[i]))
      while (end < screen_columns && row[end].attr == row[i].attr && coloured_blank(row[end])) ++end;
    const bool mark = end > i + 1 ? end - i >= shortest_clearable_run || end == screen_columns
                                  : coloured_blank(row[i]) && i == screen_columns - 1;
    for (; i < end; ++i) {
      const Glyph& g = glyphs[row[i].ch];
      // A block stands as a blank whose background is the block's colour.
      const int fg = row[i].attr & 0x0F;
      const AttrLook& look = g.fill ? looks[(fg & 0x07) << 4 | fg] : looks[row[i].attr];
      if (g.acs) {
        wchar_t wide[CCHARW_MAX + 1] = {};
        attr_t attrs = 0;
        short pair = 0;
        getcchar(NCURSES_WACS(g.acs), wide, &attrs, &pair, nullptr);
        setcchar(&cells[i], wide, attrs | look.attrs, look.pair, nullptr);
      } else {
        const wchar_t wide[2] = {g.fill ? L' ' : g.wide, 0};
        setcchar(&cells[i], wide, look.attrs | (mark || g.fill ? A_INVIS : A_NORMAL), look.pair, nullptr);
      }
    }
  }
  mvadd_wchnstr(line, 0, cells, screen_columns);
}

// Below 80 x 25 the screen would be cut off: a notice of the size needed
// stands in for it until the terminal is large enough again. Either way
// every cell is sent anew.
void fit_screen() {
  too_small = LINES < screen_lines || COLS < screen_columns;
  erase();
  if (too_small) {
    wchar_t size[64];
    std::swprintf(size, 64, L"jetzt %d x %d.", COLS, LINES);
    // How to get there: most terminals open at 80 x 24, and xterm lets a
    // program grow its window (which OLBRIX asks for) only when allowed.
    const wchar_t* notice[] = {L"Das Fenster ist zu klein.",
                               L"N\u00f6tig sind 80 x 25 Zeichen,",
                               size,
                               L"",
                               L"Das Fenster gr\u00f6\u00dfer ziehen, vor dem Start",
                               L"\u00bbresize -s 25 80\u00ab eingeben oder in xterm",
                               L"allowWindowOps erlauben: dann w\u00e4chst es von selbst."};
    constexpr int notice_lines = sizeof notice / sizeof notice[0];
    const int top = std::max(0, (LINES - notice_lines) / 2);
    for (int i = 0; i < notice_lines && top + i < LINES; ++i) {
      const int width = static_cast<int>(std::wcslen(notice[i]));
      mvaddnwstr(top + i, std::max(0, (COLS - width) / 2), notice[i], COLS);
    }
  } else {
    for (int line = 0; line < screen_lines; ++line) put_line(line);
  }
  clearok(curscr, TRUE);
  shown_visibility = -1;
}

// Whether the full-screen program can run here: both streams a terminal
// whose type is known and can place the cursor. Nothing is sent before.
bool usable_terminal(FILE* out, FILE* in, const char* term) {
  if (!isatty(fileno(out)) || !isatty(fileno(in))) return false;
  if (term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0 || std::strcmp(term, "unknown") == 0)
    return false;
  int err = 0;
  if (setupterm(term, fileno(out), &err) != OK) return false;
  const std::string cup = capability("cup");
  del_curterm(cur_term);
  return !cup.empty();
}

bool open_on(FILE* out, FILE* in, const char* term) {
  // Only the character type: numbers are formatted and read with a decimal point everywhere.
  choose_character_set();
  term_out = out;
  term_in = in;
  in_fd = fileno(in);
  out_fd = fileno(out);
  have_saved_tio = tcgetattr(in_fd, &saved_tio) == 0;

  if (const char* d = std::getenv("ESCDELAY")) {
    int v = std::atoi(d);
    if (v > 0 && v < 1000) escape_delay_ms = v;
  }

  term_screen = newterm(term, out, in);
  if (term_screen == nullptr) return false;
  set_term(term_screen);
  build_glyphs();
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);  // sends the keypad-transmit mode: keypad operators arrive as ESC O x
  build_looks();
  key_family = key_family_of(term);
  cursor_style = capability("Ss");
  build_reset_string();
  install_signals();

  input.clear();
  shown_cursor_shape = -2;
  shown_visibility = -1;
  if ((LINES < screen_lines || COLS < screen_columns) && isatty(out_fd)) {
    // Too small for the PC screen: ask the terminal to grow (xterm window
    // operation; terminals that do not know it ignore it).
    fprintf(term_out, "\033[8;%d;%dt", std::max(LINES, screen_lines), std::max(COLS, screen_columns));
    fflush(term_out);
  }
  drawn.fill(Cell{' ', 0x07});
  fit_screen();
  refresh();
  fputs(mouse_on, term_out);
  fputs(meta_on, term_out);
  fflush(term_out);
  return true;
}

// Streams and terminal type for the next open; the real terminal unless
// terminal_open_on chose others.
FILE* next_out = nullptr;
FILE* next_in = nullptr;
const char* next_term = nullptr;

bool t_open() {
  const char* term = std::getenv("TERM");
  if (next_out) {
    FILE* out = next_out;
    next_out = nullptr;
    return open_on(out, next_in, next_term);
  }
  if (!usable_terminal(stdout, stdin, term)) return false;
  return open_on(stdout, stdin, term);
}

void t_close() {
  if (term_screen == nullptr) return;
  fputs(mouse_off, term_out);
  fputs(meta_off, term_out);
  if (!cursor_style.empty()) fputs("\033[0 q", term_out);
  fflush(term_out);
  curs_set(1);
  endwin();
  delscreen(term_screen);
  term_screen = nullptr;
  if (have_saved_tio) tcsetattr(in_fd, TCSANOW, &saved_tio);
  remove_signals();
}

void t_draw_run(int line, int column, const Cell* cells, int count) {
  if (line < 0 || line >= screen_lines || column < 0 || column >= screen_columns) return;
  if (count > screen_columns - column) count = screen_columns - column;
  if (count <= 0) return;
  std::copy(cells, cells + count, &drawn[line * screen_columns + column]);
  if (!too_small) put_line(line);
}

void t_set_cursor(int line, int column, bool visible, int start, int end) {
  cursor_line = line;
  cursor_column = column;
  cursor_visible = visible;
  cursor_start = start;
  cursor_end = end;
}

// A PC cursor of four scan lines or more looks like a block, a thinner one
// like an underline; the normal cursor is the terminal's own.
int cursor_shape_code() {
  if (cursor_start < 0) return 0;
  return cursor_end - cursor_start >= 3 ? 2 : 4;
}

void t_present() {
  if (term_screen == nullptr) return;
  const int visibility = cursor_visible && !too_small ? 1 : 0;
  if (visibility != shown_visibility) {
    curs_set(visibility);
    shown_visibility = visibility;
  }
  if (!too_small) move(cursor_line, cursor_column);
  refresh();
  const int shape = cursor_shape_code();
  if (!cursor_style.empty() && shape != shown_cursor_shape) {
    fprintf(term_out, "\033[%d q", shape);
    fflush(term_out);
    shown_cursor_shape = shape;
  }
}

void handle_resize() {
  resized = 0;
  winsize ws{};
  if (ioctl(out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  fit_screen();
  t_present();
}

// Reads what the terminal has sent within timeout_ms; false when nothing came.
bool read_more(int timeout_ms) {
  pollfd p{in_fd, POLLIN, 0};
  int r = poll(&p, 1, timeout_ms);
  if (r <= 0) return false;
  char buf[512];
  ssize_t n = ::read(in_fd, buf, sizeof buf);
  if (n > 0) {
    input.append(buf, static_cast<size_t>(n));
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal is gone: nobody can answer any more.
    restore_for_signal();
    _exit(129);
  }
  return false;
}

bool t_next_event(InputEvent& event, int timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    if (resized) {
      handle_resize();
      event = InputEvent{};
      event.kind = EventKind::resize;
      return true;
    }
    if (!input.empty()) {
      const auto* b = reinterpret_cast<const uint8_t*>(input.data());
      const char32_t* charset = single_byte_codeset ? high_bytes.data() : nullptr;
      Decoded d = decode_input(b, input.size(), false, key_family, charset);
      if (d.status == DecodeStatus::incomplete) {
        if (read_more(escape_delay_ms)) continue;
        d = decode_input(b, input.size(), true, key_family, charset);
        if (d.length == 0) d.length = input.size();  // nothing sensible: drop it
      }
      input.erase(0, d.length);
      // Behind the size notice nothing may happen unseen: keys and clicks
      // are dropped (a key rings the bell), so the screen that comes back
      // is the one the user left.
      if (too_small && (d.status == DecodeStatus::key || d.status == DecodeStatus::mouse)) {
        if (d.status == DecodeStatus::key) beep();
        continue;
      }
      if (d.status == DecodeStatus::key) {
        event = InputEvent{};
        event.kind = EventKind::key;
        event.key = d.key;
        return true;
      }
      if (d.status == DecodeStatus::mouse) {
        event = InputEvent{};
        event.kind = EventKind::mouse;
        event.mouse = d.mouse;
        return true;
      }
      continue;  // ignored bytes
    }
    int wait = -1;
    if (timeout_ms >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    if (!read_more(wait)) {
      if (resized) continue;
      if (timeout_ms >= 0 && clock::now() >= deadline) return false;
    }
  }
}

uint64_t t_clock_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void t_sleep_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::tm t_local_time() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

void t_tone(int, int ms) {
  // A terminal has only its bell: one per tone, then the tone's time.
  if (term_screen) beep();
  t_sleep_ms(ms);
}

// The child's notice on the cleared normal screen, in the terminal's codeset.
void show_child_notice() {
  const std::string& notice = child_notice();
  if (notice.empty()) return;
  const char* clear = tigetstr(const_cast<char*>("clear"));
  if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) fputs(clear, term_out);
  std::string bytes;
  for (unsigned char c : notice) {
    const Glyph& g = glyphs[c];
    char b[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t n = std::wcrtomb(b, g.wide != 0 ? g.wide : L'?', &state);
    if (n != static_cast<size_t>(-1)) bytes.append(b, n);
  }
  bytes += "\n\n";
  fputs(bytes.c_str(), term_out);
  fflush(term_out);
}

int t_run_child(const std::vector<std::string>& argv) {
  if (term_screen) {
    fputs(mouse_off, term_out);
    fputs(meta_off, term_out);
    fflush(term_out);
    def_prog_mode();
    endwin();
    show_child_notice();
  }
  struct sigaction ignore{}, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  // A pipe that closes on exec tells whether the program could be started.
  int status_pipe[2];
  int result = -1;
  if (pipe2(status_pipe, O_CLOEXEC) == 0) {
    pid_t pid = fork();
    if (pid == 0) {
      signal(SIGINT, SIG_DFL);
      signal(SIGQUIT, SIG_DFL);
      for (int s : fatal_signals) signal(s, SIG_DFL);
      signal(SIGWINCH, SIG_DFL);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      int err = errno;
      write_all(status_pipe[1], reinterpret_cast<const char*>(&err), sizeof err);
      _exit(127);
    }
    close(status_pipe[1]);
    if (pid > 0) {
      int err = 0;
      ssize_t got;
      do got = ::read(status_pipe[0], &err, sizeof err); while (got < 0 && errno == EINTR);
      int status = 0;
      pid_t w;
      do w = waitpid(pid, &status, 0); while (w < 0 && errno == EINTR);
      if (got <= 0 && w == pid) {
        if (WIFEXITED(status)) result = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
      }
    }
    close(status_pipe[0]);
  }

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  if (term_screen) {
    reset_prog_mode();
    fputs(mouse_on, term_out);
    fputs(meta_on, term_out);
    fflush(term_out);
    shown_cursor_shape = -2;
    shown_visibility = -1;
    clearok(curscr, TRUE);  // the child has drawn over everything
    t_present();
  }
  input.clear();
  return result;
}

}  // namespace

const Backend terminal_backend = {
    "terminal", t_open, t_close, t_draw_run, t_set_cursor, t_present, t_next_event,
    t_clock_ms, t_sleep_ms, t_local_time, t_tone, t_run_child,
};

bool terminal_open_on(FILE* out, FILE* in, const char* term) {
  platform_close();
  platform_use(&terminal_backend);
  next_out = out;
  next_in = in;
  next_term = term;
  return platform_open();
}
