#include "platform/HeapRetention.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Free memory at the top of the heap beyond this goes back to the system.
constexpr int KeptFreeHeapBytes = 16 * 1024 * 1024;
} // namespace

void KeepFreedHeapForReuse()
{
#if defined(__GLIBC__)
    // A fixed threshold also fixes the size from which blocks are mapped on their own
    // (128 KiB), instead of letting it grow with the largest block freed.
    mallopt(M_TRIM_THRESHOLD, KeptFreeHeapBytes);
#endif
}
