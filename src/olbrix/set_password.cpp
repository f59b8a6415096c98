// olbrix-passwort: sets one of the two protection passwords of an installation.
// Usage, in the installation directory: olbrix-passwort 1   (or 2)
// The password is read without echo and stored as a salted hash in PASSWORT.DAT.
#include <termios.h>
#include <unistd.h>

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/cp437.h"
#include "common/host_path.h"
#include "common/program_info.h"
#include "dialogs/password.h"
#include "settings/settings.h"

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

// The typed password as OLBRIX's password box hands it over: code page 437
// bytes. The terminal sends it in the locale's codeset (UTF-8 also in the C
// locale). False when a character has no code page 437 code or the bytes
// are not text of that codeset.
bool typed_as_cp437(const std::string& typed, std::string& cp437) {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
  cp437.clear();
  std::mbstate_t state{};
  for (std::size_t i = 0; i < typed.size();) {
    wchar_t w = 0;
    const std::size_t n = std::mbrtowc(&w, typed.data() + i, typed.size() - i, &state);
    if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) return false;
    const int code = unicode_to_cp437(static_cast<char32_t>(w));
    if (code < 0x20 || code == 0x7F) return false;
    cp437 += static_cast<char>(code);
    i += n;
  }
  return true;
}

const char* const usage_text =
    "OLBRIX-PASSWORT setzt eines der beiden Schutzpassw\x94rter einer VOQ-Installation,\n"
    "nach denen OLBRIX bei gesch\x81tzten Men\x81punkten fragt.\n\n"
    "Aufruf: olbrix-passwort 1|2   (im Installationsverzeichnis)\n\n"
    "Das neue Passwort (1 bis 20 Zeichen) wird ohne Anzeige gelesen, am Terminal\n"
    "zweimal, und als Hash in PASSWORT.DAT gespeichert; das andere bleibt erhalten.\n\n"
    "Optionen:\n"
    "  --help      diese \x9A" "bersicht\n"
    "  --version   die Versionsnummer\n";

}  // namespace

int main(int argc, char** argv) {
  if (const info_request request = find_info_request(std::vector<std::string>(argv + 1, argv + argc));
      request != info_request::none)
    return answer_info_request(request, std::string("OLBRIX-PASSWORT zu OLBRIX V.") + program_version, usage_text);
  if (argc != 2 || (std::string(argv[1]) != "1" && std::string(argv[1]) != "2")) {
    std::fputs("Aufruf: olbrix-passwort 1|2   (im Installationsverzeichnis)\n", stderr);
    return 2;
  }
  const int which = argv[1][0] - '1';
  const std::string typed = read_hidden("Neues Passwort: ");
  std::string first;
  if (!typed_as_cp437(typed, first)) {
    std::fputs("Das Passwort enth\xc3\xa4lt ein Zeichen, das in OLBRIX nicht getippt werden kann.\n", stderr);
    return 1;
  }
  if (first.empty() || first.size() > 20) {
    std::fputs("Das Passwort muss 1 bis 20 Zeichen lang sein.\n", stderr);
    return 1;
  }
  if (isatty(STDIN_FILENO) && read_hidden("Passwort wiederholen: ") != typed) {
    std::fputs("Die Eingaben stimmen nicht \xc3\xbc" "berein.\n", stderr);
    return 1;
  }
  // The other password must survive: an existing file is read whole or the
  // tool stops before writing anything.
  std::vector<std::string> lines(2);
  if (!read_password_lines(lines)) {
    std::fputs("PASSWORT.DAT kann nicht gelesen werden; es wurde nichts ge\xc3\xa4ndert.\n", stderr);
    return 1;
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
