#include "common/file_helpers.h"

#include "common/common_hooks.h"
#include "common/host_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>


namespace {

// A hook that keeps asking for a repeat must not hang the program.
constexpr int max_attempts = 10;

}  // namespace

int check_int24_error() { return common_hooks.repeat_after_disk_error ? common_hooks.repeat_after_disk_error() : 0; }

FILE* file_open(const std::string& name, const char* mode, int /*extra*/) {
  if (mode == nullptr) return nullptr;
  // 't' (DOS text mode) means nothing to the host library.
  std::string host_mode;
  for (const char* m = mode; *m; ++m)
    if (*m != 't') host_mode += *m;

  const std::string path = host_path(name);
  FILE* file = nullptr;
  for (int attempt = 1;; ++attempt) {
    file = std::fopen(path.c_str(), host_mode.c_str());
    if (check_int24_error() == 0 || attempt >= max_attempts) break;
    if (file != nullptr) {
      std::fclose(file);
      file = nullptr;
    }
  }
  if (file != nullptr) ++files_open;
  return file;
}

int file_close(FILE* file, int /*extra*/) {
  if (file == nullptr) return EOF;
  // Writing out the buffer is the part that can be repeated; after fclose
  // the stream is gone whatever the result.
  for (int attempt = 1;; ++attempt) {
    std::fflush(file);
    if (check_int24_error() == 0 || attempt >= max_attempts) break;
  }
  int result = std::fclose(file);
  if (result == 0) --files_open;
  return result;
}

int share_file_open(const std::string& name, int flags, int mode) {
  int handle;
  do {
    handle = ::open(host_path(name).c_str(), flags, mode);
  } while (handle < 0 && errno == EINTR);
  if (handle >= 0) ++files_open;
  return handle;
}

void close_file(int handle, int /*extra*/) {
  if (handle < 0) return;
  if (::close(handle) == 0) --files_open;
}

void make_random_file(std::string& out) {
  if (random_base_number == 0)
    random_base_number = user_number * 1000;
  else
    ++random_base_number;
  out = tempfile_path.substr(0, 39) + std::to_string(random_base_number) + ".TMP";
}

bool read_rest(FILE* f, std::string& content) {
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) content.append(buf, n);
  return !std::ferror(f);
}

std::string make_private_directory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/olbrix-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

namespace {

// Bytes the host can give without swapping; -1 when unknown.
long long available_memory() {
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "MemAvailable:", 13) == 0) {
        kb = std::atoll(line + 13);
        break;
      }
    }
    std::fclose(f);
    if (kb >= 0) return kb * 1024;
  }
  struct sysinfo info;
  if (sysinfo(&info) == 0) return static_cast<long long>(info.freeram) * info.mem_unit;
  return -1;
}

}  // namespace

int check_remaining_memory(long amount) {
  long long available = available_memory();
  // When the host does not tell, assume there is enough.
  if (available < 0 || available >= amount) return 0;
  if (common_hooks.report_error) common_hooks.report_error(5, -1);
  return -1;
}

int existfile(const std::string& name) {
  struct stat st;
  return stat(host_path(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? 1 : 0;
}

int existdir(const std::string& path) {
  if (path.empty()) return 0;
  struct stat st;
  return stat(host_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}
