// The SDL2 window that shows the framebuffer, scaled by a whole factor.
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/graph_state.h"
#include "graphics/graphics.h"

namespace {

SDL_Window* window = nullptr;
int scale = 1;
std::string window_title = "KAVRO";

// SDL falls back to drivers that show nothing; those count only when asked for by name.
bool asked_for(const char* driver) {
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (wanted == nullptr) return false;
  std::string list = wanted;
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t comma = list.find(',', pos);
    if (comma == std::string::npos) comma = list.size();
    if (SDL_strcasecmp(list.substr(pos, comma - pos).c_str(), driver) == 0) return true;
    pos = comma + 1;
  }
  return false;
}

int choose_scale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  // Leave room for a title bar.
  const int k = std::min(usable.w / graph_width, (usable.h - 40) / graph_height);
  return k < 1 ? 1 : k;
}

void draw_framebuffer_in_window() {
  if (window == nullptr) return;
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  const int w = graph_width * scale, h = graph_height * scale;
  std::array<uint32_t, graph_colors> argb;
  for (int c = 0; c < graph_colors; ++c) {
    const auto rgb = graph_rgb(c);
    argb[static_cast<std::size_t>(c)] =
        0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
  }
  std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h);
  const auto& fb = graph_framebuffer();
  for (int y = 0; y < h; ++y) {
    const std::size_t src = static_cast<std::size_t>(y / scale) * graph_width;
    uint32_t* row = &pixels[static_cast<std::size_t>(y) * w];
    for (int x = 0; x < w; ++x) row[x] = argb[fb[src + static_cast<std::size_t>(x / scale)]];
  }
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (picture == nullptr) return;
  SDL_BlitSurface(picture, nullptr, target, nullptr);
  SDL_FreeSurface(picture);
  SDL_UpdateWindowSurface(window);
}

bool is_modifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
    case SDLK_MODE: return true;
    default: return false;
  }
}

}  // namespace

void set_graph_window_title(const std::string& utf8_title) { window_title = utf8_title; }

namespace graph_internal {

int window_open() {
  if (window != nullptr) return grOk;
  // The plain framebuffer of the video driver: no GL for 16 colours, and
  // SDL need not recreate the window to give it a texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return grNotDetected;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr ||
      ((std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) && !asked_for(driver))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return grNotDetected;
  }
  scale = choose_scale();
  window = SDL_CreateWindow(window_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            graph_width * scale, graph_height * scale, SDL_WINDOW_HIDDEN);
  // The surface is made while the window is still hidden, so the window
  // that appears is the one that stays.
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return grNotDetected;
  }
  return grOk;
}

void window_close() {
  if (window == nullptr) return;
  SDL_DestroyWindow(window);
  window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

}  // namespace graph_internal

int graph_wait_key() {
  if (window == nullptr) return -1;
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  draw_framebuffer_in_window();
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: return 0;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return 0;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
            event.window.event == SDL_WINDOWEVENT_RESTORED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          draw_framebuffer_in_window();
        break;
      case SDL_KEYDOWN:
        // A shift or lock key alone is not a key press to the program.
        if (!is_modifier(event.key.keysym.sym)) return event.key.keysym.sym != 0 ? event.key.keysym.sym : 1;
        break;
      default: break;
    }
  }
  return -1;
}
