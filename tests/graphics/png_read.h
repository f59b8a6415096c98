// Test helper: a PNG file read back as RGB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct rgb_image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes per pixel, row after row
  uint32_t at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

// False when the file is missing or not a PNG.
bool read_png(const std::string& path, rgb_image& image);
