/*
 * Tunes the GNU C library's allocator; on other C libraries both calls do nothing.
 */
#include "platform/report/heap_use.h"

#include <cstdlib>   // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvora::report {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // The static initializer applies both settings once per process, however often this is called.
    static const bool set = [] {
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        return true;
    }();
    (void)set;
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace kelvora::report
