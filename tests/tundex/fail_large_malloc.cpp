// Preloaded into TUNDEX by the tests: every malloc above FAIL_MALLOC_ABOVE
// bytes fails, so that the out-of-memory path runs in the real program.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) {
  static std::size_t limit = 0;
  static bool read = false;
  if (!read) {
    const char* text = std::getenv("FAIL_MALLOC_ABOVE");
    limit = text ? std::strtoul(text, nullptr, 10) : 0;
    read = true;
  }
  if (limit != 0 && size > limit) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
