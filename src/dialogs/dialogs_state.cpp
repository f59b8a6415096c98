// Everything the menus and dialogs keep between calls, defined in one place
// so that tests can put it back at once.
#include "dialogs/dialogs_state.h"

#include "dialogs/address_mask.h"
#include "dialogs/clipboard.h"
#include "dialogs/dialogs_hooks.h"
#include "dialogs/field_input.h"
#include "dialogs/pulldown.h"
#include "dialogs/selection_list.h"

std::array<PulldownMenu, max_menus> pulldown;
int max_pd_menues = 2;
int pd_count = 0;
int last_pd_count = 0;
int first = 1;
std::string use_which_formgen_file;

int global_overwrite = 1;
int recursive_call = 0;
int actual_database = 0;
std::array<std::string, 60> last_input;
int x_offset = 0;
int formgen_x1 = 0, formgen_y1 = 0, formgen_x2 = 0, formgen_y2 = 0, formgen_attr1 = 0;

int menue_line = 22;
int last_list_index = -1;

std::vector<std::string> clipboard_strings;
int clipboard_lines = 0;

std::array<mask_field, max_mask_field_table> SMGEN_fields;
int max_fields_in_mask = 0;
int new_mask_type = 0;
int mask_y2 = 0;
int mask_type = 0;
std::array<uint8_t, max_mask_field_table> input_sequence{};
long bytes_in_record = 0;

DialogsHooks dialogs_hooks;

void reset_dialogs_state() {
  pulldown.fill(PulldownMenu{});
  max_pd_menues = 2;
  pd_count = 0;
  last_pd_count = 0;
  first = 1;
  use_which_formgen_file.clear();
  global_overwrite = 1;
  recursive_call = 0;
  actual_database = 0;
  for (auto& l : last_input) l.clear();
  x_offset = 0;
  formgen_x1 = formgen_y1 = formgen_x2 = formgen_y2 = formgen_attr1 = 0;
  menue_line = 22;
  last_list_index = -1;
  clipboard_strings.clear();
  clipboard_lines = 0;
  SMGEN_fields.fill(mask_field{});
  max_fields_in_mask = 0;
  new_mask_type = 0;
  mask_y2 = 0;
  mask_type = 0;
  input_sequence.fill(0);
  bytes_in_record = 0;
}
