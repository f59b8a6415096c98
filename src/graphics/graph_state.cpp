// The state the parts of the graphics library share, and the two reads of
// it that the window and the image writer need, in one place: the drawing
// routines and the window then each depend on this file only.
#include "graphics/graph_state.h"

namespace graph_internal {

GraphState graph_state;

void record_graph_error(int error) { last_error = error; }

}  // namespace graph_internal

using namespace graph_internal;

const std::array<uint8_t, graph_width * graph_height>& graph_framebuffer() { return framebuffer; }

std::array<uint8_t, 3> graph_rgb(int c) {
  const int ega = ega_palette[static_cast<std::size_t>(c & (graph_colors - 1))];
  auto level = [ega](int strong_bit, int weak_bit) {
    return static_cast<uint8_t>(((ega >> strong_bit) & 1) * 0xAA + ((ega >> weak_bit) & 1) * 0x55);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}
