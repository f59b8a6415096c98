// The print head shared by the interpreters: it places characters at the
// current position in the current font, moves the position and starts new
// pages, and collects what it placed into pages.
#pragma once

#include <vector>

#include "paper/page.h"

namespace paper {

class page_builder {
 public:
  page_builder();

  font current;            // the font the next character is placed in
  int line_spacing = 120;  // units from one baseline to the next (6 lpi)

  // Places one character and moves one cell on. A character whose cell
  // runs past the right edge of the sheet is cut, never wrapped.
  void put(char32_t ch);
  void carriage_return();
  // The next line; a line below the printable area starts a new page.
  void line_feed();
  void form_feed();
  void backspace();
  // To the next multiple of `columns` cells of the current font, counted
  // from the left margin.
  void tab(int columns);
  // Left margin in cells of the current font; the position follows it
  // when nothing stands on the line since the last return.
  void set_left_margin(int columns);
  // Horizontal position, units right of the left margin.
  void move_to(double x_from_margin);
  // The pages of the job: a page ends at a form feed and at the end of the
  // job; empty pages at the end are not emitted.
  std::vector<page> finish();

 private:
  void new_page();
  std::vector<page> pages_;
  double x_ = 0;   // from the left edge of the sheet
  int y_ = 0;      // baseline
  double margin_ = 0;  // from the printable area's left edge
  bool open_ = false;  // the last run takes the next character
};

}  // namespace paper
