// The test print of a form: a document made of the test data file and the
// address mask, printed by the engine; and the position text store the
// engine reads the position texts from.
#pragma once

#include <array>
#include <string>

constexpr int position_store_size = 46;
constexpr std::size_t position_text_length = 79;
constexpr std::size_t article_number_length = 19;
// Position lines the test print takes from the test data (the engine prints 44).
constexpr int test_positions = 44;

extern std::array<std::string, position_store_size> rech_text;
extern std::array<std::string, position_store_size> stock_art;
extern const char* const test_data_file;  // "FGPRTEST.DAT"

// 0, or -1 after error 211 when memory is short. Both empty every text.
int reserve_fakt_memory();
void release_fakt_memory();
// Texts are cut to what the store holds; an index outside 0 to 45 is not
// stored and reads as an empty text.
void put_rech_text(int index, const std::string& text);
std::string get_rech_text(int index);
void put_stock_art(int index, const std::string& text);
std::string get_stock_art(int index);

// Steps 1 to 7 of the test print: reads the address mask and the test data
// and prints the form in memory into `output_file`. 0 when the print file
// was written, -1 otherwise (the reason already reported).
int make_test_print(const std::string& output_file);
