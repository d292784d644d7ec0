// Catalogue entries and the derivation of their cache names.
#include "ui/UIData.h"

#include "engine/Log.h"

UIData::UIData(std::string path, int depth, bool cache, float offset)
    : Path(std::move(path)), Name(NameOf(Path)), Depth(depth), NeedCache(cache), ZOffset(offset) {}

std::string UIData::NameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return std::string(path);
    if (slash + 1 == path.size()) {
        // "Pop/" would name nothing and share its cache slot with every other such entry.
        engine::Log::Warning("UIData: view path ends with '/': " + std::string(path));
        return std::string(path);
    }
    return std::string(path.substr(slash + 1));
}
