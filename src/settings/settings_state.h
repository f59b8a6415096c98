// Everything the settings floor keeps while the program runs, with its start
// values: the values of the defaults file and the diagnostics record of the
// last menu function. settings.h and diagnostics.h refer to the members by
// their usual names; reset_settings_state() puts all of it back at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct SettingsState {
  std::string defaults = "VOQ.DFT";
  std::array<uint8_t, 100> system_defaults{};
  std::string editor_name;
  std::string command_interpreter = "C:COMMAND.COM";
  std::string pay_condition_file;
  std::string font_file;
  std::string adress_mask_data_name;
  int list_margin = 5, list_lines = 67, list_line_char = 0xC4, case_sensitive_in_listgen = 0,
      insert_point = 0, format_int = 1;
  std::string actual_date;
  std::string actual_time;
  int mouse_exist = 0;
  int make_bell = 1;
  std::string printer_info;
  int batch_mode = 0;

  std::string last_menue_headline = "unbekannt";
  std::string last_menue_option = "unbekannt";
  int last_menue_option_number = 0;
  int last_function_number = 0;
  int user_id = 1;
};
extern SettingsState settings_state;
