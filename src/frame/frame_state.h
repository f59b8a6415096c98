// What the frame keeps while the program runs, with its start values.
// startup.h refers to the members by their usual names; reset_frame_state()
// puts all of it back at once.
#pragma once

#include <array>

// The functions of later menu options; a function not installed yet is
// reported as not available (error 13).
struct MenuFunctions {
  int (*dos)() = nullptr;
  int (*show_clipboard)() = nullptr;
  int (*formgen_editor)(int mode) = nullptr;
  int (*create_formgen_file)() = nullptr;
  int (*delete_formgen_file)() = nullptr;
  int (*edit_test_data)() = nullptr;
};

struct FrameState {
  int min_memory = 512;  // kilobytes
  MenuFunctions menu_functions;
  std::array<int, 3> special_mode{};
  std::array<int, 3> special_field{};
};
extern FrameState frame_state;
