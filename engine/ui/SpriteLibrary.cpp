/*
 * Keeps one process-wide table from path to maker function and the sprite it made. Load runs a
 * maker when no sprite is kept for its path and hands out that shared sprite until Register,
 * DropMade or Clear lets it go. Failed loads pass through a set of warned paths, so repeated
 * requests do not flood the log.
 */
#include "engine/ui/SpriteLibrary.h"

#include <map>
#include <set>

#include "engine/Log.h"

namespace engine {
namespace {
struct Entry {
    SpriteLibrary::Maker maker;
    std::shared_ptr<Sprite> made;
};

struct Library {
    std::map<std::string, Entry, std::less<>> entries;
    std::set<std::string, std::less<>> warned;  // one line per bad path, not one per frame
};

Library& Lib() {
    // Built on first use, so makers can be registered from static initialisers in any order.
    static Library lib;
    return lib;
}

void WarnOnce(std::string_view path, const char* what) {
    auto [it, fresh] = Lib().warned.emplace(path);
    if (fresh) Log::Warning(std::string("sprite ") + what + ": " + std::string(path));
}
}  // namespace

void SpriteLibrary::Register(std::string path, Maker maker) {
    // A new maker that fails may warn again; erased first, because path is moved from on the next
    // line.
    Lib().warned.erase(path);
    Lib().entries[std::move(path)] = Entry{std::move(maker), nullptr};
}

bool SpriteLibrary::Has(std::string_view path) {
    return Lib().entries.find(path) != Lib().entries.end();
}

std::shared_ptr<Sprite> SpriteLibrary::Load(std::string_view path) {
    auto it = Lib().entries.find(path);
    if (it == Lib().entries.end() || !it->second.maker) {
        WarnOnce(path, "missing");
        return nullptr;
    }
    // This reference outlives the maker call: std::map keeps its nodes in place, so a maker may
    // register or load other paths.
    Entry& e = it->second;
    if (!e.made) {
        e.made = e.maker();
        if (!e.made) WarnOnce(path, "could not be made");
        else if (e.made->name.empty()) e.made->name = std::string(path);
    }
    return e.made;
}

std::vector<std::string> SpriteLibrary::Paths() {
    std::vector<std::string> out;
    for (auto& [path, e] : Lib().entries) out.push_back(path);
    return out;
}

void SpriteLibrary::DropMade() {
    for (auto& [path, e] : Lib().entries) e.made.reset();
}

void SpriteLibrary::Clear() {
    Lib().entries.clear();
    Lib().warned.clear();
}

}  // namespace engine
