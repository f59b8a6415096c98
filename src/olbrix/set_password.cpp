// olbrix-passwort: sets one of the two protection passwords of an installation.
// Usage, in the installation directory: olbrix-passwort 1   (or 2)
// The password is read without echo and stored as a salted hash in PASSWORT.DAT.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "dialogs/password.h"

namespace {

std::string read_hidden(const char* prompt) {
  std::fputs(prompt, stderr);
  termios old{};
  const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fputs("\n", stderr);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::string(argv[1]) != "1" && std::string(argv[1]) != "2")) {
    std::fputs("Aufruf: olbrix-passwort 1|2   (im Installationsverzeichnis)\n", stderr);
    return 2;
  }
  const int which = argv[1][0] - '1';
  const std::string first = read_hidden("Neues Passwort: ");
  if (first.empty() || first.size() > 20) {
    std::fputs("Das Passwort muss 1 bis 20 Zeichen lang sein.\n", stderr);
    return 1;
  }
  if (isatty(STDIN_FILENO) && read_hidden("Passwort wiederholen: ") != first) {
    std::fputs("Die Eingaben stimmen nicht \xc3\xbc" "berein.\n", stderr);
    return 1;
  }
  std::vector<std::string> lines(2);
  if (FILE* f = file_open(password_file, "r", 0)) {
    char buf[512];
    for (int n = 0; n < 2 && std::fgets(buf, sizeof buf, f); ++n) {
      lines[n] = buf;
      kill_control_chars(lines[n]);
    }
    file_close(f, 0);
  }
  lines[which] = hash_protect_password(first);
  if (lines[which].empty()) {
    std::fputs("Das Passwort konnte nicht verschl\xc3\xbc" "sselt werden.\n", stderr);
    return 1;
  }
  if (!write_file_atomically(password_file, lines[0] + "\r\n" + lines[1] + "\r\n")) {
    std::fputs("PASSWORT.DAT kann nicht geschrieben werden.\n", stderr);
    return 1;
  }
  std::fprintf(stderr, "Passwort %d gesetzt.\n", which + 1);
  return 0;
}
