// Message, form-generator message and window title sets, fetched by number.
#pragma once

#include <array>
#include <string>

extern std::string message_path;  // "MELDUNG\"
extern std::string working_path;  // working directory at start
extern std::string path;          // message directory (working_path + "\" + message_path)

extern std::string messages;
extern std::string help_messages;
extern std::string options;
extern std::string hlines;
extern std::string error_base_file;
extern std::string error_index_file;

extern int language;  // 1 German, 0 English

extern std::array<std::string, 1300> message;
extern std::array<std::string, 100> formgen_message;
extern std::array<std::string, 400> window_headline;
extern int max_loaded_messages;
extern int max_loaded_hlines;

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
