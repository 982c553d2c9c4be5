#include "platform/MemoryPages.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
constexpr qsizetype SmallestBlock = 1024 * 1024;
#if defined(Q_OS_LINUX)
constexpr int PopulateWrite = 23;  // MADV_POPULATE_WRITE, which older headers lack
#endif
} // namespace

void PrefaultPages(void *data, qsizetype size)
{
#if defined(Q_OS_LINUX)
    if (!data || size < SmallestBlock)
        return;
    // From the page the block begins in (taking a page changes nothing in it).
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = quintptr(data) & ~(page - 1);
    // A refusal leaves the pages to fault one by one.
    madvise(reinterpret_cast<void *>(begin), quintptr(data) + quintptr(size) - begin, PopulateWrite);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}
