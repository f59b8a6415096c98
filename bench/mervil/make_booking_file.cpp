// Writes a VOQ booking file for trying and measuring MERVIL: one booking a
// line, "@"-separated (booking number, account offset, date DD.MM.YY, net
// amount, tax rate, booking text), CR LF line ends, code page 437. Booking
// numbers run from 1 upwards (RE-000001 ...), so the last line carries the
// largest; dates lie between 1994 and 2005; texts have umlauts and at most
// 20 characters. The same seed gives the same bytes.
//
//   make_booking_file <file> [bookings] [--seed N]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const texts[] = {
    "Miete Lagerhalle",
    "Fachb\x81"
    "cher",
    "Beratung M\x84rz",
    "Wartung Anlage",
    "Zeitschriften",
    "B\x81romaterial",
    "Reisekosten",
    "Gr\x94\xe1"
    "enzuschlag",
    "Lebensmittel",
    "Porto",
    "Stra\xe1"
    "enreinigung",
    "Fahrzeugkosten",
    "Software-Lizenz",
    "Gutschrift Skonto",
    "Werbung \x8erzte",
};
constexpr int text_count = sizeof texts / sizeof texts[0];

// A small deterministic generator (xorshift), so that runs can be compared.
struct random_numbers {
  uint64_t state;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  long below(long n) { return static_cast<long>(next() % static_cast<uint64_t>(n)); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Aufruf: make_booking_file <Datei> [Buchungen] [--seed N]\n");
    return 2;
  }
  long count = 1000;
  uint64_t seed = 1994;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else
      count = std::strtol(argv[i], nullptr, 10);
  }
  if (count < 0 || count > 9999999) {
    std::fprintf(stderr, "Anzahl der Buchungen: 0 bis 9999999\n");
    return 2;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  random_numbers random{seed * 2654435761u + 1};
  static const int rates[] = {15, 15, 15, 7, 7, 16, 0};
  char line[256];
  for (long k = 1; k <= count; ++k) {
    const int year = 94 + static_cast<int>(random.below(12));  // 94 .. 105, written with two digits
    const int month = 1 + static_cast<int>(random.below(12));
    const int day = 1 + static_cast<int>(random.below(28));
    const long cents = random.below(500000) - (random.below(10) == 0 ? 250000 : 0);
    const int rate = rates[random.below(7)];
    const int n = std::snprintf(line, sizeof line, "%s-%06ld@%ld@%02d.%02d.%02d@%s%ld.%02ld@%d@%s@\r\n",
                                cents < 0 ? "GS" : "RE", k, random.below(500), day, month, year % 100,
                                cents < 0 ? "-" : "", std::labs(cents) / 100, std::labs(cents) % 100, rate,
                                texts[random.below(text_count)]);
    if (n <= 0 || std::fwrite(line, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
      std::perror(argv[1]);
      std::fclose(out);
      return 1;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
