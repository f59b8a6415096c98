// The state the menus and dialogs keep between calls, with its start values.
// The dialogs' headers refer to the members by their usual names;
// reset_dialogs_state() puts all of it back at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/unsaved_work.h"

struct PulldownMenu {
  std::string title;
  std::array<uint8_t, 18> not_available{};
  std::array<uint8_t, 18> password{};
  int bar_column = 0;
  int title_hot = 0;
  std::array<int, 18> option_hot{};
  int current_option = 0;
  std::array<std::string, 18> option_text;
};

constexpr int max_menus = 81;

// One field of the mask last read. Texts keep the sizes of the table's
// members (room for the terminating NUL counted), so a value holds at most
// 254 characters.
struct mask_field {
  std::string name;              // at most 24 characters (the reader keeps 23)
  std::string value;             // at most 254 characters
  std::string pattern;           // at most 24 characters, version 2
  std::string extra_text;        // at most 70 characters, version 3
  std::string extra_short_text;  // at most 19 characters, version 3
  uint8_t extra_number = 0;      // version 3
  uint8_t must = 0;
  uint16_t width = 0;
  uint16_t type = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint8_t second_flag = 0;
  uint8_t length = 0;
};

constexpr int max_mask_field_table = 60;

struct DialogsState {
  // The menu bar and its pull-down menus.
  std::array<PulldownMenu, max_menus> pulldown;
  int max_pd_menues = 2;
  int pd_count = 0;
  int last_pd_count = 0;
  int first = 1;
  std::string use_which_formgen_file;
  std::array<int, max_menus> count_x{};
  std::array<int, max_menus> opt_maxlength{};
  std::array<int, 18> option_line{};
  int bar_line = 0;
  bool bar_shown = false;

  // The field editor.
  int global_overwrite = 1;
  int recursive_call = 0;
  int actual_database = 0;
  std::array<std::string, 60> last_input;
  int x_offset = 0;
  int formgen_x1 = 0, formgen_y1 = 0, formgen_x2 = 0, formgen_y2 = 0, formgen_attr1 = 0;

  // The lists.
  int menue_line = 22;
  int last_list_index = -1;

  std::vector<std::string> clipboard_strings;
  int clipboard_lines = 0;

  // The address mask.
  std::array<mask_field, max_mask_field_table> SMGEN_fields;
  int max_fields_in_mask = 0;
  int new_mask_type = 0;
  int mask_y2 = 0;
  int mask_type = 0;
  std::array<uint8_t, max_mask_field_table> input_sequence{};
  long bytes_in_record = 0;

  // The editors running now with their unsaved work, innermost last.
  std::vector<UnsavedWork> unsaved_work;
};
extern DialogsState dialogs_state;

// The menus, the field editor's settings, the lists, the clipboard and the
// address mask's field table back to their start values.
void reset_dialogs_state();
