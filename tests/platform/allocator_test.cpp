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

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

// Start-up fills megabytes of small blocks (the tree's nodes and keys). Once the allocator is
// tuned, that heap is in memory already: writing 4 MB of small blocks takes next to no page
// faults, where a heap grown page by page takes about a thousand.
TEST(Allocator, TheHeapStartUpFillsIsInMemoryBeforehand)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the GNU C library's own allocator only";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the GNU C library's own allocator only";
#endif
#endif
    if (!kernelPopulates())
        GTEST_SKIP() << "the kernel cannot fault in a range in one call";
    TuneAllocator();
    TuneAllocator();   // a second call changes nothing

    constexpr int kBlocks = 4 * 1024 * 1024 / 128;
    std::vector<char*> blocks(kBlocks, nullptr);   // in memory before the count starts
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
