// Forms (.FGN) and the variable catalogue (FORMGEN.CNF) with the form
// generator's memory model: the form text, the variables placed in it and
// the catalogue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printing/printing_state.h"

constexpr int max_form_lines = 100;
constexpr std::size_t max_form_line_length = 149;
constexpr int max_fvars = 100;
constexpr int max_formgen_vars = 100;
constexpr std::size_t max_var_name_length = 19;
constexpr std::size_t max_var_comment_length = 58;
constexpr int new_form_lines = 60;

// The form text: 100 lines while reserved, none otherwise.
inline std::vector<std::string>& form = printing_state.form;
inline int& formgen_lines = printing_state.formgen_lines;
// The placed variables: 100 records while reserved, the first `vars` in use,
// in reading order.
inline std::vector<fvar>& fvars = printing_state.fvars;
inline int& vars = printing_state.vars;
// The catalogue: 100 records while reserved; it ends at the first record
// whose name is shorter than 2 characters.
inline std::vector<formgen_var>& formgen_vars = printing_state.formgen_vars;
inline std::string& formgen_config_file = printing_state.formgen_config_file;  // "FORMGEN.CNF"
// Whether the form and the variables hold their memory on the account.
inline bool& formgen_file_reserved = printing_state.formgen_file_reserved;
inline bool& formgen_vars_reserved = printing_state.formgen_vars_reserved;
// The forms directory, "FORMULAR\".
extern const char* const formgen_directory;
// The file of a form named by the user (typed, picked from the list or given
// on the command line): a name without a directory part lies in the forms
// directory. Create, edit, delete and the batch print all go through this,
// so the file checked is the file written.
std::string form_file_name(const std::string& name);
// Whether a form name has ".FGN" in it, without regard to case: names picked
// from the list come as the directory spells them ("rechnung.fgn").
bool has_form_extension(const std::string& name);

// 0, or -1 after error 211 when less than 50000 bytes are free.
int reserve_memory_for_formgen_file();
void free_memory_for_formgen_file();
int reserve_memory_for_formgen_vars();
void free_memory_for_formgen_vars();

// Reads a form into `form` and its variables into `fvars`. Lines after the
// 100th are not read and lines are cut to 149 characters; markers after the
// 100th are not listed and names are cut to 19 characters. 0, or -1 when the
// file cannot be read or has fewer than 2 lines.
int read_formgen_file(const std::string& name);
// A new form of 60 empty lines.
void init_formgen_field();
// Writes lines 0 to formgen_lines - 1 (CR LF) in place of the old file. 0,
// or -1 after error 397 when it could not be written; the old file then
// stays as it was.
int save_formgen_file(const std::string& name);
// Reads the catalogue entries whose characters are all upper case, digits,
// blanks, punctuation below 'Z' or Ä Ö Ü (at most 100). 0, or -1 after
// error 212 when the catalogue does not exist.
int read_formgen_vars();
// Rebuilds fvars and vars from the form text.
int read_fvars_again();
