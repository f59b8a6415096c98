// The picture as a PNG file with the 16-colour palette.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "graphics/graphics.h"

namespace {

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int write_graph_png(const std::string& path) {
  if (path.empty()) return -1;
  std::vector<png_byte> colormap;
  for (int c = 0; c < graph_colors; ++c)
    for (uint8_t v : graph_rgb(c)) colormap.push_back(v);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = graph_width;
  image.height = graph_height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = graph_colors;
  // The image is made in memory first: the file is then one plain write.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, graph_framebuffer().data(), graph_width,
                                colormap.data()) == 0) {
    png_image_free(&image);
    return -1;
  }
  std::vector<unsigned char> bytes(size);
  const bool made = png_image_write_to_memory(&image, bytes.data(), &size, 0, graph_framebuffer().data(),
                                              graph_width, colormap.data()) != 0;
  png_image_free(&image);
  if (!made) return -1;
  bytes.resize(size);

  // A temporary file beside the target, renamed over it when complete, so
  // that a failed write or a stop leaves whatever was there before. A device
  // or a FIFO is written directly.
  if (is_device_or_fifo(path)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    bool ok = write_all(fd, bytes.data(), bytes.size());
    ok = ::close(fd) == 0 && ok;
    return ok ? 0 : -1;
  }
  std::string temporary;
  const int fd = create_temporary_sibling(path, temporary);
  if (fd < 0) return -1;
  bool ok = write_all(fd, bytes.data(), bytes.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    discard_temporary_file(temporary);
    return -1;
  }
  return commit_temporary_file(temporary, path) ? 0 : -1;
}
