// The password question of protected menu options. The two protection
// passwords are settings of the installation, kept as salted hashes in
// "PASSWORT.DAT" (one crypt(3) hash a line); `olbrix-passwort` sets them.
#pragma once

#include <string>
#include <vector>

extern const char* const password_file;

int get_protect_password(int title);
// True when `typed` is one of the protection passwords.
bool check_protect_password(const std::string& typed);
// The hash line for a new password (yescrypt, fresh salt); empty on failure.
std::string hash_protect_password(const std::string& password);
// The lines of PASSWORT.DAT without their line ends, as many as `lines`
// holds; all empty when there is no such file. False when the file is there
// but cannot be read to its end (a directory, a device, a read error).
bool read_password_lines(std::vector<std::string>& lines);
