// Message, form-generator message and window title sets, fetched by number.
#pragma once

#include <array>
#include <string>

#include "texts/texts_state.h"

inline std::string& message_path = texts_state.message_path;  // "MELDUNG\"
inline std::string& working_path = texts_state.working_path;  // working directory at start
inline std::string& path = texts_state.path;  // message directory (working_path + "\" + message_path)

inline std::string& messages = texts_state.messages;
inline std::string& help_messages = texts_state.help_messages;
inline std::string& options = texts_state.options;
inline std::string& hlines = texts_state.hlines;
inline std::string& error_base_file = texts_state.error_base_file;
inline std::string& error_index_file = texts_state.error_index_file;

inline int& language = texts_state.language;  // 1 German, 0 English

inline std::array<std::string, 1300>& message = texts_state.message;
inline std::array<std::string, 100>& formgen_message = texts_state.formgen_message;
inline std::array<std::string, 400>& window_headline = texts_state.window_headline;
inline int& max_loaded_messages = texts_state.max_loaded_messages;
inline int& max_loaded_hlines = texts_state.max_loaded_hlines;

int init_language();
void init_messages();
void init_formgen_messages();
void init_headlines();
// The text of main message n; empty when there is none.
std::string get_message(int number);
std::string get_formgen_message(int number);
std::string get_headline(int number);
// The file name of a file in the message directory, for opening.
std::string message_file(const std::string& name);

// Every message set and file name back to its start value.
void reset_texts_state();
