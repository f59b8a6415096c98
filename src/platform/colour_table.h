// How a PC text attribute looks on a terminal with a given number of
// colours and colour pairs. Pure, so that the whole table can be tested
// without a terminal; the terminal backend registers the pairs it names.
#pragma once

#include <cstdint>

#include "common/pc_colours.h"

struct ColourLook {
  int pair = 0;       // colour pair; 0 is the terminal's white on black
  int fg = 7, bg = 0;  // terminal colour numbers (ANSI order, 8-15 bright; 0xRRGGBB in direct colour)
  bool bold = false;
  bool blink = false;
  bool reverse = false;  // monochrome only
  bool operator==(const ColourLook&) const = default;
};

// The PC's sixteen colours as they were on the screen (0xRRGGBB): light
// grey is #AAAAAA, dark grey #555555, brown #AA5500.
constexpr int pc_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A terminal that says it has direct colour takes colour numbers as 0xRRGGBB.
constexpr int direct_colours = 1 << 24;

// The colour of the 256-colour palette nearest to rgb. Only the 6x6x6 cube
// (16-231) and the grey ramp (232-255) count: their values are the same on
// every such terminal, while the first sixteen are each terminal's own.
constexpr int nearest_of_256(int rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  int best = 16, best_distance = 1 << 30;
  for (int index = 16; index < 256; ++index) {
    int cr, cg, cb;
    if (index < 232) {
      const int levels[6] = {0, 95, 135, 175, 215, 255};
      cr = levels[(index - 16) / 36];
      cg = levels[(index - 16) / 6 % 6];
      cb = levels[(index - 16) % 6];
    } else {
      cr = cg = cb = 8 + 10 * (index - 232);
    }
    const int distance = (r - cr) * (r - cr) + (g - cg) * (g - cg) + (b - cb) * (b - cb);
    if (distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

// colours: what the terminal offers (0 without colour); pairs: how many
// colour pairs, pair 0 included. With 256 colours or direct colour the PC's
// own colours are sent, so every pairing has the contrast it had there (a
// terminal's colour 7 is often near white, and white text on it unreadable);
// 8 and 16 colours keep the terminal's named colours.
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
  if (colours >= 256 && pairs > 128) {
    look.pair = 1 + fg * 8 + bg;
    look.fg = colours >= direct_colours ? pc_rgb[fg] : nearest_of_256(pc_rgb[fg]);
    look.bg = colours >= direct_colours ? pc_rgb[bg] : nearest_of_256(pc_rgb[bg]);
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
