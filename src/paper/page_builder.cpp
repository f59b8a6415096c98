/*
 * Turns head movements and characters into text runs on pages. put extends the last run while
 * open_ holds and the font is unchanged; movements clear open_, so the next printed character
 * starts a run at the rounded x_. finish trims the runs, hands the pages over and leaves a fresh
 * first page for another job.
 */
#include "paper/page_builder.h"

#include <algorithm>
#include <cmath>

namespace paper {

page_builder::page_builder() { new_page(); }

void page_builder::new_page() {
  pages_.emplace_back();
  y_ = origin_top + line_spacing;
  x_ = origin_left + margin_;
  open_ = false;
}

void page_builder::put(char32_t ch) {
  const double w = cell_width(current);
  // At 10 cpi the 81st cell ends at 120 + 81 * 72 = 5952 and fits; the next would end at 6024 and
  // is cut, though x_ still moves on.
  if (x_ + w > page_width + 0.5) {
    x_ += w;
    open_ = false;
    return;
  }
  auto& runs = pages_.back().runs;
  if (open_ && !runs.empty() && runs.back().font == current) {
    runs.back().text += ch;
  } else if (ch != U' ' || current.underline) {
    // A blank outside a run only moves; blanks inside one stay and the
    // trailing ones go at the end.
    runs.push_back({static_cast<int>(std::lround(x_)), y_, std::u32string(1, ch), current});
    open_ = true;
  }
  x_ += w;
}

void page_builder::carriage_return() {
  x_ = origin_left + margin_;
  open_ = false;
}

void page_builder::line_feed() {
  y_ += line_spacing;
  open_ = false;
  if (y_ > bottom_limit) new_page();
}

void page_builder::form_feed() { new_page(); }

void page_builder::backspace() {
  x_ = std::max(origin_left + margin_, x_ - cell_width(current));
  open_ = false;
}

void page_builder::tab(int columns) {
  const double step = cell_width(current) * columns;
  const double from = x_ - origin_left - margin_;
  // The small addend keeps a position that rounding left just short of a stop from landing on that
  // same stop again.
  move_to((std::floor(from / step + 1e-9) + 1) * step);
}

void page_builder::set_left_margin(int columns) {
  // Judged against the old margin, so before margin_ changes.
  const bool line_empty = std::fabs(x_ - (origin_left + margin_)) < 0.5;
  margin_ = cell_width(current) * columns;
  if (line_empty) x_ = origin_left + margin_;
  open_ = false;
}

void page_builder::move_to(double x_from_margin) {
  x_ = origin_left + margin_ + x_from_margin;
  open_ = false;
}

std::vector<page> page_builder::finish() {
  for (auto& p : pages_) {
    for (auto& r : p.runs)
      if (!r.font.underline)
        while (!r.text.empty() && r.text.back() == U' ') r.text.pop_back();
    std::erase_if(p.runs, [](const text_run& r) { return r.text.empty(); });
  }
  while (!pages_.empty() && pages_.back().runs.empty()) pages_.pop_back();
  std::vector<page> done = std::move(pages_);
  pages_.clear();
  // new_page reads margin_ and line_spacing, so both are reset first.
  margin_ = 0;
  line_spacing = 120;
  current = {};
  new_page();
  return done;
}

}  // namespace paper
