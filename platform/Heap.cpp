#include "platform/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Heap {

void TuneForRun() {
#if defined(__GLIBC__)
    // Setting the threshold also stops glibc raising it each time a mapped block is freed, which would
    // otherwise soon put every screen-sized buffer back on the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace Heap
