// Everything the shared helpers keep while a program runs, with its start
// values. Their headers refer to the members by their usual names;
// reset_common_state() puts all of it back at once.
#pragma once

#include <string>

struct CommonState {
  int files_open = 0;
  int random_base_number = 0;
  std::string tempfile_path;
  int user_number = 1;
  long memory_held = 0;
  std::string last_config_comment;
  int with_thousend_point = 1;
};
extern CommonState common_state;
