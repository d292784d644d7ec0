#include "platform/Heap.h"

#include <chrono>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Log.h"

namespace Heap {

void TuneForRun() {
#if defined(__GLIBC__)
    // Setting the threshold also stops glibc raising it each time a mapped block is freed, which would
    // otherwise soon put every screen-sized buffer back on the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void GiveBackFreed() {
#if defined(__GLIBC__)
    const auto start = std::chrono::steady_clock::now();
    malloc_trim(0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine::Log::Debug("heap trimmed in " + std::to_string(ms) + " ms");
#endif
}

}  // namespace Heap
