#include "printing/position_texts.h"

#include "alerts/alerts.h"
#include "common/memory_account.h"
#include "common/string_helpers.h"

std::array<std::string, position_store_size> rech_text;
std::array<std::string, position_store_size> stock_art;

namespace {

constexpr long store_bytes = position_store_size * (80L + 20L);
constexpr int memory_error = 211;

bool store_reserved = false;

}  // namespace

int reserve_fakt_memory() {
  if (!store_reserved) {
    if (!memory_reserve(store_bytes)) {
      critical_error(memory_error, -1);
      return -1;
    }
    store_reserved = true;
  }
  for (auto& t : rech_text) t.clear();
  for (auto& t : stock_art) t.clear();
  return 0;
}

void release_fakt_memory() {
  for (auto& t : rech_text) t.clear();
  for (auto& t : stock_art) t.clear();
  if (!store_reserved) return;
  memory_release(store_bytes);
  store_reserved = false;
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
