// Test tool: takes a screenshot of an X window and compares it with a PNG
// of 640 x 480 pixels that the window should show enlarged by a whole factor.
//   window_check <window id> <expected.png> <screenshot.png>
// Prints the factor; exit 0 when every pixel matches, 2 when not, 1 when the
// window cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_read.h"

namespace {

// Set by the handler below and tested in main. Xlib's default handler would end the process
// instead of letting main report the failure.
bool x_error = false;
int on_x_error(Display*, XErrorEvent*) {
  x_error = true;
  return 0;
}

// Counts the zero bits below the mask: 0xFF0000 gives 16, which moves red down to bit 0. An empty
// mask gives 0 instead of looping forever.
int shift_of(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: window_check <window id> <expected.png> <screenshot.png>\n");
    return 1;
  }
  // Base 0 takes the id in decimal or, with 0x, in hex: 0x1a is 26.
  const Window window = std::strtoul(argv[1], nullptr, 0);
  rgb_image expected;
  if (!read_png(argv[2], expected) || expected.width != 640 || expected.height != 480) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XSetErrorHandler(on_x_error);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
    std::fprintf(stderr, "window not viewable\n");
    return 1;
  }
  const int w = attributes.width, h = attributes.height;
  XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                           AllPlanes, ZPixmap);
  // Waits until the server has handled the requests so far, so that an error has reached the
  // handler before x_error is tested.
  XSync(display, False);
  if (shot == nullptr || x_error) {
    std::fprintf(stderr, "cannot read the window\n");
    return 1;
  }

  // Three bytes a pixel, rows without padding, which is what the row stride of 0 tells libpng
  // below.
  std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  const int rs = shift_of(shot->red_mask), gs = shift_of(shot->green_mask), bs = shift_of(shot->blue_mask);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(shot, x, y);
      uint8_t* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      out[0] = static_cast<uint8_t>((p & shot->red_mask) >> rs);
      out[1] = static_cast<uint8_t>((p & shot->green_mask) >> gs);
      out[2] = static_cast<uint8_t>((p & shot->blue_mask) >> bs);
    }
  XDestroyImage(shot);
  XCloseDisplay(display);

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w);
  png.height = static_cast<png_uint_32>(h);
  png.format = PNG_FORMAT_RGB;
  // Written before the comparison, so that a mismatch leaves a picture to look at.
  png_image_write_to_file(&png, argv[3], 0, rgb.data(), 0, nullptr);

  // The division rounds down: a width of 1300 gives 2, and 640 * 2 = 1280 then refuses it. Below
  // 640 it gives 0, which must be refused before the loop divides by it.
  const int scale = w / 640;
  std::printf("window %dx%d, factor %d\n", w, h, scale);
  if (scale < 1 || w != 640 * scale || h != 480 * scale) {
    std::printf("not a whole multiple of 640 x 480\n");
    return 2;
  }
  long mismatches = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      const uint32_t got = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      // With factor 2, columns 0 and 1 both map to column 0 of the expected picture and 1279 to
      // 639, its last.
      if (got != expected.at(x / scale, y / scale)) ++mismatches;
    }
  std::printf("%ld pixels differ\n", mismatches);
  return mismatches == 0 ? 0 : 2;
}
