// The message sets and the names of the message files, defined in one place
// so that tests can put them back at once.
#include "texts/messages.h"
#include "texts/texts_hooks.h"

std::string message_path = "MELDUNG\\";
std::string working_path;
std::string path;

std::string messages = "MESSAGES.DTS";
std::string help_messages = "WINHELP.DTS";
std::string options = "PD_OPT.DTS";
std::string hlines = "HLINES.DTS";
std::string error_base_file = "ERRORS.DTS";
std::string error_index_file = "ERRORS.IDX";

int language = 1;

std::array<std::string, 1300> message;
std::array<std::string, 100> formgen_message;
std::array<std::string, 400> window_headline;
int max_loaded_messages = 0;
int max_loaded_hlines = 0;

TextsHooks texts_hooks;

void reset_texts_state() {
  message_path = "MELDUNG\\";
  working_path.clear();
  path.clear();
  messages = "MESSAGES.DTS";
  help_messages = "WINHELP.DTS";
  options = "PD_OPT.DTS";
  hlines = "HLINES.DTS";
  error_base_file = "ERRORS.DTS";
  error_index_file = "ERRORS.IDX";
  language = 1;
  for (auto& m : message) m.clear();
  for (auto& m : formgen_message) m.clear();
  for (auto& h : window_headline) h.clear();
  max_loaded_messages = 0;
  max_loaded_hlines = 0;
}
