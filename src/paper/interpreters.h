// The printer languages of the virtual printer: each interpreter takes the
// bytes of a print job, in as many pieces as they are read (a sequence may
// be split between two pieces), and gives back the pages.
#pragma once

#include <string_view>
#include <vector>

#include "paper/charsets.h"
#include "paper/page.h"
#include "paper/page_builder.h"

namespace paper {

// ESC/P (24-pin): pitch, condensed, wide, bold, italic, underline (each
// alone or all at once by master select), super- and subscript, left margin
// and line spacing; every other sequence is
// passed over with its documented length, and an unknown one as ESC and
// one byte. LF returns to the left margin, as ESC/P printers do.
class escp_interpreter {
 public:
  explicit escp_interpreter(charset set = charset::cp437) : set_(set) {}
  void feed(std::string_view bytes);
  std::vector<page> finish();

 private:
  void byte(unsigned char b);
  void control(unsigned char b);
  void run_sequence();
  void reset();
  void update_font();

  charset set_;
  page_builder head_;
  std::string seq_;       // an escape sequence not yet complete
  int base_pitch_ = 10;   // 10, 12 or 15 cpi
  bool condensed_ = false;
  bool wide_ = false;
  bool wide_line_ = false;  // SO: wide until the end of the line
  bool emphasized_ = false;
  bool double_strike_ = false;
};

// PCL 5 text: pitch, style, stroke weight, underline, lines per inch,
// margins, symbol set (Roman-8 or PC-8) and line termination; other
// sequences are passed over by PCL's syntax (with their data, for those
// that carry bytes). `set` is the printer's own symbol set, which a reset
// (ESC E) returns to.
class pcl_interpreter {
 public:
  explicit pcl_interpreter(charset set = charset::roman8) : default_set_(set), set_(set) {}
  void feed(std::string_view bytes);
  std::vector<page> finish();

 private:
  void byte(unsigned char b);
  void text_byte(unsigned char b);
  void command(char parameterised, char group, double value, char parameter);
  void reset();

  charset default_set_;
  charset set_;
  page_builder head_;
  enum class state { text, escape, group, value } state_ = state::text;
  char parameterised_ = 0;
  char group_ = 0;
  std::string value_;
  long skip_ = 0;
  int termination_ = 0;  // ESC & k # G
};

// Plain text: CR, LF (with a return), FF and TAB (every 8 columns) move;
// other control bytes are dropped.
class text_interpreter {
 public:
  explicit text_interpreter(charset set = charset::cp437) : set_(set) {}
  void feed(std::string_view bytes);
  std::vector<page> finish();

 private:
  charset set_;
  page_builder head_;
};

std::vector<page> interpret_escp(std::string_view bytes, charset set = charset::cp437);
std::vector<page> interpret_pcl(std::string_view bytes, charset set = charset::roman8);
std::vector<page> interpret_text(std::string_view bytes, charset set = charset::cp437);

}  // namespace paper
