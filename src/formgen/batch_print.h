// The test print of a form without a screen, for the command line.
#pragma once

#include <string>

// Reads the form (from FORMULAR\ unless the name has a directory part of its
// own), makes its test print and writes the print file to `output_file`.
// The caller has set batch_mode and loaded the messages, the error texts and
// the defaults. 0 when the print file was written, 1 otherwise (the reason
// already written to standard error).
int batch_test_print(const std::string& form_name, const std::string& output_file);
