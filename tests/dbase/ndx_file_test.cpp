// The .NDX tree, walked by a small reader of our own: the header, the
// order of the keys, the keys of the upper pages and a search from the root
// for every key, for character and numeric keys and tree sizes around the
// page boundaries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dbase/ndx_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct entry {
  std::string key;  // raw key bytes
  uint32_t recno;
  uint32_t page = 0, slot = 0;  // where the walk found it
};

uint32_t le32(const std::string& b, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
unsigned le16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

double key_number(const std::string& raw) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = bits << 8 | static_cast<unsigned char>(raw[static_cast<std::size_t>(i)]);
  return std::bit_cast<double>(bits);
}

struct index_file {
  std::string bytes;
  uint32_t root = 0, pages = 0;
  unsigned key_length = 0, per_page = 0, numeric = 0, entry_length = 0;
  std::string expression;

  std::string page(uint32_t n) const { return bytes.substr(static_cast<std::size_t>(n) * 512, 512); }
  bool less(const std::string& a, const std::string& b) const {
    return numeric ? key_number(a) < key_number(b) : a < b;  // std::string compares bytes as unsigned
  }
};

index_file load(const std::string& path) {
  index_file x;
  std::ifstream in(path, std::ios::binary);
  x.bytes.assign(std::istreambuf_iterator<char>(in), {});
  x.root = le32(x.bytes, 0);
  x.pages = le32(x.bytes, 4);
  x.key_length = le16(x.bytes, 12);
  x.per_page = le16(x.bytes, 14);
  x.numeric = le16(x.bytes, 16);
  x.entry_length = le16(x.bytes, 18);
  x.expression = std::string(x.bytes.c_str() + 24);
  return x;
}

// In-order walk; checks on the way that each upper key is the greatest key
// below it. Returns the depth of the subtree (all leaves must be equally deep).
int walk(const index_file& x, uint32_t page_number, std::vector<entry>& out, std::string* greatest) {
  const std::string p = x.page(page_number);
  const uint32_t keys = le32(p, 0);
  EXPECT_LE(keys, x.per_page);
  const bool leaf = le32(p, 4) == 0;
  int depth = -1;
  for (uint32_t k = 0; k < keys + (leaf ? 0 : 1); ++k) {
    const std::size_t at = 4 + k * x.entry_length;
    const uint32_t lower = le32(p, at);
    const std::string key = p.substr(at + 8, x.key_length);
    if (leaf) {
      EXPECT_EQ(lower, 0u);
      out.push_back({key, le32(p, at + 4), page_number, k});
      if (greatest) *greatest = key;
      continue;
    }
    std::string below;
    const int d = walk(x, lower, out, &below);
    if (depth >= 0) {
      EXPECT_EQ(d, depth);
    }
    depth = d;
    if (k < keys) {
      EXPECT_EQ(key, below) << "page " << page_number << " key " << k;
    }
    if (greatest) *greatest = below;
  }
  return leaf ? 0 : depth + 1;
}

// Searches from the root as a dBASE reader does: down the first entry whose
// key is not less than the one wanted, then the first such key of the leaf.
// The place found must be the first of the equal keys in key order; the
// record is then among the equal keys that follow.
bool find(const index_file& x, const std::vector<entry>& in_order, const std::string& key, uint32_t recno) {
  uint32_t page_number = x.root;
  for (int level = 0; level < 10; ++level) {
    const std::string p = x.page(page_number);
    const uint32_t keys = le32(p, 0);
    const bool leaf = keys == 0 || le32(p, 4) == 0;
    uint32_t k = 0;
    while (k < keys && x.less(p.substr(4 + k * x.entry_length + 8, x.key_length), key)) ++k;
    if (!leaf) {
      page_number = le32(p, 4 + k * x.entry_length);
      continue;
    }
    auto at = std::find_if(in_order.begin(), in_order.end(),
                           [&](const entry& e) { return e.page == page_number && e.slot == k; });
    if (at == in_order.end() || at->key != key) return false;
    if (at != in_order.begin() && (at - 1)->key == key) return false;
    for (; at != in_order.end() && at->key == key; ++at)
      if (at->recno == recno) return true;
    return false;
  }
  return false;
}

class NdxFile : public ::testing::Test {
 protected:
  void SetUp() override {
    db_init(20);
  }
  void TearDown() override {
    db_exit();
  }
  temp_dir tmp_{"ndx_test"};
  fs::path dir_ = tmp_.path();
};

std::string number_key(double v) {
  std::string s(8, '\0');
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
  return s;
}

TEST_F(NdxFile, TreesOfEverySizeAreOrderedAndSearchable) {
  struct tree_case {
    char type;
    int key_length;
    int count;
  };
  // 31 numeric keys fill one page, 32 need two leaves and a root; 4 keys of
  // 100 bytes fill a page; 5000 numeric keys need three levels.
  const tree_case cases[] = {{'N', 8, 0},    {'N', 8, 1},     {'N', 8, 31}, {'N', 8, 32},  {'N', 8, 1024},
                             {'N', 8, 5000}, {'C', 6, 1},     {'C', 6, 42}, {'C', 100, 4}, {'C', 100, 5},
                             {'C', 100, 21}, {'C', 100, 400}, {'C', 1, 300}};
  // The keys come scrambled; in their order; in their order but equal keys
  // with falling record numbers; in their order but the last two swapped.
  for (const int arrival : {0, 1, 2, 3})
  for (const tree_case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + " " + std::to_string(c.key_length) + " x " +
                 std::to_string(c.count) + ", arrival " + std::to_string(arrival));
    const std::string p = (dir_ / "TEST.NDX").string();
    int h = -1;
    ASSERT_EQ(ndx_create(p, "NAME", c.type, c.key_length, h), db_ok);
    if (arrival == 1) ndx_expect_keys(h, c.count);
    // Key values with plenty of duplicates, and record numbers.
    std::vector<std::pair<int, int>> arriving;
    for (int i = 1; i <= c.count; ++i) arriving.push_back({(i * 7919) % (c.count / 3 + 2), i});
    if (arrival > 0) {
      std::sort(arriving.begin(), arriving.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return arrival == 2 ? a.second > b.second : a.second < b.second;
      });
      if (arrival == 3 && c.count >= 2) std::swap(arriving[arriving.size() - 1], arriving[arriving.size() - 2]);
    }
    std::vector<entry> expected;
    for (const auto& [v, i] : arriving) {
      if (c.type == 'N') {
        const double d = v * 1.25 - 100;
        ASSERT_EQ(ndx_add_key_double(h, d, i), db_ok);
        expected.push_back({number_key(d), static_cast<uint32_t>(i)});
      } else {
        std::string key = c.key_length == 1 ? std::string(1, static_cast<char>('A' + v % 26))
                                            : "K" + std::to_string(v) + "\x81";
        ASSERT_EQ(ndx_add_key_text(h, key, i), db_ok);
        key.resize(static_cast<std::size_t>(c.key_length), ' ');
        expected.push_back({key, static_cast<uint32_t>(i)});
      }
    }
    ASSERT_EQ(ndx_close(h), db_ok);

    const index_file x = load(p);
    EXPECT_EQ(x.bytes.size(), static_cast<std::size_t>(x.pages) * 512);
    EXPECT_EQ(x.root, x.pages - 1);
    EXPECT_EQ(x.key_length, static_cast<unsigned>(c.key_length));
    EXPECT_EQ(x.numeric, c.type == 'N' ? 1u : 0u);
    EXPECT_EQ(x.entry_length, (c.key_length + 3) / 4 * 4 + 8u);
    EXPECT_EQ(x.per_page, 508 / x.entry_length);
    EXPECT_EQ(x.expression, "NAME");

    std::sort(expected.begin(), expected.end(), [&](const entry& a, const entry& b) {
      if (x.less(a.key, b.key) || x.less(b.key, a.key)) return x.less(a.key, b.key);
      return a.recno < b.recno;
    });
    std::vector<entry> walked;
    walk(x, x.root, walked, nullptr);
    ASSERT_EQ(walked.size(), expected.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
      EXPECT_EQ(walked[i].key, expected[i].key) << i;
      EXPECT_EQ(walked[i].recno, expected[i].recno) << i;
    }
    for (const entry& e : expected) EXPECT_TRUE(find(x, walked, e.key, e.recno)) << e.recno;
  }
}

TEST_F(NdxFile, KeysAreCheckedAndFailuresReported) {
  int h = -1;
  const std::string p = (dir_ / "K.NDX").string();
  EXPECT_EQ(ndx_create(p, "NAME", 'C', 101, h), db_err_key);
  EXPECT_EQ(ndx_create(p, "NAME", 'C', 0, h), db_err_key);
  EXPECT_EQ(ndx_create(p, "NAME", 'N', 4, h), db_err_key);
  EXPECT_EQ(ndx_create(p, "", 'C', 4, h), db_err_key);
  EXPECT_EQ(ndx_create(p, "NAME", 'D', 8, h), db_err_key);
  EXPECT_FALSE(fs::exists(p));
  EXPECT_EQ(ndx_create((dir_ / "FEHLT/K.NDX").string(), "NAME", 'C', 4, h), db_err_create);
  EXPECT_EQ(ndx_create("/dev/full", "NAME", 'C', 4, h), db_err_write);

  ASSERT_EQ(ndx_create(p, "BETRAG", 'N', 8, h), db_ok);
  EXPECT_EQ(ndx_add_key_text(h, "x", 1), db_err_key);
  EXPECT_EQ(ndx_add_key_double(h, 1.0 / 0.0, 1), db_err_value);
  EXPECT_EQ(ndx_add_key_double(h, -0.0, 2), db_ok);
  EXPECT_EQ(ndx_add_key_double(h, 0.0, 1), db_ok);
  EXPECT_EQ(ndx_close(h), db_ok);
  // -0 and 0 are one key: record 1 comes first.
  const index_file x = load(p);
  std::vector<entry> walked;
  walk(x, x.root, walked, nullptr);
  ASSERT_EQ(walked.size(), 2u);
  EXPECT_EQ(walked[0].recno, 1u);
  EXPECT_EQ(walked[0].key, number_key(0.0));
}

}  // namespace
