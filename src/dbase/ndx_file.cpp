#include "dbase/ndx_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/host_path.h"
#include "dbase/dbase.h"
#include "dbase/dbase_internal.h"

using namespace dbase_internal;

namespace {

constexpr std::size_t write_buffer_size = 256 * 1024;

struct ndx_state {
  int fd = -1;
  std::string name;
  std::string expression;
  bool numeric = false;
  int key_length = 0;
  std::string text_keys;  // character keys, key_length bytes each, in arrival order
  std::vector<double> number_keys;
  std::vector<uint32_t> recnos;

  ndx_state() = default;
  ndx_state(const ndx_state&) = delete;
  ndx_state& operator=(const ndx_state&) = delete;
  ~ndx_state() {
    if (fd >= 0) ::close(fd);
  }
};

std::vector<std::unique_ptr<ndx_state>> ndx_files;

ndx_state* ndx_by_handle(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= ndx_files.size()) return nullptr;
  return ndx_files[static_cast<std::size_t>(handle)].get();
}

void release_ndx(int handle) {
  ndx_files[static_cast<std::size_t>(handle)].reset();
  give_file_slot();
}

int entry_length(int key_length) { return (key_length + 3) / 4 * 4 + 8; }
int keys_per_page(int key_length) { return (ndx_page_size - 4) / entry_length(key_length); }

// Pages go out through one large buffer, in the order they are numbered.
struct page_writer {
  int fd;
  std::string buffer;
  off_t offset = 0;
  int error = 0;

  void add_page(const unsigned char* page) {
    buffer.append(reinterpret_cast<const char*>(page), ndx_page_size);
    if (buffer.size() >= write_buffer_size) write_buffered();
  }
  void write_buffered() {
    if (error == 0 && !buffer.empty()) {
      error = write_fully(fd, buffer.data(), buffer.size(), offset);
      offset += static_cast<off_t>(buffer.size());
    }
    buffer.clear();
  }
};

void make_header(const ndx_state& x, uint32_t root, uint32_t pages, unsigned char* page) {
  std::memset(page, 0, ndx_page_size);
  put_le32(page + 0, root);
  put_le32(page + 4, pages);
  put_le16(page + 12, static_cast<uint32_t>(x.key_length));
  put_le16(page + 14, static_cast<uint32_t>(keys_per_page(x.key_length)));
  put_le16(page + 16, x.numeric ? 1 : 0);
  put_le16(page + 18, static_cast<uint32_t>(entry_length(x.key_length)));
  std::memcpy(page + 24, x.expression.data(), x.expression.size());
}

// Splits `count` items into `groups` runs whose sizes differ by at most one.
std::size_t group_size(std::size_t count, std::size_t groups, std::size_t g) {
  return count / groups + (g < count % groups ? 1 : 0);
}

// The order of the keys: by key, equal keys by record number. Keys usually
// come in that order already (an index on a number that grows with every
// record), which one look over them finds out. Otherwise each key is sorted
// as a fixed-size entry with what orders it in front: a numeric key turned
// into an integer of the same order, a character key's first eight bytes
// as a big-endian integer (the rest compared only where those are equal).
struct sort_entry {
  uint64_t key;
  uint32_t recno;
  uint32_t item;
};

// An integer that orders as the double does (no NaN; -0 was made 0).
uint64_t ordered_bits(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

uint64_t text_prefix(const char* key, std::size_t length) {
  uint64_t prefix = 0;
  for (std::size_t k = 0; k < 8; ++k)
    prefix = prefix << 8 | (k < length ? static_cast<unsigned char>(key[k]) : 0u);
  return prefix;
}

// Whether the keys come in their order already: the look over them needs
// no entries of its own.
bool keys_in_order(const ndx_state& x) {
  const std::size_t n = x.recnos.size();
  const auto klen = static_cast<std::size_t>(x.key_length);
  for (std::size_t i = 1; i < n; ++i) {
    int c = 0;
    if (x.numeric) {
      const double a = x.number_keys[i - 1], b = x.number_keys[i];
      c = a < b ? -1 : a > b ? 1 : 0;
    } else {
      c = std::memcmp(x.text_keys.data() + (i - 1) * klen, x.text_keys.data() + i * klen, klen);
    }
    if (c > 0 || (c == 0 && x.recnos[i - 1] > x.recnos[i])) return false;
  }
  return true;
}

// The items in the order of their keys; empty when that is the order they came in.
std::vector<uint32_t> key_order(const ndx_state& x) {
  if (keys_in_order(x)) return {};
  const std::size_t n = x.recnos.size();
  const auto klen = static_cast<std::size_t>(x.key_length);
  const char* const keys = x.text_keys.data();
  std::vector<sort_entry> entries(n);
  for (std::size_t i = 0; i < n; ++i)
    entries[i] = {x.numeric ? ordered_bits(x.number_keys[i]) : text_prefix(keys + i * klen, klen), x.recnos[i],
                  static_cast<uint32_t>(i)};
  auto before = [&](const sort_entry& a, const sort_entry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (!x.numeric && klen > 8) {
      const int c = std::memcmp(keys + a.item * klen + 8, keys + b.item * klen + 8, klen - 8);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  };
  std::sort(entries.begin(), entries.end(), before);
  std::vector<uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].item;
  return order;
}

int write_tree(ndx_state& x) {
  const std::size_t n = x.recnos.size();
  const auto klen = static_cast<std::size_t>(x.key_length);
  const std::vector<uint32_t> order = key_order(x);
  auto item_at = [&](std::size_t k) { return order.empty() ? static_cast<uint32_t>(k) : order[k]; };

  // Page counts per level first, so the header can go out first.
  const std::size_t per_page = static_cast<std::size_t>(keys_per_page(x.key_length));
  std::vector<std::size_t> level_pages;
  level_pages.push_back(n == 0 ? 1 : (n + per_page - 1) / per_page);
  while (level_pages.back() > 1) {
    const std::size_t children = level_pages.back();
    level_pages.push_back((children + per_page) / (per_page + 1));
  }
  std::size_t total = 1;
  for (std::size_t p : level_pages) total += p;

  page_writer out{x.fd, {}, 0, 0};
  out.buffer.reserve(write_buffer_size + ndx_page_size);
  unsigned char page[ndx_page_size];
  make_header(x, static_cast<uint32_t>(total - 1), static_cast<uint32_t>(total), page);
  out.add_page(page);

  const std::size_t entry = static_cast<std::size_t>(entry_length(x.key_length));
  auto put_key = [&](unsigned char* at, uint32_t item) {
    if (x.numeric) {
      put_le32(at, static_cast<uint32_t>(std::bit_cast<uint64_t>(x.number_keys[item]) & 0xFFFFFFFFu));
      put_le32(at + 4, static_cast<uint32_t>(std::bit_cast<uint64_t>(x.number_keys[item]) >> 32));
    } else {
      std::memcpy(at, x.text_keys.data() + item * klen, klen);
    }
  };

  // Leaves. `last_item` keeps, per page of the level just written, the item
  // of its greatest key; `page_number` its page.
  std::vector<uint32_t> last_item, page_number;
  uint32_t next_page = 1;
  std::size_t done = 0;
  for (std::size_t g = 0; g < level_pages[0]; ++g) {
    const std::size_t keys = n == 0 ? 0 : group_size(n, level_pages[0], g);
    std::memset(page, 0, sizeof page);
    put_le32(page, static_cast<uint32_t>(keys));
    for (std::size_t k = 0; k < keys; ++k) {
      unsigned char* e = page + 4 + k * entry;
      const uint32_t item = item_at(done + k);
      put_le32(e + 4, x.recnos[item]);
      put_key(e + 8, item);
    }
    if (keys > 0)
      last_item.push_back(item_at(done + keys - 1));
    else
      last_item.push_back(0);
    page_number.push_back(next_page++);
    done += keys;
    out.add_page(page);
  }

  // Levels above: each page takes a run of the pages below; all but the last
  // of them get a key, the last only its page number.
  for (std::size_t level = 1; level < level_pages.size(); ++level) {
    std::vector<uint32_t> upper_last, upper_page;
    const std::size_t children = page_number.size();
    std::size_t child = 0;
    for (std::size_t g = 0; g < level_pages[level]; ++g) {
      const std::size_t count = group_size(children, level_pages[level], g);
      std::memset(page, 0, sizeof page);
      put_le32(page, static_cast<uint32_t>(count - 1));
      for (std::size_t k = 0; k < count; ++k) {
        unsigned char* e = page + 4 + k * entry;
        put_le32(e, page_number[child + k]);
        if (k + 1 < count) put_key(e + 8, last_item[child + k]);
      }
      upper_last.push_back(last_item[child + count - 1]);
      upper_page.push_back(next_page++);
      child += count;
      out.add_page(page);
    }
    last_item.swap(upper_last);
    page_number.swap(upper_page);
  }
  out.write_buffered();
  return out.error;
}

}  // namespace

namespace dbase_internal {

void close_all_ndx() {
  for (std::size_t i = 0; i < ndx_files.size(); ++i)
    if (ndx_files[i]) release_ndx(static_cast<int>(i));
  ndx_files.clear();
}

}  // namespace dbase_internal

namespace {

// The checks of ndx_create; 0 or db_err_key.
int check_key(const std::string& expression, char key_type, int key_length) {
  if (key_type == 'C') {
    if (key_length < 1 || key_length > ndx_max_key_length)
      return record_failure(
          db_err_key, 0,
          "Zeichenschl\x81ssel mit " + std::to_string(key_length) + " Zeichen (erlaubt 1 bis 100)");
  } else if (key_type == 'N') {
    if (key_length != 8) return record_failure(db_err_key, 0, "numerischer Schl\x81ssel nicht 8 Byte lang");
  } else {
    return record_failure(db_err_key, 0, std::string("Schl\x81sseltyp ") + key_type + " unbekannt");
  }
  if (expression.empty() || expression.size() > 100)
    return record_failure(db_err_key, 0, "Schl\x81sselausdruck leer oder l\x84nger als 100 Zeichen");
  return succeed();
}

// Writes an empty index to `fd` (taken over) and makes it the handle's file.
int start_index(descriptor_owner& fd, const std::string& name, const std::string& expression, char key_type,
                int key_length, int& handle) {
  std::unique_ptr<ndx_state> x;
  std::size_t slot = 0;
  try {
    x = std::make_unique<ndx_state>();
    x->name = name;
    x->expression = expression;
    while (slot < ndx_files.size() && ndx_files[slot]) ++slot;
    if (slot == ndx_files.size()) ndx_files.emplace_back();
  } catch (const std::bad_alloc&) {
    return record_failure(db_err_memory, 0, "nicht genug Speicher");
  }
  x->numeric = key_type == 'N';
  x->key_length = key_length;
  x->fd = fd.release();
  // An empty index right away, so that a file that cannot be written shows now.
  unsigned char pages[2 * ndx_page_size] = {};
  make_header(*x, 1, 2, pages);
  int err = write_fully(x->fd, pages, sizeof pages, 0);
  if (err != 0) return record_failure(db_err_write, err, name + ": " + db_errno_text(err));
  take_file_slot();
  ndx_files[slot] = std::move(x);
  handle = static_cast<int>(slot);
  return succeed();
}

}  // namespace

int ndx_create(const std::string& name, const std::string& expression, char key_type, int key_length,
               int& handle) {
  handle = -1;
  if (check_key(expression, key_type, key_length) != db_ok) return db_status;
  if (!file_slot_free()) return record_failure(db_err_too_many_files, 0, "zu viele offene Dateien");
  descriptor_owner fd{::open(host_path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (fd.fd < 0) {
    const int err = errno;
    return record_failure(db_err_create, err, name + ": " + db_errno_text(err));
  }
  return start_index(fd, name, expression, key_type, key_length, handle);
}

int ndx_create_on(int fd, const std::string& name, const std::string& expression, char key_type,
                  int key_length, int& handle) {
  handle = -1;
  descriptor_owner owner{fd};
  if (check_key(expression, key_type, key_length) != db_ok) return db_status;
  if (!file_slot_free()) return record_failure(db_err_too_many_files, 0, "zu viele offene Dateien");
  return start_index(owner, name, expression, key_type, key_length, handle);
}

int ndx_add_key_text(int handle, std::string_view key, long recno) {
  ndx_state* x = ndx_by_handle(handle);
  if (x == nullptr) return bad_handle_failure();
  if (x->numeric) return record_failure(db_err_key, 0, "Zeichenschl\x81ssel f\x81r numerischen Index");
  if (recno < 1 || recno > 0xFFFFFFFFL) return record_failure(db_err_record, 0, "ung\x81ltige Satznummer");
  const auto klen = static_cast<std::size_t>(x->key_length);
  const std::size_t n = key.size() < klen ? key.size() : klen;
  try {
    x->text_keys.append(key.data(), n);
    x->text_keys.append(klen - n, ' ');
    x->recnos.push_back(static_cast<uint32_t>(recno));
  } catch (const std::bad_alloc&) {
    return record_failure(db_err_memory, 0, "nicht genug Speicher f\x81r den Index");
  }
  return succeed();
}

void ndx_expect_keys(int handle, long count) {
  ndx_state* x = ndx_by_handle(handle);
  if (x == nullptr || count <= 0) return;
  try {
    const auto n = static_cast<std::size_t>(count);
    x->recnos.reserve(n);
    if (x->numeric)
      x->number_keys.reserve(n);
    else
      x->text_keys.reserve(n * static_cast<std::size_t>(x->key_length));
  } catch (const std::bad_alloc&) {
    // Then the keys find their room one by one, or report that they cannot.
  }
}

int ndx_add_key_double(int handle, double key, long recno) {
  ndx_state* x = ndx_by_handle(handle);
  if (x == nullptr) return bad_handle_failure();
  if (!x->numeric) return record_failure(db_err_key, 0, "numerischer Schl\x81ssel f\x81r Zeichenindex");
  if (recno < 1 || recno > 0xFFFFFFFFL) return record_failure(db_err_record, 0, "ung\x81ltige Satznummer");
  if (!std::isfinite(key)) return record_failure(db_err_value, 0, "Schl\x81ssel ist keine Zahl");
  try {
    // -0 and 0 are one key.
    x->number_keys.push_back(key == 0 ? 0.0 : key);
    x->recnos.push_back(static_cast<uint32_t>(recno));
  } catch (const std::bad_alloc&) {
    return record_failure(db_err_memory, 0, "nicht genug Speicher f\x81r den Index");
  }
  return succeed();
}

int ndx_close(int handle) {
  ndx_state* x = ndx_by_handle(handle);
  if (x == nullptr) return bad_handle_failure();
  int err = 0;
  bool memory = false;
  try {
    err = write_tree(*x);
  } catch (const std::bad_alloc&) {
    memory = true;
  }
  const int fd = x->fd;
  x->fd = -1;
  const std::string name = x->name;
  release_ndx(handle);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (memory) return record_failure(db_err_memory, 0, "nicht genug Speicher f\x81r den Index");
  if (err != 0) return record_failure(db_err_write, err, name + ": " + db_errno_text(err));
  return succeed();
}
