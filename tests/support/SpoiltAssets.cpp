/*
 * Builds a temporary copy of the asset tree out of symbolic links and makes it the resource root.
 * Only the folders on the way down to the level files are real, so single levels can be replaced
 * there. The destructor puts the earlier root back.
 */
#include "tests/support/SpoiltAssets.h"

#include <string>

#include "engine/Resources.h"

namespace testsupport {
namespace fs = std::filesystem;

namespace {
// Links every entry of from into to, except the one named skip, which becomes a real folder.
void LinkAllBut(const fs::path& from, const fs::path& to, const std::string& skip) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (name == skip) continue;
        // The target is made absolute because a relative one would be resolved from the link's own
        // folder.
        fs::create_symlink(fs::absolute(entry.path()), to / name);
    }
}
}  // namespace

SpoiltAssets::SpoiltAssets(const std::map<int, std::optional<std::string>>& levels)
    : shipped_(engine::Resources::Root()) {
    LinkAllBut(shipped_, dir_.Path(), "Data");
    LinkAllBut(shipped_ / "Data", dir_.Path() / "Data", "Puzzle");
    const fs::path puzzles = dir_.Path() / "Data" / "Puzzle";
    LinkAllBut(shipped_ / "Data" / "Puzzle", puzzles, "");
    for (const auto& [level, text] : levels) {
        const fs::path file = puzzles / (std::to_string(level) + ".json");
        fs::remove(file);  // the link only
        if (text) WriteFile(file, *text);
    }
    engine::Resources::SetRoot(dir_.Path());
}

// Runs before dir_ is destroyed, so the root never points at a deleted folder.
SpoiltAssets::~SpoiltAssets() {
    engine::Resources::SetRoot(shipped_);
}

}  // namespace testsupport
