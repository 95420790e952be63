#include "platform/Allocator.h"

// A header of the C library first: it is what tells the GNU C library by name.
#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>

#include <array>
#include <functional>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif
#endif

namespace {

#if defined(__linux__)
// Gives the advice for the whole pages of `page` bytes that lie inside [from, to); a system
// that does not know the advice leaves the memory as it is.
void adviseWholePages(std::uintptr_t from, std::uintptr_t to, std::uintptr_t page, int advice)
{
    from = (from + page - 1) & ~(page - 1);
    to &= ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, advice);
}
#endif

#if defined(__GLIBC__)

// A page is at most 16 MiB (the fetch's cap) and its text 32 MiB; a view of it works with
// blocks of that size and more (a builder's copies of the text, a grid's cells of up to
// 128 MiB). Blocks up to this size come from the heap: a block the system maps is fresh
// memory, each of its pages a fault at its first touch (15-20 us on the virtual machines
// we measure on), and it goes back to the system when freed, so every show of a large
// page faulted its pages in again (a 16 MiB page cost three to four times per byte what a
// 300 KB one did). The C library's own threshold rises to the size of the blocks the
// program frees, but never past 32 MiB.
constexpr std::size_t kLargestHeapBlock = std::size_t(256) << 20;
// The free room at the top of the heap kept in memory for the next view, instead of handed
// back to the system as soon as more than 128 KB lies free there: the room a page at the
// cap takes beside its grid (its text and a builder's copies of it, 32 MiB each; the grid's
// cells keep a room of their own, see FlexGrid). Room beyond it is handed back; only room
// a view once used is in memory, so a program that never shows a large page holds no more
// than before. Measured over every view at 300 KB and 16 MiB in turn: 64 MiB left a few
// thousand faults to some shows of the largest pages, 128 MiB none.
constexpr std::size_t kKeptRoom = std::size_t(128) << 20;

// Start-up on a full set (201 stocks, a tree of about 16,000 nodes, the grids) fills a little
// under 8 MB of fresh heap; a smaller set fills less, and a page faulted in here but never used
// costs about a sixth of what its fault would have.
constexpr std::size_t kStartHeapBytes = std::size_t(8) << 20;
// Below the allocator's default threshold for taking a block straight from the system
// (128 KB), so every block comes from the heap whatever the settings.
constexpr std::size_t kBlockBytes = 112 * 1024;
constexpr std::size_t kBlocks = kStartHeapBytes / kBlockBytes;

std::uintptr_t pageSize()
{
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? std::uintptr_t(size) : 4096;
}

// Faults in the whole pages inside [from, to) in one call.
void populate(std::uintptr_t from, std::uintptr_t to)
{
    adviseWholePages(from, to, pageSize(), MADV_POPULATE_WRITE);
}

// The heap start-up is about to fill is taken now and faulted in with one call, instead of one
// page fault per fresh page as it is first written (about 1,900 of them; on a virtual machine
// each costs several microseconds).
void prefillHeap()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::array<void*, kBlocks> blocks{};
    for (void*& block : blocks)
        block = malloc(kBlockBytes);
    std::sort(blocks.begin(), blocks.end(), std::less<void*>());  // by address; any that failed first

    // Blocks that follow one another in the heap (as a rule, all of them) are faulted in by one
    // call for the run; only a chunk's few bytes of bookkeeping lie between them.
    std::uintptr_t runFrom = 0;
    std::uintptr_t runTo = 0;
    for (void* block : blocks) {
        if (!block)
            continue;
        const auto from = reinterpret_cast<std::uintptr_t>(block);
        if (runTo != 0 && from >= runTo && from - runTo <= 64) {
            runTo = from + kBlockBytes;
            continue;
        }
        populate(runFrom, runTo);
        runFrom = from;
        runTo = from + kBlockBytes;
    }
    populate(runFrom, runTo);

    // The highest block, cut down in place to a few bytes and kept, stands between the others
    // and the top of the heap: freed, they stay in the heap as free room the allocator cuts
    // later requests from, instead of becoming a top it hands back to the system.
    [[maybe_unused]] static void* volatile kept = nullptr;
    kept = realloc(blocks.back(), 16);
    for (std::size_t i = 0; i + 1 < kBlocks; ++i)
        free(blocks[i]);
}

#endif

// A page of at least this size makes the heap hold, after its view, several times as much
// free room as a 3 MB page does (its text, a builder's copies of it, the grid's cells).
constexpr long long kLargePage = 8LL << 20;
// The free room at the top of the heap that a give-back leaves in memory, for the next
// view's first blocks.
constexpr std::size_t kRoomAfterGiveBack = std::size_t(16) << 20;

// The largest page read since memory was last given back, and since a view was last shown.
std::atomic<long long> g_largestPage{0};
std::atomic<long long> g_pagesOfThisView{0};

void raiseTo(std::atomic<long long>& mark, long long bytes)
{
    long long seen = mark.load(std::memory_order_relaxed);
    while (bytes > seen && !mark.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {}
}

}  // namespace

void NotePageRead(long long bytes)
{
    raiseTo(g_largestPage, bytes);
    raiseTo(g_pagesOfThisView, bytes);
}

bool SmallerViewAfterLargePage(long long shownBefore, long long* pagesOfThisView)
{
    const long long thisView = g_pagesOfThisView.exchange(0, std::memory_order_relaxed);
    if (pagesOfThisView)
        *pagesOfThisView = thisView;
    const long long largest = std::max(g_largestPage.load(std::memory_order_relaxed), shownBefore);
    if (largest < kLargePage || thisView * 4 > largest)
        return false;
    g_largestPage.store(thisView, std::memory_order_relaxed);
    return true;
}

void GiveBackFreeMemory()
{
#if defined(__GLIBC__)
    // Every whole free page in the heap goes back (those inside free blocks too), and the
    // heap's top down to the room kept.
    malloc_trim(kRoomAfterGiveBack);
#endif
}

void TuneAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
    mallopt(M_MMAP_THRESHOLD, int(kLargestHeapBlock));
    mallopt(M_TRIM_THRESHOLD, int(kKeptRoom));
    mallopt(M_TOP_PAD, int(kKeptRoom));
    prefillHeap();
#endif
}

void AdviseLargePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    adviseWholePages(from, from + bytes, std::uintptr_t(2) << 20, MADV_HUGEPAGE);
#endif
}

void ReserveLarge(QString& text, qsizetype chars)
{
    text.reserve(chars);
    AdviseLargePages(text.constData(), static_cast<std::size_t>(text.capacity()) * sizeof(QChar));
}

void ReserveLarge(QByteArray& bytes, qsizetype size)
{
    bytes.reserve(size);
    AdviseLargePages(bytes.constData(), static_cast<std::size_t>(bytes.capacity()));
}
