// The registry, the failing check and the scratch folder shared by the fuzz targets.
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Log.h"

namespace fuzz {
namespace {
// Function-local, so registration from another file's static initialiser finds it constructed.
std::vector<Target>& Registry() {
    static std::vector<Target> targets;
    return targets;
}

std::string& CurrentInput() {
    static std::string name;
    return name;
}

struct Scratch {
    std::filesystem::path path;
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

std::span<const Target> Targets() {
    // The span views the registry's own storage, so a later Register may reallocate it and leave
    // the span dangling.
    return Registry();
}

bool Register(const char* name, Entry entry) {
    Registry().push_back({name, entry});
    // The result lets a static bool's initialiser make the call before main.
    return true;
}

void SetCurrentInput(std::string name) {
    CurrentInput() = std::move(name);
}

void Fail(const char* file, int line, std::string_view what) {
    // The precision bounds the print, since a string_view need not end in a null.
    std::fprintf(stderr, "fuzz check failed at %s:%d: %.*s\n", file, line, static_cast<int>(what.size()),
                 what.data());
    if (!CurrentInput().empty()) std::fprintf(stderr, "  input: %s\n", CurrentInput().c_str());
    std::fflush(stderr);
    // abort runs no static destructors, so a scratch folder already made stays on disk after a
    // failed check.
    std::abort();
}

const std::filesystem::path& ScratchFolder() {
    static Scratch scratch;
    if (scratch.path.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "glassworks-fuzz-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, hence the writable string; the path is stored
        // only once the folder exists.
        if (!mkdtemp(pattern.data())) Fail(__FILE__, __LINE__, "no temporary folder could be made");
        scratch.path = pattern;
    }
    return scratch.path;
}

void EmptyFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // With ec, a folder that cannot be opened yields an end iterator and the loop does nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void QuietLog() {
    engine::Log::SetEnabled(true);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

}  // namespace fuzz
