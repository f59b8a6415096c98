// GSFIBU.CNF: the batch layout, the source text, the account base and the
// tax keys, and the configurations beyond the tables, which are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervil/mervil.h"
#include "mervil_fixture.h"

using mervil_test::batch_field_entries;
using mervil_test::config_text;

namespace {

// Each test hands in a whole configuration text and looks at what comes back: the result code, the
// filled config and, when refused, the fault text.
class GsfibuConfig : public mervil_test::temp_dir {
 protected:
  // A later call in the same test replaces GSFIBU.CNF, so the reader sees just the text of that
  // call, while config may still hold what an earlier read put there.
  int read_config(const std::string& text, gsfibu_config& config, std::string& fault) {
    write("GSFIBU.CNF", text);
    return read_gsfibu_config(path("GSFIBU.CNF"), config, fault);
  }
};

TEST_F(GsfibuConfig, FieldsSourceBaseAndKeys) {
  gsfibu_config c;
  std::string fault;
  ASSERT_EQ(read_config(config_text(batch_field_entries(), "Faktura ", "-500", {"9", "12", "4"}), c, fault),
            config_ok)
      << fault;
  // One more than the 17 fields a booking record needs; the eighteenth stands for a field that
  // MERVIL itself leaves blank.
  ASSERT_EQ(c.fields.size(), 18u);
  EXPECT_EQ(c.fields[1].name, "BELEGNR");
  EXPECT_EQ(c.fields[4].type, 'N');
  EXPECT_EQ(c.fields[4].length, 12);
  EXPECT_EQ(c.fields[4].decimals, 2);
  EXPECT_EQ(c.fields[12].type, 'D');
  EXPECT_EQ(c.source_text, "Faktura ");  // the entry as it stands, blank included
  EXPECT_EQ(c.account_base, -500);
  EXPECT_EQ(c.tax_keys, (std::vector<long>{9, 12, 4}));

  // A lower-case n declares a number field without decimals.
  std::vector<std::string> fields = batch_field_entries();
  // The ",2" is given on purpose: with a lower-case n it is passed over and the decimals come out
  // as 0.
  fields.push_back("NAME,n,8,2");
  fields.push_back("ZUSATZ,c,4");
  ASSERT_EQ(read_config(config_text(fields), c, fault), config_ok) << fault;
  EXPECT_EQ(c.fields[18].type, 'N');
  EXPECT_EQ(c.fields[18].length, 8);
  EXPECT_EQ(c.fields[18].decimals, 0);
  EXPECT_EQ(c.fields[19].type, 'C');

  // Without the second part: no source text, base 0, no keys.
  std::string only_fields;
  for (const std::string& f : batch_field_entries()) only_fields += f + "\r\n";
  ASSERT_EQ(read_config(only_fields, c, fault), config_ok) << fault;
  // The same c was filled by two reads before, so keys left over from them would show here.
  EXPECT_EQ(c.source_text, "");
  EXPECT_TRUE(c.tax_keys.empty());

  EXPECT_EQ(read_gsfibu_config(path("FEHLT.CNF"), c, fault), config_missing);
}

TEST_F(GsfibuConfig, ConfigurationsBeyondTheTablesAreRefused) {
  // The 18 standard entries are filled up with FELD18 to FELD59, which makes 60, the most that is
  // taken.
  std::vector<std::string> sixty = batch_field_entries();
  while (sixty.size() < 60) sixty.push_back("FELD" + std::to_string(sixty.size()) + ",C,1");
  std::vector<std::string> sixty_one = sixty;
  sixty_one.push_back("FELD61,C,1");
  std::vector<std::string> sixteen(batch_field_entries().begin(), batch_field_entries().begin() + 16);
  std::vector<std::string> wrong_type = batch_field_entries();
  // Entry 4 at index 3: the faults count fields and entries from 1. The name and length would do,
  // the type alone is wrong.
  wrong_type[3] = "KONTO,N,10,0";
  std::vector<std::string> incomplete = batch_field_entries();
  incomplete[5] = "NETTO,N";
  std::vector<std::string> long_name = batch_field_entries();
  long_name[17] = "KOSTENSTELLE,C,8";
  std::vector<std::string> no_decimals = batch_field_entries();
  // An upper-case N must state its decimals, unlike the lower-case n of the test above.
  no_decimals[4] = "BRUTTO,N,12";
  std::vector<std::string> too_wide = batch_field_entries();
  // The entry itself is complete; it is the check of the whole field list against the DBASE III
  // limits that refuses 300 characters.
  too_wide[14] = "BUCHTEXT,C,300";
  const std::vector<std::string> fourteen_keys(14, "1");

  struct refuse_case {
    std::string text;
    std::string fault;
  };
  // The umlauts of the fault texts are single DOS code page bytes, \x81 and \x84, whereas the
  // program's output has them in UTF-8. The last case shows that an empty first line counts as
  // entry 1 and is not skipped.
  const refuse_case cases[] = {
      {config_text(sixty_one), "GSFIBU.CNF: mehr als 60 Felder (Feldeintrag 61 (\"FELD61,C,1\"))"},
      {config_text(batch_field_entries(), "VOQ", "0", fourteen_keys),
       "GSFIBU.CNF: mehr als 13 Steuerschl\x81ssel (Steuerschl\x81ssel 14 (\"1\"))"},
      {config_text(batch_field_entries(), std::string(22, 'H')),
       "GSFIBU.CNF: Herkunftstext l\x84nger als 21 Zeichen (\"" + std::string(22, 'H') + "\")"},
      {config_text(sixteen), "GSFIBU.CNF: nur 16 Felder, der Buchungssatz braucht 17"},
      {config_text(wrong_type),
       "GSFIBU.CNF: Feld 4 (KONTO) ist vom Typ N, der Buchungssatz braucht dort Typ C"},
      {config_text(incomplete), "GSFIBU.CNF: Feldeintrag 6 (\"NETTO,N\") braucht Name, Typ und L\x84nge"},
      {config_text(long_name),
       "GSFIBU.CNF: Feldeintrag 18 (\"KOSTENSTELLE,C,8\"): Feldname l\x84nger als 10 Zeichen"},
      {config_text(no_decimals), "GSFIBU.CNF: Feldeintrag 5 (\"BRUTTO,N,12\"): Nachkommastellen fehlen"},
      {config_text(too_wide),
       "GSFIBU.CNF: Feldliste f\x81r DBASE III nicht zul\x84ssig: Feld BUCHTEXT: Textfeld mit 300 Zeichen "
       "(erlaubt 1 bis 254)"},
      {"\r\n" + config_text(), "GSFIBU.CNF: Feldeintrag 1 (\"\") braucht Name, Typ und L\x84nge"},
  };
  for (const refuse_case& c : cases) {
    gsfibu_config config;
    std::string fault;
    EXPECT_EQ(read_config(c.text, config, fault), config_refused) << c.fault;
    EXPECT_EQ(fault, c.fault);
  }
  // The largest of each is taken.
  gsfibu_config config;
  std::string fault;
  // With 60 fields, 21 characters and 13 keys accepted here and 61, 22 and 14 refused above, both
  // sides of each limit are fixed.
  EXPECT_EQ(read_config(config_text(sixty, std::string(21, 'H'), "0", std::vector<std::string>(13, "1")),
                        config, fault),
            config_ok)
      << fault;
  EXPECT_EQ(config.fields.size(), 60u);
  EXPECT_EQ(config.tax_keys.size(), 13u);
}

// A text shorter than two characters gets one zero in front: "5" becomes "05", but an empty key
// becomes "0", a single character, which a prepared record with an empty key line relies on.
TEST(TaxKey, TwoCharactersAtLeast) {
  EXPECT_EQ(tax_key_text("5"), "05");
  EXPECT_EQ(tax_key_text(""), "0");
  EXPECT_EQ(tax_key_text("12"), "12");
  EXPECT_EQ(tax_key_text("123"), "123");
}

}  // namespace
