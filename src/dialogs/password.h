// The password question of protected menu options. The two protection
// passwords are settings of the installation, kept as salted hashes in
// "PASSWORT.DAT" (one crypt(3) hash a line); `olbrix-passwort` sets them.
#pragma once

#include <string>

extern const char* const password_file;

int get_protect_password(int title);
// True when `typed` is one of the protection passwords.
bool check_protect_password(const std::string& typed);
// The hash line for a new password (yescrypt, fresh salt); empty on failure.
std::string hash_protect_password(const std::string& password);
