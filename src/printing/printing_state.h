// The state the forms, the position texts and the print engine keep between
// calls, with its start values. The printing headers refer to the members by
// their usual names; reset_printing_state() puts all of it back at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A variable placed in the form: the name between "&&" and the closing '&',
// the column of its first '&' and its line.
struct fvar {
  std::string name;
  uint8_t x = 0;
  uint8_t y = 0;
};

// An entry of the catalogue.
struct formgen_var {
  std::string name;
  std::string comment;
};

constexpr int position_store_size = 46;

// The language a driver's printer understands ("Sprache:"); ESC/P when the
// driver names none or one we do not know, as the older drivers are all ESC/P.
enum class printer_language { escp, pcl, text };

// The description of a printer definition.
struct printer_description {
  std::string name;                 // "Name:" value, at most 19 characters
  std::vector<std::string> models;  // 10 slots of at most 19 characters; empty once released
  int conversion = 0;               // "Font:" value
  std::string version;              // "Version:" value, at most 4 characters
  printer_language language = printer_language::escp;  // "Sprache:" value
};

struct PrintingState {
  std::vector<std::string> form;
  int formgen_lines = 0;
  std::vector<fvar> fvars;
  int vars = 0;
  std::vector<formgen_var> formgen_vars;
  std::string formgen_config_file = "FORMGEN.CNF";
  bool formgen_file_reserved = false;
  bool formgen_vars_reserved = false;

  std::vector<std::string> org_formular;
  std::vector<std::string> formular;
  std::vector<std::string> tmp_lines;
  long form_memory_held = 0;

  std::array<std::string, position_store_size> rech_text;
  std::array<std::string, position_store_size> stock_art;
  bool fakt_memory_reserved = false;

  printer_description printer_definition;
  int convert_chars = 0;
  printer_language driver_language = printer_language::escp;

  // The width of the progress bar drawn last, for a bar that only grows.
  int bar_width_drawn = 0;
};
extern PrintingState printing_state;

// The form, its variables, the catalogue, the engine's line buffers, the
// position texts, the printer definition and the progress bar back to their
// start values, with every reservation flag cleared. Nothing is given back
// to the memory account; reset_common_state() starts that afresh.
void reset_printing_state();
