// The picture as a PNG file with the 16-colour palette.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/graphics.h"

int write_graph_png(const std::string& path) {
  if (path.empty()) return -1;
  // Written beside the target and renamed over it, so a failed write leaves
  // whatever was there before.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return -1;
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(temp.c_str());
    return -1;
  }

  std::vector<png_byte> colormap;
  for (int c = 0; c < graph_colors; ++c)
    for (uint8_t v : graph_rgb(c)) colormap.push_back(v);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = graph_width;
  image.height = graph_height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = graph_colors;
  bool ok = png_image_write_to_stdio(&image, file, 0, graph_framebuffer().data(), graph_width,
                                     colormap.data()) != 0;
  png_image_free(&image);
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok ? 0 : -1;
}
