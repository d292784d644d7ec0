// The one check for a programmer's mistake: GW_ASSERT(cond, "short fixed text") writes the text with the
// file and line to stderr and aborts when cond is false. It is on in Debug and RelWithDebInfo (the build
// we develop and test with) and compiled out in Release, where cond is not even evaluated, so a check
// may cost what it likes but must have no effect the program relies on.
//
// Bad data (a level file, a save, a host reply) never asserts: it logs a line and falls back.
#pragma once

namespace engine {

#if defined(GLASSWORKS_ASSERTS)
inline constexpr bool AssertsOn = true;
#else
inline constexpr bool AssertsOn = false;
#endif

namespace detail {
// Straight to stderr, not through Log: a test's capture sink or the log switch must not swallow it.
[[noreturn]] void AssertFailed(const char* text, const char* file, int line);
}  // namespace detail

}  // namespace engine

#if defined(GLASSWORKS_ASSERTS)
#define GW_ASSERT(cond, text)                                         \
    do {                                                              \
        if (!(cond)) [[unlikely]]                                     \
            ::engine::detail::AssertFailed(text, __FILE__, __LINE__); \
    } while (false)
#else
// sizeof keeps the names in cond used (no unused warnings) without evaluating anything.
#define GW_ASSERT(cond, text)               \
    do {                                    \
        static_cast<void>(sizeof(!(cond))); \
    } while (false)
#endif
