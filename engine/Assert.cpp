/*
 * Ends the process on a failed check, flushing the message first because abort() may not.
 */
#include "engine/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* text, const char* file, int line) {
    std::fprintf(stderr, "[assert] %s (%s:%d)\n", text, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
