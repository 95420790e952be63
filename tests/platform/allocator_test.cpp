#include "platform/Allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

bool kernelPopulates()
{
    const long page = sysconf(_SC_PAGESIZE);
    void* p = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    const bool ok = madvise(p, size_t(page), MADV_POPULATE_WRITE) == 0;
    munmap(p, size_t(page));
    return ok;
}

// The GNU C library's own allocator (a sanitizer brings its own).
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kGnuAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kGnuAllocator = false;
#else
constexpr bool kGnuAllocator = true;
#endif
#else
constexpr bool kGnuAllocator = true;
#endif

// Writes a byte into each page of the block: what first use of it costs.
void touchPages(void* block, std::size_t bytes)
{
    auto* at = static_cast<volatile char*>(block);
    for (std::size_t i = 0; i < bytes; i += 4096)
        at[i] = 1;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace

// Start-up fills megabytes of small blocks (the tree's nodes and keys). Once the allocator is
// tuned, that heap is in memory already: writing 4 MB of small blocks takes next to no page
// faults, where a heap grown page by page takes about a thousand.
TEST(Allocator, TheHeapStartUpFillsIsInMemoryBeforehand)
{
    if (!kGnuAllocator)
        GTEST_SKIP() << "the GNU C library's own allocator only";
    if (!kernelPopulates())
        GTEST_SKIP() << "the kernel cannot fault in a range in one call";
    TuneAllocator();
    TuneAllocator();  // a second call changes nothing

    constexpr int kBlocks = 4 * 1024 * 1024 / 128;
    std::vector<char*> blocks(kBlocks, nullptr);  // in memory before the count starts
    const long before = minorFaults();
    for (char*& block : blocks) {
        block = static_cast<char*>(std::malloc(112));
        block[0] = 1;
    }
    const long faults = minorFaults() - before;
    for (char* block : blocks)
        std::free(block);
    EXPECT_LT(faults, 100);
}

// A view of a page at the cap (16 MiB, a text of 32 MiB) works with blocks larger than the
// C library's own threshold for mapping a block fresh from the system ever rises to (32
// MiB). Once the allocator is tuned, such a block given back and taken again is in memory
// already; a block mapped afresh faults in each of its pages again (12,288 here).
TEST(Allocator, ALargeBlockTakenAgainIsInMemory)
{
    if (!kGnuAllocator)
        GTEST_SKIP() << "the GNU C library's own allocator only";
    TuneAllocator();
    constexpr std::size_t kBytes = std::size_t(48) << 20;
    void* block = std::malloc(kBytes);
    ASSERT_NE(block, nullptr);
    touchPages(block, kBytes);
    std::free(block);

    const long before = minorFaults();
    block = std::malloc(kBytes);
    ASSERT_NE(block, nullptr);
    touchPages(block, kBytes);
    const long faults = minorFaults() - before;
    std::free(block);
    EXPECT_LT(faults, 100);
}
