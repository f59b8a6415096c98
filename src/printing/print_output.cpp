#include "printing/print_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "alerts/alerts.h"
#include "common/cp437.h"
#include "common/file_helpers.h"
#include "common/atomic_file.h"
#include "common/host_path.h"
#include "dialogs/popup_prompts.h"
#include "dialogs/pulldown.h"
#include "dialogs/question_box.h"
#include "external/run_program.h"
#include "platform/platform.h"
#include "platform/printer_port.h"
#include "printing/virtual_printer.h"
#include "screen/keyboard.h"
#include "screen/message_text.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/diagnostics.h"
#include "settings/settings.h"

namespace {

// Texts of the installation.
constexpr int msg_file_missing = 1;
constexpr int msg_not_ready = 30;
constexpr int msg_printing = 72;
constexpr int msg_progress = 85;
constexpr int msg_not_available = 97;
constexpr int msg_show_or_print = 442;
constexpr int answers_print_show = 441;
constexpr int answers_no_yes = 260;
constexpr int title_print = 29;
constexpr int error_printer = 28;
constexpr int menu_ports = 9;

// A file line is taken in parts of at most this many bytes.
constexpr std::size_t line_part = 254;

// The width of the bar drawn last, for a bar that only grows.
int& bar_width_drawn = printing_state.bar_width_drawn;

bool printer_ready(int status) {
  return !(status & printer_io_error) && (status & printer_selected) && status != 0x30;
}

// The next part of a line: up to and including its line feed, at most
// line_part bytes. CR LF counts as one line end. `consumed` gets the bytes
// taken from the file.
bool read_line_part(FILE* f, std::string& part, long& consumed) {
  part.clear();
  consumed = 0;
  int ch;
  while (part.size() < line_part && (ch = std::fgetc(f)) != EOF) {
    ++consumed;
    if (ch == '\r') {
      const int next = std::fgetc(f);
      if (next == '\n') {
        ++consumed;
        part += '\n';
        break;
      }
      if (next != EOF) std::ungetc(next, f);
    }
    part += static_cast<char>(ch);
    if (ch == '\n') break;
  }
  return !part.empty();
}

long file_length(const std::string& file) {
  const int handle = share_file_open(file, O_RDONLY | O_CLOEXEC, 0);
  if (handle < 0) return 0;
  struct stat st {};
  const long length = fstat(handle, &st) == 0 ? static_cast<long>(st.st_size) : 0;
  close_file(handle, 0);
  return length;
}

struct progress_window {
  bool shown = false;
  int bar_attr = 0, label_attr = 0, edge_attr = 0;
  int count = 0;
  int percent = -1;
};

void open_progress(progress_window& w, long length) {
  alertbox(msg_printing, 0, 18, -1, 1, 0);
  save_window(17, 15, 65, 21);
  headline_window(17, 15, 63, 20, color_on ? 0x41 : 0x70, title_print, 12);
  w.shown = true;
  w.bar_attr = color_on ? 0x4E : 0x70;
  w.label_attr = color_on ? 0x4F : 0x70;
  w.edge_attr = color_on ? 0x40 : 0x70;
  w.count = static_cast<int>(std::min<long>(length / 500, 0x7FFF));
  w.percent = 0;
  bar_graph(21, 62, 18, 0, 1, w.bar_attr, w.label_attr, w.edge_attr, w.count);
  platform_flush();
}

void move_progress(progress_window& w, long length, long sent) {
  if (!w.shown || length <= 0) return;
  const int percent = static_cast<int>(100.0 / static_cast<double>(length) * static_cast<double>(sent));
  if (percent == w.percent) return;
  w.percent = percent;
  bar_graph(21, 62, 18, percent, 0, w.bar_attr, w.label_attr, w.edge_attr, w.count);
  platform_flush();
}

void close_progress(progress_window& w) {
  if (!w.shown) return;
  rsto_window(17, 15, 65, 21);
  w.shown = false;
}

bool esc_pressed() {
  if (!key_waiting()) return false;
  return pc_key_value(read_key(), false) == key_esc;
}

// Error 28, with what a spool command said about it (or what became of it,
// or why the virtual printer made nothing) below; that goes to the diagnostics log too, where it can still be read
// after the box is gone.
void report_printer_error(int port, const std::string& said) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < said.size();) {
    const std::size_t end = std::min(said.find('\n', start), said.size());
    lines.push_back(utf8_to_cp437(said.substr(start, end - start)));
    start = end + 1;
  }
  if (!lines.empty()) {
    // The stamp only; the date and time the program shows stay as they were.
    const std::string shown_date = actual_date, shown_time = actual_time;
    set_actual_date();
    set_actual_time();
    const std::string stamp = actual_date + "   " + actual_time + "   Druckfehler LPT" + std::to_string(port + 1) + " : ";
    actual_date = shown_date;
    actual_time = shown_time;
    for (const auto& line : lines) append_debug_line(stamp + line);
  }
  critical_error_detail(error_printer, -1, lines);
}

void report_printer_error(int port) { report_printer_error(port, printer_port_error_text(port)); }

// The end of a print that did not get through: what was sent stays sent.
int printer_failed(int port, progress_window& w) {
  close_progress(w);
  printer_port_end_job(port);
  report_printer_error(port);
  clear_screen(24);
  return -1;
}

// ESC @; its status is not looked at, a lost byte shows at the flush.
void send_reset(int port) {
  printer_port_write(port, 27);
  printer_port_write(port, 64);
}

// Codes that hold no control byte cannot be told from text, so they stay.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool removable_code(const std::string& code) {
  return std::any_of(code.begin(), code.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); });
}

// The codes of the installed printer. Reading them sets convert_chars,
// which is the installed printer's anyway, but the caller's mode stays.
printer_code_table installed_printer_codes() {
  printer_code_table codes;
  if (!font_file.empty() && existfile(font_file)) {
    const int mode = convert_chars;
    read_printer_codes(codes);
    convert_chars = mode;
  }
  return codes;
}

// The language of the installed driver; ESC/P without one. A printer of
// plain text gets no reset: ESC @ would print as "@" (or "§") there.
printer_language installed_language() {
  if (font_file.empty() || !existfile(font_file)) return printer_language::escp;
  installed_printer_codes();
  return driver_language;
}

// The next part of a text: up to and including its line feed, at most
// line_part bytes.
bool take_text_part(const std::string& text, std::size_t& at, std::string& part, long& consumed) {
  const std::size_t end = std::min({text.find('\n', at), text.size() - 1, at + line_part - 1});
  part = at < text.size() ? text.substr(at, end + 1 - at) : std::string();
  consumed = static_cast<long>(part.size());
  at += part.size();
  return !part.empty();
}

// A readable copy in a private directory; false when none could be made.
bool make_readable_copy(const std::string& file, std::string& dir, std::string& copy) {
  const std::string source = host_path(file);
  FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return false;
  std::string content;
  const bool read_ok = read_rest(in, content);
  std::fclose(in);
  if (!read_ok) return false;

  // The viewer runs on the terminal, in its codeset.
  const std::string text = utf8_to_locale_text(readable_print_text(content, installed_printer_codes()));

  dir = make_private_directory();
  if (dir.empty()) return false;
  const std::size_t slash = source.find_last_of('/');
  std::string base = slash == std::string::npos ? source : source.substr(slash + 1);
  if (base.empty()) base = "druck.txt";
  copy = dir + "/" + base;
  const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  for (std::size_t at = 0; ok && at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0) ok = false;
    else at += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(copy.c_str());
    ::rmdir(dir.c_str());
  }
  return ok;
}

bool is_virtual(printer_port_kind kind) {
  return kind == printer_port_kind::pdf_file || kind == printer_port_kind::pdf_spool;
}

// A job for the virtual printer: rendered whole in the installed driver's
// language, then the PDF replaces the port's file or goes to its spool
// command. Nothing reaches either unless the whole document was made, and a
// file is never left half written.
int print_on_virtual_printer(int port, FILE* f, int form_feed, int reset) {
  std::string content;
  const bool read_ok = read_rest(f, content);
  file_close(f, 0);
  progress_window none;
  if (!read_ok) return printer_failed(port, none);

  const printer_language language = installed_language();
  const bool with_reset = reset != 0 && language != printer_language::text;
  std::string pdf, why;
  const std::string target = printer_port_target(port);
  if (render_printer_job(printer_job(content, form_feed != 0, with_reset), language, convert_chars, pdf, why) == 0) {
    if (printer_port_kind_of(port) == printer_port_kind::pdf_file) {
      const std::string name = printer_pdf_file_name(target);
      if (!name.empty() && write_file_atomically(name, pdf)) {
        clear_screen(24);
        return 0;
      }
      why = (name.empty() ? target : name) + ": " + std::strerror(errno);
    } else {
      for (char byte : pdf)
        if (printer_port_write(port, static_cast<uint8_t>(byte)) == 0) return printer_failed(port, none);
      if (printer_port_flush(port) != 0 || printer_port_end_job(port) != 0) return printer_failed(port, none);
      clear_screen(24);
      return 0;
    }
  }
  printer_port_end_job(port);
  report_printer_error(port, why);
  clear_screen(24);
  return -1;
}

void show_print_file(const std::string& file) {
  std::string dir, copy;
  if (!make_readable_copy(file, dir, copy)) {
    // Without a copy the viewer gets the file itself (or says nothing when
    // it is missing).
    more(file);
    return;
  }
  more(copy);
  ::unlink(copy.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace

int ask_for_show_or_print(const std::string& file, int help) {
  for (;;) {
    const int answer = ask_really2(msg_show_or_print, answers_print_show, 0, help);
    if (answer == -1) return -1;
    if (answer == 0) return print_file(file, 1, 1, 0, 1);
    if (answer == 1) show_print_file(file);
  }
}

// The name is used as given: host names are matched without regard to case
// already, and capitals would garble a UTF-8 name.
int print_file(const std::string& file, int form_feed, int reset, int port, int progress) {
  return print_file_2(file, form_feed, reset, port, progress);
}

int print_file_2(const std::string& file, int form_feed, int reset, int port_arg, int progress) {
  const long length = file_length(file);

  const int port = port_arg <= 0 ? set_printer_port() : port_arg - 1;
  if (port < 0) return -1;

  while (!printer_ready(printer_port_status(port))) {
    // Without its variable the port is the default device, which a machine
    // of today seldom has: say which variable would name the printer.
    const std::string detail = printer_port_configured(port) ? std::string()
                                                             : printer_port_variable(port) + " ist nicht gesetzt: " +
                                                                   printer_port_target(port);
    if (ask_really2(msg_not_ready, answers_no_yes, 1, -1, 105, detail) > 0) continue;
    printer_port_end_job(port);
    clear_screen(24);
    return -1;
  }

  FILE* f = existfile(file) ? file_open(file, "rb", 0) : nullptr;
  if (f == nullptr) {
    alertbox(msg_file_missing, make_bell, 18, message_wait, 1, 0);
    printer_port_end_job(port);
    clear_screen(24);
    return -1;
  }

  if (is_virtual(printer_port_kind_of(port))) return print_on_virtual_printer(port, f, form_feed, reset);

  progress_window window;
  // A text port gets what the viewer shows: no printer codes, no
  // conversion for the printer, no carriage returns.
  const bool as_text = printer_port_kind_of(port) == printer_port_kind::text_spool;
  std::string text;
  std::size_t text_at = 0;
  if (as_text) {
    std::string content;
    if (!read_rest(f, content)) {
      file_close(f, 0);
      return printer_failed(port, window);
    }
    text = readable_print_text(content, installed_printer_codes());
  }
  const long total = as_text ? static_cast<long>(text.size()) : length;
  if (as_text || installed_language() == printer_language::text) reset = 0;
  if (reset) send_reset(port);
  if (progress) open_progress(window, total);

  std::string part, bytes;
  long consumed = 0, sent = 0;
  while (as_text ? take_text_part(text, text_at, part, consumed) : read_line_part(f, part, consumed)) {
    if (esc_pressed()) {
      close_progress(window);
      file_close(f, 0);
      // What was sent before Esc stays printed, and must get there.
      if (printer_port_end_job(port) != 0) report_printer_error(port);
      clear_screen(24);
      return -1;
    }
    sent += consumed;
    move_progress(window, total, sent);
    for (char ch : part) {
      const int c = static_cast<unsigned char>(ch);
      if (as_text) {
        if (printer_port_write(port, static_cast<uint8_t>(c)) == 0) {
          file_close(f, 0);
          return printer_failed(port, window);
        }
        continue;
      }
      // The status of the character's own byte tells; a lost extra byte
      // shows at the flush.
      bytes.clear();
      append_printer_bytes(bytes, static_cast<unsigned char>(c));
      if (printer_port_write(port, static_cast<uint8_t>(bytes[0])) == 0) {
        file_close(f, 0);
        return printer_failed(port, window);
      }
      for (std::size_t k = 1; k < bytes.size(); ++k) printer_port_write(port, static_cast<uint8_t>(bytes[k]));
    }
    // A line at a time reaches the port, so a lost byte is seen here.
    if (printer_port_flush(port) != 0) {
      file_close(f, 0);
      return printer_failed(port, window);
    }
  }
  const bool read_ok = !std::ferror(f);
  file_close(f, 0);
  if (!read_ok) return printer_failed(port, window);

  if (form_feed) printer_port_write(port, 12);
  close_progress(window);
  if (progress) clear_screen(24);

  if (printer_port_flush(port) != 0) return printer_failed(port, window);
  const int status = printer_port_status(port);
  if ((status & printer_io_error) || status == 0x30) return printer_failed(port, window);

  if (reset) send_reset(port);
  if (printer_port_end_job(port) != 0) return printer_failed(port, window);
  clear_screen(24);
  return 0;
}

int set_printer_port() {
  // The pop-up opens on a port, not on the switched-off network printer
  // that the menu lists first.
  PulldownMenu& ports = pulldown[menu_ports];
  const int count = menu_option_count(menu_ports);
  if (ports.current_option >= 0 && ports.current_option < count && ports.not_available[ports.current_option])
    for (int o = 0; o < count; ++o)
      if (!ports.not_available[o]) {
        ports.current_option = o;
        break;
      }
  for (;;) {
    const int option = popup(menu_ports, 40, 14, 0);
    if (option < 0) return -1;
    if (option >= 1 && option <= 3) return option - 1;
    // Only LPT1 to LPT3 exist; the menu is offered again.
    alertbox(msg_not_available, 1, 18, 2, 1, 0);
  }
}

int bar_graph(int x1, int x2, int y, int p, int label, int bar_attr, int label_attr, int edge_attr, int count) {
  if (label) {
    put_message(x1 - 1, y - 2, msg_progress, label_attr);
    bar_width_drawn = 0;
  }
  if (p < 0 || p > 100) return -1;
  if (count == 0) count = 1;
  // (x2 - x1) / 20 * p / 5, in whole numbers so that 100 % is the full width.
  const int w = (x2 - x1) * p / 100;
  if (count <= 50) {
    display_n_chr_attr(y + 1, x1 + 1, w, 0xDF, edge_attr);
    display_n_chr_attr(y, x1 + 1, w, 0xDC, edge_attr);
    display_n_chr_attr(y, x1, w, 0xB1, bar_attr);
  } else if (w > bar_width_drawn) {
    if (w > 40) return -1;
    // One cell per step; a longer step fills the cells between.
    for (int k = bar_width_drawn + 1; k <= w; ++k) {
      display_n_chr_attr(y + 1, x1 + k, 1, 0xDF, edge_attr);
      display_n_chr_attr(y, x1 + k, 1, 0xDC, edge_attr);
      display_n_chr_attr(y, x1 + k - 1, 1, 0xB1, bar_attr);
    }
  }
  bar_width_drawn = w;
  return 0;
}

std::string readable_print_text(const std::string& content, const printer_code_table& codes) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (!codes[i].empty() && removable_code(codes[i])) order.push_back(i);
  // The longest code wins where one begins like another.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return codes[a].size() > codes[b].size(); });

  std::string out;
  out.reserve(content.size());
  std::size_t i = 0;
  while (i < content.size()) {
    bool matched = false;
    for (std::size_t k : order) {
      if (content.compare(i, codes[k].size(), codes[k]) != 0) continue;
      i += codes[k].size();
      // The margin code carries the width as one byte after it.
      if (k == static_cast<std::size_t>(code_left_margin) && i < content.size()) ++i;
      matched = true;
      break;
    }
    if (matched) continue;
    const auto c = static_cast<unsigned char>(content[i++]);
    if (c == '\n' || c == '\f' || c == '\t') out += static_cast<char>(c);
    else if (!is_control(c)) append_utf8(out, cp437_to_unicode(c));
  }
  return out;
}
