#include "puzzle/PuzzleController.h"

#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"

std::optional<PuzzleData> PuzzleController::LoadPuzzleData(std::string_view puzzleName) {
    const std::string path = std::string(PuzzlePathPrefix) + std::string(puzzleName);
    auto text = engine::Resources::LoadText(path);  // refuses "..", absolute and empty segments
    if (!text) return std::nullopt;
    auto data = PuzzleData::Parse(*text, path);  // a refusal is its own warning line
    // The content stays out of the log: a file can be as large as the resource limit.
    if (data) engine::Log::Info("puzzle " + path + ": " + std::to_string(data->Puzzle.size()) + " bottles");
    return data;
}
