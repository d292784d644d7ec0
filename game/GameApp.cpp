/*
 * Runs one pass over the stored data: it opens the store, writes the launch options' preferences
 * into it, then either lists the entries or loads the current level's puzzle and prints its table
 * as text. The preferences go in before anything is read, so they already count for the listing
 * and the level choice of the same run.
 */
#include "game/GameApp.h"

#include <charconv>
#include <chrono>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "kit/PrefsItem.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/TableText.h"

namespace GameApp {
namespace {
constexpr int kLevelCount = 300;

// True only when the whole text is an int: "12a" stops early, and a number too big for int reports
// an error. The first case still writes 12 to out, so use out only after true.
bool ReadsAsInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

// Pairs are applied in order, so the last one wins for a repeated key. A value such as "007" is
// stored as the integer 7.
void ApplySetPrefs(const std::vector<std::pair<std::string, std::string>>& prefs) {
    for (const auto& [key, value] : prefs) {
        int n = 0;
        if (ReadsAsInt(value, n))
            engine::Store::SetInt(key, n);
        else
            engine::Store::SetString(key, value);
    }
}

int StoredLevel() {
    static OrvaneKit::PrefsInt level("Level", 1);
    const int n = level.Get();
    if (n < 1 || n > kLevelCount) {
        engine::Log::Warning("stored level out of range, showing level 1: " + std::to_string(n));
        return 1;
    }
    return n;
}

int Run(const LaunchOptions& options, std::ostream& out, std::ostream& err) {
    const auto folder = engine::DataFolder::Set(engine::DataFolder::Resolve(options.dataDir));
    engine::Store::Open(folder / engine::Store::DefaultFileName);
    ApplySetPrefs(options.setPrefs);

    if (options.printPrefs) {
        for (const auto& [key, value] : engine::Store::Entries()) out << key << '=' << value << '\n';
        engine::Store::Close();
        return 0;
    }

    // Seeded before the puzzle is loaded, so a given seed covers any random draw made from here
    // on.
    engine::Random::Seed(options.seed ? *options.seed
                                      : static_cast<std::uint64_t>(
                                            std::chrono::steady_clock::now().time_since_epoch().count()));

    const int level = StoredLevel();
    auto puzzle = PuzzleController::Instance()->LoadPuzzleData(std::to_string(level));
    int status = 0;
    if (!puzzle) {
        err << "level " << level << " could not be loaded; see the log above\n";
        status = 1;
    } else {
        out << "Level " << level << ": " << puzzle->Puzzle.size() << " bottles, " << puzzle->ColorCount
            << " colours\n"
            << TableText::Render(puzzle->Puzzle);
    }
    // Quit is sent while the world's objects still exist, and the store closes last so that it is
    // open throughout their shutdown.
    engine::World::Get().SendQuit();
    engine::World::Get().Clear();
    engine::Store::Close();
    return status;
}

}  // namespace GameApp
