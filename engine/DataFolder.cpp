// Where this player's data lives, following the XDG base directories on Linux.
#include "engine/DataFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/Web.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* AppFolder = "glassworks";

fs::path& InUse() {
    static fs::path folder;
    return folder;
}

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}
}  // namespace

fs::path DataFolder::Resolve(const std::optional<fs::path>& override) {
    if (override && !override->empty()) {
        std::error_code ec;
        fs::path absolute = fs::absolute(*override, ec);
        return ec ? *override : absolute;
    }
#ifdef __EMSCRIPTEN__
    // A page has no home folder; its saves live where the page keeps them in IndexedDB.
    return web::SaveFolder;
#endif
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / AppFolder;
    if (const char* home = Env("HOME")) return fs::path(home) / ".local" / "share" / AppFolder;
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    fs::path fallback = base / AppFolder;
    Log::Warning("Neither XDG_DATA_HOME nor HOME is set; keeping data in " + fallback.string());
    return fallback;
}

fs::path DataFolder::Set(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec) {
        InUse() = folder;
        return folder;
    }
    // No temporary folder in its place: nothing in it would outlive the run anyway, and every start
    // would leave one more behind.
    Log::Error("Data folder " + folder.string() + " cannot be created (" + ec.message() +
               "); settings live in memory only and nothing will be kept after this run");
    InUse().clear();
    return {};
}

const fs::path& DataFolder::Get() {
    return InUse();
}

}  // namespace engine
