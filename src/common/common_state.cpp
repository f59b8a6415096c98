// Everything the shared helpers keep while a program runs, defined in one
// place so that tests can put it back at once.
#include "common/common_hooks.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/memory_account.h"
#include "common/number_format.h"

int files_open = 0;
int random_base_number = 0;
std::string tempfile_path;
int user_number = 1;
long memory_held = 0;
std::string last_config_comment;
int with_thousend_point = 1;

CommonHooks common_hooks;

void reset_common_state() {
  files_open = 0;
  random_base_number = 0;
  tempfile_path.clear();
  user_number = 1;
  memory_held = 0;
  last_config_comment.clear();
  with_thousend_point = 1;
}
