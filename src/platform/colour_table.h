// How a PC text attribute looks on a terminal with a given number of
// colours and colour pairs. Pure, so that the whole table can be tested
// without a terminal; the terminal backend registers the pairs it names.
#pragma once

#include <cstdint>

#include "common/pc_colours.h"

struct ColourLook {
  int pair = 0;       // colour pair; 0 is the terminal's white on black
  int fg = 7, bg = 0;  // terminal colour numbers (ANSI order, 8-15 bright)
  bool bold = false;
  bool blink = false;
  bool reverse = false;  // monochrome only
  bool operator==(const ColourLook&) const = default;
};

// colours: what the terminal offers (0 without colour); pairs: how many
// colour pairs, pair 0 included.
constexpr ColourLook colour_look(uint8_t attr, int colours, int pairs) {
  ColourLook look;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  look.blink = (attr & 0x80) != 0;
  if (colours < 8 || pairs < 64) {
    // Monochrome: a light background is shown reversed, bright as bold.
    look.reverse = bg != 0;
    look.bold = fg > 8;
    look.fg = look.reverse ? 0 : 7;
    look.bg = look.reverse ? 7 : 0;
    return look;
  }
  if (colours >= 16 && pairs > 128) {
    look.pair = 1 + fg * 8 + bg;
    look.fg = pc_to_ansi_colour[fg & 7] + (fg & 8);
    look.bg = pc_to_ansi_colour[bg];
    return look;
  }
  // Eight colours: bright foregrounds become bold. Dark grey (the window
  // shadows) must stay dark, and bold black shows bright on most terminals:
  // it becomes black, or blue where the background is black already.
  int low = fg & 7;
  if (fg == 8) low = bg == 0 ? 1 : 0;
  look.bold = fg > 8;
  look.fg = pc_to_ansi_colour[low];
  look.bg = pc_to_ansi_colour[bg];
  // White on black lands on pair 0, the terminal's default pair, when
  // there is no spare pair for it.
  const int index = (low ^ 7) * 8 + bg;
  look.pair = pairs > 64 ? index + 1 : index;
  return look;
}
