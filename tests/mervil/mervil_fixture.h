// GSFIBU.CNF and the booking files for the MERVIL tests, and a temporary
// directory to run in.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dbase/dbf_file.h"
#include "temp_dir.h"

namespace mervil_test {

// The 17 fields MERVIL fills and one after them, as GSFIBU.CNF entries.
inline const std::vector<std::string>& batch_field_entries() {
  static const std::vector<std::string> entries = {
      "QUELLE,C,3",    "BELEGNR,N,10,0",  "HERKUNFT,C,21", "KONTO,C,10",  "BRUTTO,N,12,2", "NETTO,N,12,2",
      "STEUER,N,12,2", "STSCHL,C,2",      "STSATZ,N,5,2",  "STSCHL2,C,2", "SKONTO,N,12,2", "FWBETRAG,N,12,2",
      "BELEGDAT,D,8",  "BELEGFELD1,C,10", "BUCHTEXT,C,20", "VALUTA,D,8",  "BUCHDAT,D,8",   "KOSTSTELLE,C,8"};
  return entries;
}

// A configuration: field entries, "&", source text, account base, the unused
// entry, the tax keys, "&". Comments as a user writes them.
inline std::string config_text(const std::vector<std::string>& fields = batch_field_entries(),
                               const std::string& source = "VOQ-Faktura", const std::string& base = "10000",
                               const std::vector<std::string>& keys = {"3", "2"}) {
  std::string t = "; Stapeldatei f\x81r GSFIBU\r\n";
  for (const std::string& f : fields) t += f + "\r\n";
  t += "&\r\n; Herkunft, Kontenbasis, frei, Steuerschl\x81ssel\r\n" + source + "\r\n" + base + "\r\n0\r\n";
  for (const std::string& k : keys) t += k + "\r\n";
  return t + "&\r\n";
}

// A batch record as our dBASE layer reads it: the deletion flag and every
// field as text (C without trailing blanks, N without blanks, D as YYYYMMDD).
struct row {
  bool deleted = false;
  std::vector<std::string> values;
};

inline std::vector<row> batch_rows(const std::string& path) {
  std::vector<row> rows;
  db_init(20);
  int h = -1;
  EXPECT_EQ(dbf_open(path, dbf_read_only, h), db_ok) << path;
  if (h < 0) return rows;
  const long count = dbf_record_count(h);
  for (long n = 1; n <= count; ++n) {
    row r;
    EXPECT_EQ(dbf_go(h, n), db_ok);
    r.deleted = dbf_is_deleted(h) == 1;
    for (int k = 0; k < dbf_field_count(h); ++k) {
      std::string v;
      dbf_get_text(h, k, v);
      r.values.push_back(v);
    }
    rows.push_back(r);
  }
  dbf_close(h);
  return rows;
}

class temp_dir : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  ::temp_dir tmp_{"mervil_test"};
  std::filesystem::path dir_ = tmp_.path();
};

}  // namespace mervil_test
