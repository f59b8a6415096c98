// The position text store the print engine reads the position texts and
// article numbers from; the test print fills it.
#pragma once

#include <array>
#include <string>

#include "printing/printing_state.h"

constexpr std::size_t position_text_length = 79;
constexpr std::size_t article_number_length = 19;

inline std::array<std::string, position_store_size>& rech_text = printing_state.rech_text;
inline std::array<std::string, position_store_size>& stock_art = printing_state.stock_art;
// Whether the store holds its memory on the account.
inline bool& fakt_memory_reserved = printing_state.fakt_memory_reserved;

// 0, or -1 after error 211 when memory is short. Both empty every text.
int reserve_fakt_memory();
void release_fakt_memory();
// Texts are cut to what the store holds; an index outside 0 to 45 is not
// stored and reads as an empty text.
void put_rech_text(int index, const std::string& text);
std::string get_rech_text(int index);
void put_stock_art(int index, const std::string& text);
std::string get_stock_art(int index);
