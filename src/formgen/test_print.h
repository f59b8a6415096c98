// The test print of a form: a document made of the test data file and the
// address mask, printed by the engine.
#pragma once

#include <string>

#include "printing/position_texts.h"

// Position lines the test print takes from the test data (the engine prints 44).
constexpr int test_positions = 44;
extern const char* const test_data_file;  // "FGPRTEST.DAT"

// Steps 1 to 7 of the test print: reads the address mask and the test data
// and prints the form in memory into `output_file`. 0 when the print file
// was written, -1 otherwise (the reason already reported).
int make_test_print(const std::string& output_file);

// F9 of the form editor: the test print into a file of a private temporary
// directory, offered for viewing or printing, then deleted. 0 after it was
// offered, -1 when it could not be made (the reason shown).
int test_print();
