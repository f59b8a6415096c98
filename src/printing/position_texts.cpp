/*
 * Keeps the position texts and article numbers in two fixed arrays, reached by index through
 * cutting setters and range-checked getters, and books their memory on the account.
 */
#include "printing/position_texts.h"

#include "alerts/alerts.h"
#include "common/memory_account.h"
#include "common/string_helpers.h"

namespace {

// Each slot is charged with its longest text plus one character, 80 and 20.
constexpr long store_bytes = position_store_size * (80L + 20L);
constexpr int memory_error = 211;

}  // namespace

int reserve_fakt_memory() {
  // The flag keeps a repeated call from booking twice; the texts are emptied all the same.
  if (!fakt_memory_reserved) {
    if (!memory_reserve(store_bytes)) {
      critical_error(memory_error, -1);
      return -1;
    }
    fakt_memory_reserved = true;
  }
  for (auto& t : rech_text) t.clear();
  for (auto& t : stock_art) t.clear();
  return 0;
}

void release_fakt_memory() {
  for (auto& t : rech_text) t.clear();
  for (auto& t : stock_art) t.clear();
  // The texts go even when nothing is booked, but the bytes are given back only once.
  if (!fakt_memory_reserved) return;
  memory_release(store_bytes);
  fakt_memory_reserved = false;
}

void put_rech_text(int index, const std::string& text) {
  if (index < 0 || index >= position_store_size) return;
  rech_text[static_cast<std::size_t>(index)] = cut_to_length(text, position_text_length);
}

std::string get_rech_text(int index) {
  if (index < 0 || index >= position_store_size) return std::string();
  return rech_text[static_cast<std::size_t>(index)];
}

void put_stock_art(int index, const std::string& text) {
  if (index < 0 || index >= position_store_size) return;
  stock_art[static_cast<std::size_t>(index)] = cut_to_length(text, article_number_length);
}

std::string get_stock_art(int index) {
  if (index < 0 || index >= position_store_size) return std::string();
  return stock_art[static_cast<std::size_t>(index)];
}
