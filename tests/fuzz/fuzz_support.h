// What every fuzz target needs: a private directory for the files it hands
// to a reader, the input written as such a file, and checks that fail the
// run (libFuzzer keeps the input; the replay test fails).
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// Under the sanitizers this line reaches the report even when the fuzzer
// has closed standard error for the target.
extern "C" void __sanitizer_report_error_summary(const char* text) __attribute__((weak));

namespace fuzz {

[[noreturn]] inline void check_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::fflush(stderr);
  if (__sanitizer_report_error_summary) {
    const std::string text = std::string("check failed: ") + what + " (" + file + ":" + std::to_string(line) + ")";
    __sanitizer_report_error_summary(text.c_str());
  }
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::check_failed(#condition, __FILE__, __LINE__))

// Made on first use below TMPDIR (or /tmp), removed when the program ends.
// The name is kept in a plain buffer: it must outlive the static objects.
inline const char* private_dir_name() {
  static char name[4096];
  if (name[0] == '\0') {
    const char* base = std::getenv("TMPDIR");
    std::snprintf(name, sizeof name, "%s/voq_fuzz_XXXXXX", base && *base ? base : "/tmp");
    if (!mkdtemp(name)) check_failed("mkdtemp", __FILE__, __LINE__);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(private_dir_name(), ec);
    });
  }
  return name;
}

inline std::filesystem::path private_dir() { return private_dir_name(); }

inline void write_file(const std::filesystem::path& file, const void* data, std::size_t size) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) check_failed(file.c_str(), __FILE__, __LINE__);
  if (size > 0 && std::fwrite(data, 1, size, f) != size) check_failed("fwrite", __FILE__, __LINE__);
  std::fclose(f);
}

inline void write_file(const std::filesystem::path& file, std::string_view text) {
  write_file(file, text.data(), text.size());
}

// The input taken apart from the front, for targets that need a few
// numbers besides the file.
struct input {
  const uint8_t* data;
  std::size_t size;

  unsigned take_u16() {
    unsigned v = 0;
    for (int i = 0; i < 2 && size > 0; ++i, ++data, --size) v |= static_cast<unsigned>(*data) << (8 * i);
    return v;
  }
  std::string_view take(std::size_t n) {
    if (n > size) n = size;
    std::string_view s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
  std::string_view rest() { return take(size); }
};

}  // namespace fuzz
