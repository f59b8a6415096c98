#include "dialogs/password.h"

#include <crypt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "alerts/alerts.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "common/string_helpers.h"
#include "dialogs/popup_prompts.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"

const char* const password_file = "PASSWORT.DAT";

bool check_protect_password(const std::string& typed) {
  FILE* f = file_open(password_file, "r", 0);
  if (!f) return false;
  char line[512];
  bool ok = false;
  for (int n = 0; n < 2 && std::fgets(line, sizeof line, f); ++n) {
    std::string hash = line;
    kill_control_chars(hash);
    if (hash.empty()) continue;
    crypt_data data{};
    const char* computed = crypt_r(typed.c_str(), hash.c_str(), &data);
    // Compare the whole hash; a failed crypt answers with a marker starting with '*'.
    if (computed && computed[0] != '*' && std::strcmp(computed, hash.c_str()) == 0) ok = true;
  }
  file_close(f, 0);
  return ok;
}

std::string hash_protect_password(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) return {};
  crypt_data data{};
  const char* hash = crypt_r(password.c_str(), salt, &data);
  if (!hash || hash[0] == '*') return {};
  return hash;
}

int get_protect_password(int title) {
  secret = 1;
  std::string answer;
  const int r = get_string(answer, 20, title, 607, -1, file_function_color);
  secret = 0;
  if (r == -1) return -1;
  if (check_protect_password(answer)) return 0;
  critical_error(351, -1);
  return -1;
}

bool read_password_lines(std::vector<std::string>& lines) {
  const std::string name = host_path(password_file);
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT;
  // Only a regular file is read: a pipe would block, a directory has no lines.
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  std::string content;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) content.append(buf, n);
  const bool read_whole = !std::ferror(f);
  std::fclose(f);
  if (!read_whole) return false;
  size_t start = 0;
  for (auto& line : lines) {
    if (start >= content.size()) break;
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
  }
  return true;
}
