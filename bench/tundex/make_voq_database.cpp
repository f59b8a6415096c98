// Writes a VOQ customer database for trying and measuring TUNDEX: the mask
// file KUNDEN.MSK (version 3, a field of every type) and DBASE0.DAT with
// made-up German customers, umlauts included. The same seed gives the same
// bytes. Optionally a CSV (UTF-8, with a .csvt of the column types) of the
// records as TUNDEX exports them, for other converters to work from.
//
//   make_voq_database <directory> [records] [--seed N] [--deleted PERCENT] [--csv FILE]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the input mask, read by all the writers below. `type` picks the CSV form: 1 and 7 are
// quoted text, 2 a whole number, 3 and 6 numbers with decimals, 4 a T or F, 5 a date. `length` is
// the number of bytes the value takes in every record of DBASE0.DAT; `x`, `y` and `width` go into
// the mask file only.
struct mask_entry {
  const char* name;  // code page 437
  int type, width, length, x, y;
};

// 213 bytes of values, 214 with the record end mark.
const mask_entry mask_fields[] = {
    {"Kundennummer", 2, 6, 6, 20, 3},
    {"Anrede", 1, 10, 10, 20, 4},
    {"Name", 1, 25, 25, 20, 5},
    {"Vorname", 1, 20, 20, 20, 6},
    {"Stra\xE1"
     "e",
     1, 25, 25, 20, 7},
    {"PLZ", 1, 5, 5, 20, 8},
    {"Ort", 1, 25, 25, 27, 8},
    {"Telefonnummer 1", 1, 15, 15, 20, 9},
    {"Telefonnummer 2", 1, 15, 15, 20, 10},
    {"Rabatt in %", 3, 6, 6, 20, 11},
    {"Umsatz", 6, 12, 12, 20, 12},
    {"Stammkunde", 4, 1, 1, 20, 13},
    {"Erstkontakt", 5, 8, 8, 20, 14},
    {"Bemerkung", 7, 40, 40, 20, 15},
};
// Sizes the value vector and every loop over the fields. The code also uses fixed positions (2 the
// name, 5 the postcode, 6 the town, and 0 to 13 in customer()), so inserting or moving a field
// means changing those and dbase_names too.
constexpr int field_count = sizeof mask_fields / sizeof mask_fields[0];

// Literals are split after an escape such as \x84 when a letter from a to f follows, because a hex
// escape would swallow that letter as a further digit. Adding or removing an entry in this or any
// other picked list changes the data a given seed yields.
const char* const surnames[] = {"M\x81ller",
                                "Schmidt",
                                "Schneider",
                                "Fischer",
                                "Weber",
                                "Meyer",
                                "Wagner",
                                "Becker",
                                "Schulz",
                                "Hoffmann",
                                "Sch\x84"
                                "fer",
                                "Koch",
                                "Bauer",
                                "Richter",
                                "Klein",
                                "Wolf",
                                "Schr\x94"
                                "der",
                                "Neumann",
                                "Schwarz",
                                "Zimmermann",
                                "Braun",
                                "Kr\x81ger",
                                "Hofmann",
                                "Hartmann",
                                "Lange",
                                "Schmitt",
                                "Werner",
                                "Krause",
                                "Lehmann",
                                "K\x94hler",
                                "Herrmann",
                                "K\x94nig",
                                "Walter",
                                "Huber",
                                "Kaiser",
                                "Fuchs",
                                "Peters",
                                "Scholz",
                                "M\x94ller",
                                "Wei\xE1",
                                "Jung",
                                "Hahn",
                                "Vogel",
                                "Friedrich",
                                "Keller",
                                "G\x81nther",
                                "Berger",
                                "Winkler",
                                "Roth",
                                "B\x94hm",
                                "Kr\x84mer",
                                "J\x84ger",
                                "Gro\xE1",
                                "Sommer",
                                "\x99zt\x81rk",
                                "\x8E"
                                "ckerle",
                                "\x9A"
                                "belacker",
                                "Brandt",
                                "Haas",
                                "Engel",
                                "Horn",
                                "Busch",
                                "Bergmann",
                                "Pfeiffer",
                                "Adler"};
const char* const first_names[] = {
    "J\x81rgen", "G\x81nter", "K\x84the", "Hans",      "Peter",    "Klaus",   "Wolfgang", "Michael",
    "Thomas",    "Andreas",   "Stefan",   "Uwe",       "Dieter",   "Horst",   "Helmut",   "Manfred",
    "Bernd",     "Frank",     "J\x94rg",  "Ursula",    "Monika",   "Petra",   "Sabine",   "Renate",
    "Helga",     "Karin",     "Brigitte", "Ingrid",    "Gisela",   "Susanne", "Andrea",   "Birgit",
    "Gabriele",  "Christa",   "Jutta",    "B\x84rbel", "D\x94rte", "Anke",    "Heike",    "Sven"};
// The longest name here has 14 characters; with a blank and a house number of up to three digits
// it takes 18 of the street field's 25 bytes.
const char* const streets[] = {
    "Hauptstra\xE1"
    "e",
    "Schulstra\xE1"
    "e",
    "Gartenstra\xE1"
    "e",
    "Bahnhofstra\xE1"
    "e",
    "Dorfstra\xE1"
    "e",
    "Bergstra\xE1"
    "e",
    "Birkenweg",
    "Lindenstra\xE1"
    "e",
    "Kirchstra\xE1"
    "e",
    "Waldstra\xE1"
    "e",
    "Ringstra\xE1"
    "e",
    "Schillerstra\xE1"
    "e",
    "Goethestra\xE1"
    "e",
    "M\x81hlenweg",
    "Am B\x81rgerpark",
    "K\x94nigsallee",
    "J\x84gerstra\xE1"
    "e",
    "L\x81"
    "becker Stra\xE1"
    "e",
    "Gr\x81ner Weg",
    "Schlo\xE1"
    "allee"};
// Postcode and town are drawn as a pair so that they belong together. The postcodes are strings
// because some begin with a zero, as 04109 does.
const char* const cities[][2] = {{"10115", "Berlin"},
                                 {"20095", "Hamburg"},
                                 {"80331", "M\x81nchen"},
                                 {"50667", "K\x94ln"},
                                 {"60311", "Frankfurt am Main"},
                                 {"70173", "Stuttgart"},
                                 {"40213", "D\x81sseldorf"},
                                 {"44135", "Dortmund"},
                                 {"45127", "Essen"},
                                 {"04109", "Leipzig"},
                                 {"28195", "Bremen"},
                                 {"01067", "Dresden"},
                                 {"30159", "Hannover"},
                                 {"90402", "N\x81rnberg"},
                                 {"53111", "Bonn"},
                                 {"48143", "M\x81nster"},
                                 {"97070", "W\x81rzburg"},
                                 {"37073", "G\x94ttingen"},
                                 {"23552",
                                  "L\x81"
                                  "beck"},
                                 {"66111",
                                  "Saarbr\x81"
                                  "cken"}};
// Repeating the empty string sets how often a remark is missing: three of ten entries, so about
// three customers in ten.
const char* const remarks[] = {"",
                               "",
                               "",
                               "Zahlt p\x81nktlich",
                               "Lieferung nur vormittags",
                               "Gr\x94\xE1"
                               "ere Bestellung zu Weihnachten",
                               "R\x81"
                               "ckruf erbeten",
                               "Mahnstufe 1",
                               "Rechnung per Post",
                               "Skonto m\x94glich"};
const char* const salutations[] = {"Herr", "Frau", "Firma", ""};
// Empty and "0" are different cases: the first becomes an empty CSV value, the second a 0.
const char* const discounts[] = {"", "", "2.5", "5", "10", "12.75", "3.0", "0"};

// A fixed generator, so that the data is the same on every machine.
struct generator {
  // The whole state of the generator; it starts as the seed, and any seed will do, 0 included,
  // since each step adds an odd constant.
  uint64_t state;
  uint32_t next() {
    // A linear congruential step modulo 2^64, the unsigned overflow being the modulus. The low
    // bits of such a state repeat after short periods, so only the upper 31 are handed out.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
  // A number from 0 to n - 1; n must not be 0.
  uint32_t below(uint32_t n) { return next() % n; }
};

template <typename T, std::size_t N>
const T& pick(generator& g, const T (&list)[N]) {
  // N is deduced from the array, so a list can grow without a count to maintain. Every pick takes
  // exactly one draw.
  return list[g.below(N)];
}

std::string utf8(const std::string& cp437) {
  std::string out;
  // The bytes are taken as unsigned: where char is signed, 0x84 would be negative and match no
  // case.
  for (unsigned char c : cp437) {
    switch (c) {
      case 0x84: out += "\xC3\xA4"; break;
      case 0x94: out += "\xC3\xB6"; break;
      case 0x81: out += "\xC3\xBC"; break;
      case 0x8E: out += "\xC3\x84"; break;
      case 0x99: out += "\xC3\x96"; break;
      case 0x9A: out += "\xC3\x9C"; break;
      case 0xE1: out += "\xC3\x9F"; break;
      // Only the umlauts and the sharp s are converted. ASCII is the same in both encodings, but
      // any other CP437 character added to the tables needs its own case, or the CSV is no longer
      // valid UTF-8.
      default: out += static_cast<char>(c);
    }
  }
  return out;
}

bool write_file(const std::string& path, const std::string& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts because buffered data may reach the disk only here.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

std::string mask_file() {
  // The field count is carried in the first line: 2000 + 14 gives 2014.
  std::string m = std::to_string(2000 + field_count) + "\r\n";
  for (int i = 0; i < field_count; ++i) {
    const mask_entry& f = mask_fields[i];
    // The order in the file is name, x, y, type, width, length, not that of the struct. With the
    // six lines added below, each field takes twelve.
    m += std::string(f.name) + "\r\n" + std::to_string(f.x) + "\r\n" + std::to_string(f.y) + "\r\n" +
         std::to_string(f.type) + "\r\n" + std::to_string(f.width) + "\r\n" + std::to_string(f.length) +
         "\r\n";
    m += "\r\n";                                    // default value
    m += "\r\n";                                    // input pattern
    m += std::string(i == 2 ? "M" : "-") + "\r\n";  // the name must be filled in
    m += "\r\n\r\n0\r\n";                           // extra text, short text, number
  }
  m += "1\r\n1\r\n78\r\n17\r\n1\r\n";
  for (int i = 0; i < field_count; ++i) {
    const mask_entry& f = mask_fields[i];
    if (i == 6) continue;  // the town shares the line of the postcode
    // The postcode's label names both fields, "PLZ / Ort", so 14 fields give 13 labels.
    m += std::string(f.name) + (i == 5 ? " / Ort" : "") + "\r\n";
  }
  m += "$\r\n";
  for (int i = 0; i < field_count; ++i) m += std::to_string(i + 1) + "\r\n";
  m += "-\r\n";
  // One flag line for each field, set only for the name.
  for (int i = 0; i < field_count; ++i) m += (i == 2 ? "1" : "0") + std::string("\r\n");
  return m;
}

// The values of one customer, in field order (code page 437).
std::vector<std::string> customer(generator& g, long number) {
  // All draws come from the one generator that runs on through the records, so an added or dropped
  // draw changes the rest of this customer and all later ones.
  std::vector<std::string> v(field_count);
  const auto& city = pick(g, cities);
  v[0] = std::to_string(number);
  v[1] = pick(g, salutations);
  v[2] = pick(g, surnames);
  if (v[1] == "Firma") v[2] += " GmbH";
  // A company has no first name, and no draw is spent on one.
  v[3] = v[1] == "Firma" ? "" : pick(g, first_names);
  v[4] = std::string(pick(g, streets)) + " " + std::to_string(1 + g.below(120));
  v[5] = city[0];
  v[6] = city[1];
  // An area code of 30 to 9029 after the zero and a six-digit number: at most 12 of the field's 15
  // characters.
  v[7] = "0" + std::to_string(30 + g.below(9000)) + "/" + std::to_string(100000 + g.below(900000));
  v[8] = g.below(3) == 0
             ? "0" + std::to_string(30 + g.below(9000)) + "/" + std::to_string(10000 + g.below(90000))
             : "";
  v[9] = pick(g, discounts);
  // At most 999999.99, nine characters of the field's twelve. It is drawn even when the turnover
  // is then left empty.
  const uint32_t cents = g.below(100000000);
  // Cents below ten need the extra zero: 1234505 becomes "12345.05", where without it "12345.5"
  // would come out.
  v[10] = g.below(10) == 0 ? ""
                           : std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                                 std::to_string(cents % 100);
  const uint32_t yes_no = g.below(5);
  // Of the five equally likely draws 4 leaves the field empty, 0 and 3 give "0", 1 gives "1" and 2
  // gives "2". csv_value turns both "1" and "2" into T.
  v[11] = yes_no == 4 ? "" : std::to_string(yes_no % 3);
  if (g.below(12) == 0) {
    v[12] = "";
  } else {
    // 1985 to 2024, which two digits can carry because csv_value puts 80 to 99 in the 1900s and
    // the rest in the 2000s. Days stop at 28 so that every month has them.
    const int year = 1985 + static_cast<int>(g.below(40));
    char date[40];
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", 1 + static_cast<int>(g.below(28)),
                  1 + static_cast<int>(g.below(12)), year % 100);
    v[12] = date;
  }
  v[13] = pick(g, remarks);
  // No value may be longer than its field: main pads by length minus size, which is unsigned and
  // would wrap to a huge count. Cutting bytes is fine here, as a CP437 character is one byte.
  for (int i = 0; i < field_count; ++i)
    if (v[i].size() > static_cast<std::size_t>(mask_fields[i].length)) v[i].resize(mask_fields[i].length);
  return v;
}

// The CSV value of a field as TUNDEX exports it.
std::string csv_value(int field, const std::string& value) {
  // An empty value stays empty, without quotes even for text. The date case relies on this, since
  // substr(6, 2) throws on an empty string.
  if (value.empty()) return "";
  switch (mask_fields[field].type) {
    case 4: return std::atol(value.c_str()) > 0 ? "T" : "F";
    case 5: {
      // "05.11.24" gives yy = 24, below 80, and so 2024-11-05; "05.11.85" gives 1985-11-05.
      const int yy = std::atoi(value.substr(6, 2).c_str());
      return std::to_string(yy >= 80 ? 1900 + yy : 2000 + yy) + "-" + value.substr(3, 2) + "-" +
             value.substr(0, 2);
    }
    case 1:
    case 7: {
      std::string q = "\"";
      // Quotes inside the text are doubled, as CSV wants. Going byte by byte after the conversion
      // is harmless, since no byte of a multi-byte UTF-8 character equals a quote.
      for (char c : utf8(value)) q += c == '"' ? std::string("\"\"") : std::string(1, c);
      return q + "\"";
    }
    default: return value;
  }
}

// Column names in the order of mask_fields, at most ten characters as dBASE allows. Both telephone
// fields would shorten to TELEFONNUM, hence TELEFONN_2. A missing entry would be a null pointer,
// which the header line below cannot take.
const char* const dbase_names[field_count] = {
    "KUNDENNUMM", "ANREDE",     "NAME",      "VORNAME", "STRASSE",    "PLZ",        "ORT",
    "TELEFONNUM", "TELEFONN_2", "RABATT_IN", "UMSATZ",  "STAMMKUNDE", "ERSTKONTAK", "BEMERKUNG"};

std::string csvt_type(int field) {
  // The types must fit what csv_value writes: the yes/no field is a one-character string because
  // it holds T or F, and numbers with decimals get two places, as in "Real(12.2)" for the
  // turnover.
  const mask_entry& f = mask_fields[field];
  switch (f.type) {
    case 2: return "Integer(" + std::to_string(f.length) + ")";
    case 3:
    case 6: return "Real(" + std::to_string(f.length) + ".2)";
    case 4: return "String(1)";
    case 5: return "Date";
    default: return "String(" + std::to_string(f.length) + ")";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "Aufruf: make_voq_database <Verzeichnis> [Datens\xC3\xA4tze] [--seed N] [--deleted PROZENT] "
                 "[--csv DATEI]\n");
    return 2;
  }
  std::string directory = argv[1];
  long records = 300;
  uint64_t seed = 1994;
  long deleted_percent = 2;
  std::string csv_path;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--deleted" && i + 1 < argc)
      deleted_percent = std::atol(argv[++i]);
    else if (a == "--csv" && i + 1 < argc)
      csv_path = argv[++i];
    else
      records = std::atol(a.c_str());
  }
  // The file starts with a two-byte record count, which holds no more than 65535.
  if (records < 0 || records > 65535) {
    std::fprintf(stderr, "Eine VOQ-Datei hat 0 bis 65535 Datens\xC3\xA4tze.\n");
    return 2;
  }

  generator g{seed};
  std::string data;
  // The count goes low byte first: 300 is 0x012C and is written as 2C 01.
  data += static_cast<char>(records & 0xFF);
  data += static_cast<char>((records >> 8) & 0xFF);
  std::string csv;
  if (!csv_path.empty()) {
    for (int i = 0; i < field_count; ++i) csv += std::string(i ? "," : "") + dbase_names[i];
    csv += "\n";
  }
  for (long k = 0; k < records; ++k) {
    // Customer numbers run from 10001 to at most 75535, five digits in a field of six.
    const std::vector<std::string> values = customer(g, 10001 + k);
    // Drawn for every record whatever the percentage, so changing --deleted leaves the customers'
    // values as they were. 0 marks none, 100 all.
    const bool deleted = static_cast<long>(g.below(100)) < deleted_percent;
    for (int i = 0; i < field_count; ++i) {
      data += values[i];
      // Zero bytes fill each value up to its fixed length, so that every record has the same size;
      // 300 records make a file of 2 + 300 * 214 = 64202 bytes.
      data.append(static_cast<std::size_t>(mask_fields[i].length) - values[i].size(), '\0');
    }
    data += deleted ? ' ' : '\xDB';
    // Deleted records stay in DBASE0.DAT and in its count but are left out of the CSV, which may
    // therefore have fewer rows than the count says.
    if (!csv_path.empty() && !deleted) {
      for (int i = 0; i < field_count; ++i) csv += (i ? "," : "") + csv_value(i, values[i]);
      csv += "\n";
    }
  }

  std::string csvt;
  for (int i = 0; i < field_count; ++i) csvt += (i ? "," : "") + csvt_type(i);
  csvt += "\n";
  // The directory must exist already, as fopen creates none. After a failed write the files that
  // follow are not attempted.
  bool ok = write_file(directory + "/KUNDEN.MSK", mask_file()) && write_file(directory + "/DBASE0.DAT", data);
  if (ok && !csv_path.empty()) {
    // "kunden.csv" gets "kunden.csvt" beside it; for a path without any dot rfind returns npos,
    // substr keeps it whole and the ending is appended.
    std::string csvt_path = csv_path.substr(0, csv_path.rfind('.')) + ".csvt";
    ok = write_file(csv_path, csv) && write_file(csvt_path, csvt);
  }
  if (!ok) {
    std::perror("make_voq_database");
    return 1;
  }
  return 0;
}
