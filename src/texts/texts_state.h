// The message sets and the names of the message files, with their start
// values. messages.h refers to the members by their usual names;
// reset_texts_state() puts all of it back at once.
#pragma once

#include <array>
#include <string>

struct TextsState {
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
};
extern TextsState texts_state;
