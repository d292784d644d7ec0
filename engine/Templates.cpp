/*
 * Keeps one static map from path to builder and creates objects by running the builder found
 * there.
 */
#include "engine/Templates.h"

#include <algorithm>
#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Built on first use, so code running during static initialisation can already register. The
// transparent std::less<> lets a string_view be looked up without making a string.
std::map<std::string, Templates::Builder, std::less<>>& Registry() {
    static std::map<std::string, Templates::Builder, std::less<>> registry;
    return registry;
}
}  // namespace

void Templates::Register(std::string path, Builder builder) {
    Registry()[std::move(path)] = std::move(builder);
}

bool Templates::Has(std::string_view path) {
    return Registry().find(path) != Registry().end();
}

GameObject* Templates::Instantiate(std::string_view path, GameObject* parent) {
    auto it = Registry().find(path);
    // An empty builder counts as missing too, since calling an empty std::function throws.
    if (it == Registry().end() || !it->second) {
        Log::Warning("template missing: " + std::string(path));
        return nullptr;
    }
    return it->second(parent);
}

std::vector<std::string> Templates::Paths() {
    std::vector<std::string> out;
    for (auto& [path, builder] : Registry()) out.push_back(path);
    return out;
}

void Templates::Clear() {
    Registry().clear();
}

}  // namespace engine
