#include "puzzle/PuzzleController.h"

#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"

std::optional<PuzzleData> PuzzleController::LoadPuzzleData(std::string_view puzzleName) {
    const std::string path = std::string(PuzzlePathPrefix) + std::string(puzzleName);
    auto text = engine::Resources::LoadText(path);  // refuses "..", absolute and empty segments
    if (!text) return std::nullopt;
    engine::Log::Info(*text);
    return PuzzleData::Parse(*text, path);
}
