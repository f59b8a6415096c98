#include "dbase/dbf_number_lookup.h"

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "common/short_decimal.h"
#include "dbase/dbase.h"
#include "dbase/dbase_internal.h"
#include "dbase/dbase_numbers.h"

using namespace dbase_internal;

namespace {

constexpr int descriptor_size = 32;
constexpr unsigned char header_end = 0x0D;
// Records are read in pieces of about this size.
constexpr std::size_t piece_size = 64 * 1024;

// The number in a field as dbf_get_double reads it: blanks (and NULs at the
// end) around it, nothing else; a blank field is 0.
bool field_number(std::string_view raw, double& out) {
  while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.remove_suffix(1);
  while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
  if (raw.empty()) {
    out = 0;
    return true;
  }
  if (short_decimal_value(raw, out)) return true;
  std::size_t used = 0;
  return parse_number_prefix(raw, out, &used) && used == raw.size();
}

// Most lookups are for a whole number in a field that holds whole numbers
// written the usual way: blanks, then digits without a leading zero. Such a
// field equals the number exactly when it holds the number's text in that
// form, which 16 bytes compared at once tell; every other field is read in
// full as above.
class usual_field_match {
 public:
  usual_field_match(double value, std::size_t length) : length_(length) {
#if defined(__SSE2__)
    if (length == 0 || length > 16 || !(value >= 0 && value < 1e15) || value != static_cast<double>(static_cast<uint64_t>(value)))
      return;
    usable_ = true;
    char text[16];
    std::memset(text, ' ', sizeof text);
    uint64_t n = static_cast<uint64_t>(value);
    std::size_t at = length;
    do {
      if (at == 0) return;  // more digits than the field holds: no usual field equals it
      text[--at] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    fits_ = true;
    text_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
#else
    (void)value;
#endif
  }

  // 1 when the field (16 bytes readable) holds the number, 0 when it
  // certainly does not, -1 when it has to be read in full.
  int compare(const char* field) const {
#if defined(__SSE2__)
    if (!usable_) return -1;
    const unsigned all = (1u << length_) - 1;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
    const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) & all;
    const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const unsigned digits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t))) & all;
    // Blanks in front, digits to the end, no leading zero before another digit.
    if ((blanks | digits) != all || digits == 0 || (blanks & (blanks + 1)) != 0) return -1;
    if ((digits & (digits - 1)) != 0 && field[__builtin_ctz(digits)] == '0') return -1;
    if (!fits_) return 0;
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, text_))) & all;
    return same == all ? 1 : 0;
#else
    (void)field;
    return -1;
#endif
  }

 private:
  std::size_t length_;
  bool usable_ = false, fits_ = false;
#if defined(__SSE2__)
  __m128i text_{};
#endif
};

}  // namespace

int dbf_find_number(const std::string& name, int field, double value, long& recno) {
  recno = 0;
  const int fd = open_for_reading(name);
  if (fd < 0) return db_err_open;
  descriptor_owner closer{fd};
  auto refuse = [&](int code, int err, const std::string& why) {
    return record_failure(code, err, name + ": " + why);
  };

  unsigned char head[descriptor_size];
  int err = read_fully(fd, head, sizeof head, 0);
  if (err > 0) return refuse(db_err_read, err, db_errno_text(err));
  if (err < 0 || (head[0] & 0x07) != 0x03) return refuse(db_err_format, 0, "keine DBASE-III-Datei");
  const long count = static_cast<long>(get_le32(head + 4));
  const std::size_t header_length = get_le16(head + 8);
  const std::size_t record_length = get_le16(head + 10);
  if (header_length < descriptor_size + 1 || record_length < 1)
    return refuse(db_err_format, 0,
                  "Dateikopf besch\x84"
                  "digt");

  // Where the field lies in a record.
  std::string descriptors(header_length - descriptor_size, '\0');
  err = read_fully(fd, descriptors.data(), descriptors.size(), descriptor_size);
  if (err > 0) return refuse(db_err_read, err, db_errno_text(err));
  if (err < 0) return refuse(db_err_format, 0, "Dateikopf unvollst\x84ndig");
  std::size_t offset = 1, field_offset = 0, field_length = 0;
  int k = 0;
  for (std::size_t at = 0; at + descriptor_size <= descriptors.size(); at += descriptor_size, ++k) {
    const auto* d = reinterpret_cast<const unsigned char*>(descriptors.data() + at);
    if (d[0] == header_end) break;
    if (k == field) {
      field_offset = offset;
      field_length = d[16];
    }
    offset += d[16];
  }
  if (offset != record_length) return refuse(db_err_format, 0, "Feldliste passt nicht zur Satzl\x84nge");
  if (field < 0 || field >= k)
    return record_failure(db_err_handle, 0, "Feld " + std::to_string(field + 1) + " fehlt");

  const std::size_t per_piece = piece_size / record_length + 1;
  // With room behind the last record for reading a field as 16 bytes.
  std::unique_ptr<char[]> piece(new (std::nothrow) char[per_piece * record_length + 16]);
  if (!piece) return record_failure(db_err_memory, 0, "nicht genug Speicher");
  const usual_field_match usual(value, field_length);
  for (long first = 1; first <= count; first += static_cast<long>(per_piece)) {
    const long n =
        count - first + 1 < static_cast<long>(per_piece) ? count - first + 1 : static_cast<long>(per_piece);
    const off_t at =
        static_cast<off_t>(header_length) + static_cast<off_t>(first - 1) * static_cast<off_t>(record_length);
    err = read_fully(fd, piece.get(), static_cast<std::size_t>(n) * record_length, at);
    if (err != 0)
      return refuse(db_err_read, err > 0 ? err : 0,
                    err > 0 ? db_errno_text(err) : "Datei endet vor Datensatz " + std::to_string(count));
    for (long r = 0; r < n; ++r) {
      const char* record = piece.get() + static_cast<std::size_t>(r) * record_length;
      const int quick = usual.compare(record + field_offset);
      if (quick == 0) continue;
      double number = 0;
      if (quick == 1 ||
          (field_number(std::string_view(record + field_offset, field_length), number) && number == value)) {
        recno = first + r;
        return succeed();
      }
    }
  }
  return succeed();
}
