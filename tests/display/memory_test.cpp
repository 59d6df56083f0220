// Backing memory in one go: what it holds stays, every page of the range (and of the pages it
// starts and ends in) is resident, and writing all of it afterwards takes no page fault.
#include "display/memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

[[maybe_unused]] long MinorFaultsOfThisThread() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

TEST(Memory, BackKeepsContentsAndSparesTheFaultsOfTheFirstWrites) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = 32;
  void* mapped = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* bytes = static_cast<uint8_t*>(mapped);
  if (madvise(bytes, page, MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
    munmap(mapped, pages * page);
    GTEST_SKIP() << "this kernel cannot back memory in one go (before Linux 5.14)";
  }
  bytes[5 * page + 7] = 42;  // written before: kept

  // A range that starts and ends inside pages, as a buffer from malloc does.
  display::memory::Back(bytes + 100, pages * page - 200);

  std::vector<unsigned char> resident(pages);
  ASSERT_EQ(mincore(mapped, pages * page, resident.data()), 0);
  for (std::size_t i = 0; i < pages; ++i) EXPECT_TRUE(resident[i] & 1) << "page " << i;
  EXPECT_EQ(bytes[5 * page + 7], 42);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[pages * page - 1], 0);

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // (Under a sanitizer every write also touches its shadow memory, which faults on its own.)
  const long before = MinorFaultsOfThisThread();
  std::memset(bytes, 1, pages * page);
  // Without the backing, one fault a page; a stray one from elsewhere in the thread is allowed.
  EXPECT_LE(MinorFaultsOfThisThread() - before, 2);
#endif
  munmap(mapped, pages * page);
}

}  // namespace
