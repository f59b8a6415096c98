// How mask fields become dBASE fields, and the key of the index.
#include <gtest/gtest.h>

#include "tundex/tundex.h"

namespace {

TEST(TundexFields, EveryMaskTypeHasItsDbaseField) {
  voq_mask mask;
  struct type_case {
    int type, length;
    char dbase_type;
    int dbase_length, decimals;
  };
  // Types 3 and 6 get two decimals, a logical field shrinks to 1 and a date to 8 whatever the mask
  // says, and types 0 and 9 are taken as text.
  const type_case cases[] = {{1, 30, 'C', 30, 0}, {2, 6, 'N', 6, 0},  {3, 8, 'N', 8, 2},
                             {4, 3, 'L', 1, 0},   {5, 10, 'D', 8, 0}, {6, 12, 'N', 12, 2},
                             {7, 80, 'C', 80, 0}, {0, 5, 'C', 5, 0},  {9, 4, 'C', 4, 0}};
  // All nine share one name on purpose, to provoke the numbering checked at the end.
  for (const type_case& c : cases) mask.fields.push_back({"Feld", 0, 0, c.type, c.length, c.length});
  const std::vector<export_field> fields = build_export_fields(mask);
  ASSERT_EQ(fields.size(), std::size(cases));
  std::size_t offset = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].dbase.type, cases[i].dbase_type) << i;
    EXPECT_EQ(fields[i].dbase.length, cases[i].dbase_length) << i;
    EXPECT_EQ(fields[i].dbase.decimals, cases[i].decimals) << i;
    EXPECT_EQ(fields[i].offset, offset) << i;  // the value's place in the VOQ record
    // Adds the mask's length, not the dBASE one: the sixth field starts at 30 + 6 + 8 + 3 + 10 =
    // 57, while the dBASE lengths would give 53.
    offset += static_cast<std::size_t>(cases[i].length);
  }
  EXPECT_EQ(fields[0].dbase.name, "FELD");
  EXPECT_EQ(fields[1].dbase.name, "FELD_2");
}

TEST(TundexFields, IndexKeyFollowsTheFirstField) {
  struct key_case {
    int type, length;
    char key_type;
    int key_length;
    const char* expression;
  };
  // Numbers and dates have a key of 8 bytes, the size of a double, whatever the field's length;
  // text keeps its own length. A logical field is turned into the letter T or F by its expression,
  // hence a character key of 1.
  const key_case cases[] = {{1, 6, 'C', 6, "KUNDE"},
                            {7, 40, 'C', 40, "KUNDE"},
                            {2, 6, 'N', 8, "KUNDE"},
                            {3, 8, 'N', 8, "KUNDE"},
                            {6, 12, 'N', 8, "KUNDE"},
                            {5, 8, 'N', 8, "KUNDE"},
                            {4, 1, 'C', 1, "IIF(KUNDE,\"T\",\"F\")"}};
  for (const key_case& c : cases) {
    voq_mask mask;
    mask.fields.push_back({"Kunde", 0, 0, c.type, c.length, c.length});
    const index_key key = index_key_for(build_export_fields(mask)[0]);
    EXPECT_EQ(key.type, c.key_type) << c.type;
    EXPECT_EQ(key.length, c.key_length) << c.type;
    EXPECT_EQ(key.expression, c.expression) << c.type;
  }
}

}  // namespace
