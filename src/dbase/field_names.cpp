/*
 * Turns free-form names into distinct field names of at most 10 characters. Each name is cleaned
 * by itself, character by character, and then compared with the results so far; a clash is settled
 * with a numbered suffix. Earlier fields thus keep their names whatever comes later.
 */
#include "dbase/field_names.h"

#include <algorithm>

namespace {

// The letters of a name character, or nullptr for a separator.
const char* letters_of(unsigned char c) {
  static const char* const ascii_upper[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                              "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                              "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (c >= 'a' && c <= 'z') return ascii_upper[c - 'a'];
  if (c >= 'A' && c <= 'Z') return ascii_upper[c - 'A'];
  if (c >= '0' && c <= '9') return digits[c - '0'];
  switch (c) {
    case 0x84:  // ä
    case 0x8E: return "AE";
    case 0x94:  // ö
    case 0x99: return "OE";
    case 0x81:  // ü
    case 0x9A: return "UE";
    case 0xE1: return "SS";  // ß
    default: return nullptr;
  }
}

std::string clean_name(const std::string& name, std::size_t number) {
  std::string out;
  bool separator = false;
  for (unsigned char c : name) {
    const char* letters = letters_of(c);
    if (letters == nullptr) {
      separator = true;
      continue;
    }
    // Written only when a letter or digit follows and something stands before it, which drops
    // separators at both ends: "Tel.-Nr. " gives TEL_NR.
    if (separator && !out.empty()) out += '_';
    separator = false;
    out += letters;
  }
  if (out.empty()) out = "FELD" + std::to_string(number);
  // Done before the cut so that the F counts among the 10 characters: 1_RATE_2024 becomes
  // F1_RATE_20.
  if (out[0] >= '0' && out[0] <= '9') out.insert(out.begin(), 'F');
  // The first character is a letter by now, so dropping '_' from the end cannot empty the name.
  if (out.size() > 10) out.resize(10);
  while (out.back() == '_') out.pop_back();
  return out;
}

}  // namespace

std::vector<std::string> make_dbase_field_names(const std::vector<std::string>& names) {
  std::vector<std::string> result;
  result.reserve(names.size());
  auto taken = [&](const std::string& n) {
    return std::find(result.begin(), result.end(), n) != result.end();
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name = clean_name(names[i], i + 1);
    // Suffixed names are tested too: A, A, A_2 give A, A_2, A_2_2.
    for (int k = 2; taken(name); ++k) {
      const std::string suffix = "_" + std::to_string(k);
      // Starts again from the clean name, so that suffixes do not pile up from round to round.
      std::string base = clean_name(names[i], i + 1);
      base.resize(std::min(base.size(), 10 - suffix.size()));
      while (!base.empty() && base.back() == '_') base.pop_back();
      name = base + suffix;
    }
    result.push_back(name);
  }
  return result;
}
