// dBASE III field names from free-form (code page 437) names.
#pragma once

#include <string>
#include <vector>

// Makes names that every dBASE reader accepts and that differ from each
// other, in a way a user can predict:
//  1. Upper case; the umlauts become AE, OE, UE and sharp s SS.
//  2. Each run of other characters than A-Z and 0-9 becomes one '_'; '_'
//     at the start and the end is dropped.
//  3. An empty name becomes FELD and the field's number (from 1); a name
//     that starts with a digit gets an F in front.
//  4. The first 10 characters are kept ('_' at their end dropped).
//  5. In field order, a name that an earlier field already has gets "_2",
//     "_3", ... (the first that is free), cut before it so that it stays
//     within 10 characters: TELEFONNUMMER1 and TELEFONNUMMER2 become
//     TELEFONNUM and TELEFONN_2.
std::vector<std::string> make_dbase_field_names(const std::vector<std::string>& names);
