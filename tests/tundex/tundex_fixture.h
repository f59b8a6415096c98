// VOQ mask and database files for the TUNDEX tests, written byte by byte.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace tundex_test {

struct field {
  std::string name;  // code page 437
  int type;
  int length;
};

// A mask file of the given version (0 to 3) with all the lines VOQ writes.
inline void write_mask(const std::string& path, int version, const std::vector<field>& fields) {
  const int offsets[] = {0, 100, 1000, 2000};
  std::string m = std::to_string(offsets[version] + static_cast<int>(fields.size())) + "\r\n";
  int row = 2;
  for (const field& f : fields) {
    m += f.name + "\r\n20\r\n" + std::to_string(row++) + "\r\n" + std::to_string(f.type) + "\r\n" +
         std::to_string(f.length) + "\r\n" + std::to_string(f.length) + "\r\n";
    if (version >= 1) m += "\r\n";
    if (version >= 2) m += "\r\n-\r\n";
    if (version >= 3) m += "\r\n\r\n0\r\n";
  }
  m += "1\r\n1\r\n78\r\n20\r\n1\r\nMaske$\r\n";
  for (std::size_t i = 0; i < fields.size(); ++i) m += std::to_string(i + 1) + "\r\n";
  m += "-\r\n";
  for (std::size_t i = 0; i < fields.size(); ++i) m += "0\r\n";
  std::ofstream(path, std::ios::binary) << m;
}

// A database file: the count, then the records, values NUL-padded; a record
// marked deleted gets a blank as its last byte.
inline void write_database(const std::string& path, const std::vector<field>& fields,
                           const std::vector<std::vector<std::string>>& records,
                           const std::vector<bool>& deleted = {}, int count = -1) {
  if (count < 0) count = static_cast<int>(records.size());
  std::string d;
  d += static_cast<char>(count & 0xFF);
  d += static_cast<char>((count >> 8) & 0xFF);
  for (std::size_t r = 0; r < records.size(); ++r) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string v = i < records[r].size() ? records[r][i] : "";
      v.resize(static_cast<std::size_t>(fields[i].length), '\0');
      d += v;
    }
    d += (r < deleted.size() && deleted[r]) ? ' ' : '\xDB';
  }
  std::ofstream(path, std::ios::binary) << d;
}

}  // namespace tundex_test
