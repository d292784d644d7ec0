// Marks a benchmark's measured frames for callgrind: the counts are zeroed where a measurement begins
// and written out as a dump of their own where it ends, so a dump holds that scene's frames and
// nothing of the set-up or the warm-up. Does nothing outside valgrind, or where its header is absent.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GW_BENCH_CALLGRIND 1
#endif

namespace bench {

inline bool UnderCallgrind() {
#ifdef GW_BENCH_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

inline void CallgrindBegin() {
#ifdef GW_BENCH_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
}

// name: what the dump is labelled with (callgrind_annotate shows it as the dump's trigger).
inline void CallgrindEnd([[maybe_unused]] const char* name) {
#ifdef GW_BENCH_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(name);
#endif
}

}  // namespace bench
