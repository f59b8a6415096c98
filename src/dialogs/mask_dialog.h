// The multi-field dialog: labelled fields edited one after another.
#pragma once

#include <string>
#include <vector>

struct MaskField {
  std::string text;  // the value, at most 79 characters
  int label = -1;    // message number; negative: the number itself; 10000 and above: none
  int type = 1;      // 1 text, 2 integer, 3 real, 4 yes/no, 5 date, 6 money, 9 time
};

constexpr int dialog_done = 2;

int init_mask_array(std::vector<MaskField>& fields);
int get_mask_data(int x1, int y1, int x2, int y2, int headline, int attr, int effect, int count, int upper_case,
                  int help, int save, int field_number, int capacity, const std::string& unused,
                  std::vector<MaskField>& fields);
