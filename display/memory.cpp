// Backing memory in one go, where the kernel offers it (Linux 5.14 and later).
#include "display/memory.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace display::memory {

void Back(void* data, std::size_t size) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
  if (data == nullptr || size == 0) return;
  static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Whole pages around the range: the parts of its first and last pages outside it are the same
  // mapping's, and backing them changes nothing of what they hold.
  const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size + kPage - 1) & ~(kPage - 1);
  // An older kernel refuses (EINVAL): the writes then back the memory page by page, as always.
  (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace display::memory
