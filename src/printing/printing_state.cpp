// Everything printing keeps while a program runs, defined in one place so
// that tests can put it back at once.
#include "printing/printing_state.h"

#include "printing/form_files.h"
#include "printing/position_texts.h"
#include "printing/print_page_buffers.h"
#include "printing/printer_definitions.h"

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

void reset_printing_state() {
  form.clear();
  formgen_lines = 0;
  fvars.clear();
  vars = 0;
  formgen_vars.clear();
  formgen_config_file = "FORMGEN.CNF";
  formgen_file_reserved = false;
  formgen_vars_reserved = false;
  org_formular.clear();
  formular.clear();
  tmp_lines.clear();
  form_memory_held = 0;
  rech_text.fill(std::string());
  stock_art.fill(std::string());
  fakt_memory_reserved = false;
  printer_definition = printer_description{};
  convert_chars = 0;
}
