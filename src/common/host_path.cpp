#include "common/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_folded(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return b[i] == '\0';
}

// The entry of `dir` (empty, or ending in '/') that matches `name`: the
// exact spelling when it exists, else the byte-wise smallest case variant,
// so the choice does not depend on the directory order. Empty when none.
std::string match_component(const std::string& dir, const std::string& name) {
  struct stat st;
  if (lstat((dir + name).c_str(), &st) == 0) return name;

  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (const dirent* e = readdir(d)) {
    if (equal_folded(name, e->d_name) && (found.empty() || found.compare(e->d_name) > 0)) found = e->d_name;
  }
  closedir(d);
  return found;
}

}  // namespace

std::string host_path(const std::string& dos_name) {
  std::string name = dos_name;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.erase(0, 2);

  std::string result;
  std::size_t pos = 0;
  if (!name.empty() && name[0] == '/') {
    result = "/";
    pos = 1;
  }
  // Once a component is missing, nothing below it can exist either.
  bool exists = true;
  while (pos <= name.size()) {
    std::size_t slash = name.find('/', pos);
    std::size_t end = slash == std::string::npos ? name.size() : slash;
    std::string component = name.substr(pos, end - pos);
    if (!component.empty() && component != "." && component != ".." && exists) {
      std::string matched = match_component(result, component);
      if (matched.empty())
        exists = false;
      else
        component = matched;
    }
    result += component;
    if (slash == std::string::npos) break;
    result += '/';
    pos = slash + 1;
  }
  return result;
}

std::string typed_file_name(const std::string& typed, const std::string& folder) {
  if (typed.empty() || typed.find_first_of("\\/:") != std::string::npos) return typed;
  return folder + typed;
}
