/*
 * Turns a resource name into the text or JSON of a file under one root folder shared by the whole
 * process. LoadJson builds on LoadText, which vets the path, tries the extensions in order and
 * reads under a size cap. Failures come back as an empty optional after a logged warning. Changing
 * the root redirects later loads.
 */
#include "engine/Resources.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {
namespace {
// The environment is read once, on the first call, and an empty value counts as unset. SetRoot
// assigns through the returned reference.
std::filesystem::path& RootRef() {
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("GLASSWORKS_ASSETS"); env && *env)
            return std::filesystem::path(env);
#ifdef GLASSWORKS_ASSET_DIR
        return std::filesystem::path(GLASSWORKS_ASSET_DIR);
#else
        return std::filesystem::path("assets");
#endif
    }();
    return root;
}

// Stops once past limit, so that a file grown since its size was taken still reads as too large
// without being read whole.
std::optional<std::string> ReadAtMost(const std::filesystem::path& file, std::uintmax_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char chunk[16384];
    // With <=, a file of exactly the limit gets one more read, which tells it from a longer one.
    // At 1 MiB that is 64 full chunks and at most one more.
    while (text.size() <= limit) {
        in.read(chunk, sizeof chunk);
        // A short last chunk sets the fail bit yet still has bytes, so the count decides, not the
        // stream state.
        if (in.gcount() <= 0) break;
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return text;
}

void WarnTooLarge(std::string_view path, std::uintmax_t bytes) {
    Log::Warning("resource too large, not read: " + std::string(path) + " (" + std::to_string(bytes) +
                 " bytes, the limit is " + std::to_string(Resources::MaxFileBytes) + ")");
}
}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    RootRef() = root;
}
const std::filesystem::path& Resources::Root() {
    return RootRef();
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // With <=, the empty segment after a trailing slash is seen too: "a/" reaches start 2, equal
    // to its size, and is refused, while "a" ends the loop at start 2, past its size of 1.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!IsSafePath(path)) {
        Log::Warning("resource path refused: " + std::string(path));
        return std::nullopt;
    }
    // A .json file wins over a .txt one. One that is oversize or unreadable ends the load without
    // trying .txt.
    for (const char* ext : {".json", ".txt"}) {
        auto file = Root() / (std::string(path) + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // Checked before reading: a huge file must cost neither the memory nor the time.
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        // If the size can't be had, reading goes on, since ReadAtMost keeps the cap itself.
        if (!ec && size > MaxFileBytes) {
            WarnTooLarge(path, size);
            return std::nullopt;
        }
        auto text = ReadAtMost(file, MaxFileBytes);
        if (!text) {
            Log::Warning("resource unreadable: " + file.string());
            return std::nullopt;
        }
        if (text->size() > MaxFileBytes) {
            WarnTooLarge(path, text->size());
            return std::nullopt;
        }
        return text;
    }
    Log::Warning("resource missing: " + std::string(path));
    return std::nullopt;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    // A parse error gives a discarded value here. A file holding just null is valid and returns a
    // JSON null, not an empty optional.
    auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        Log::Warning("resource is not valid JSON: " + std::string(path));
        return std::nullopt;
    }
    return json;
}

}  // namespace engine
