// What every fuzz target shares: the entry macro, the check that stops a run, a scratch folder and a
// quiet log. A target is one .cpp with one GLASSWORKS_FUZZ_TARGET; built for libFuzzer it becomes that
// program's LLVMFuzzerTestOneInput, and in the ordinary build it registers itself so that the replay
// test can feed it its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string name;  // also the name of its corpus folder, fuzz/corpus/<name>
    Entry entry;
};

// Every target linked into this program, in no particular order.
std::span<const Target> Targets();
bool Register(const char* name, Entry entry);

// Named in a failed check's message; the replay sets it to the corpus file it is feeding.
void SetCurrentInput(std::string name);
// Prints what broke, where, and the input, then aborts: to libFuzzer a crash with a reproducer, to the
// replay test a failed test.
[[noreturn]] void Fail(const char* file, int line, std::string_view what);

// A folder of this process's own under the system's temporary folder, made on first use and removed
// with everything in it at exit. Targets that need files empty it between inputs.
const std::filesystem::path& ScratchFolder();
// Removes everything inside folder, leaving it.
void EmptyFolder(const std::filesystem::path& folder);

// Log lines are still formatted, so their code runs, but go nowhere: millions of runs would drown the
// terminal.
void QuietLog();

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

#define FUZZ_CHECK(cond) ((cond) ? void(0) : ::fuzz::Fail(__FILE__, __LINE__, #cond))
#define FUZZ_CHECK_MSG(cond, msg) ((cond) ? void(0) : ::fuzz::Fail(__FILE__, __LINE__, msg))

#ifdef GLASSWORKS_LIBFUZZER
#define GLASSWORKS_FUZZ_TARGET(name)                                                             \
    static int FuzzOne(const std::uint8_t* data, std::size_t size);                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {          \
        return FuzzOne(data, size);                                                              \
    }                                                                                            \
    static int FuzzOne(const std::uint8_t* data, std::size_t size)
#else
#define GLASSWORKS_FUZZ_TARGET(name)                                                             \
    static int FuzzOne(const std::uint8_t* data, std::size_t size);                              \
    [[maybe_unused]] static const bool fuzzRegistered = ::fuzz::Register(name, FuzzOne);         \
    static int FuzzOne(const std::uint8_t* data, std::size_t size)
#endif
