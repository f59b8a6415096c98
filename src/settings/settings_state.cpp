// Everything the settings floor keeps while the program runs: the values of
// the defaults file, the diagnostics record of the last menu function and the
// hooks, defined in one place so that tests can put them back at once.
#include "settings/diagnostics.h"
#include "settings/settings.h"
#include "settings/settings_hooks.h"

std::string defaults = "VOQ.DFT";
std::array<uint8_t, 100> system_defaults{};
std::string editor_name;
std::string command_interpreter = "C:COMMAND.COM";
std::string pay_condition_file;
std::string font_file;
std::string adress_mask_data_name;
int list_margin = 5, list_lines = 67, list_line_char = 0xC4, case_sensitive_in_listgen = 0, insert_point = 0,
    format_int = 1;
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

SettingsHooks settings_hooks;

void reset_settings_state() {
  defaults = "VOQ.DFT";
  system_defaults.fill(0);
  editor_name.clear();
  command_interpreter = "C:COMMAND.COM";
  pay_condition_file.clear();
  font_file.clear();
  adress_mask_data_name.clear();
  list_margin = 5;
  list_lines = 67;
  list_line_char = 0xC4;
  case_sensitive_in_listgen = 0;
  insert_point = 0;
  format_int = 1;
  actual_date.clear();
  actual_time.clear();
  mouse_exist = 0;
  make_bell = 1;
  printer_info.clear();
  batch_mode = 0;
  last_menue_headline = last_menue_option = "unbekannt";
  last_menue_option_number = last_function_number = 0;
  user_id = 1;
}
