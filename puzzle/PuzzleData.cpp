// Reading a puzzle file into PuzzleData, and its text dump. A refused file costs one warning that
// names it; nothing here throws to the caller.
#include "puzzle/PuzzleData.h"

#include <array>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "kit/ConfigJson.h"
#include "puzzle/BottleWater.h"

using nlohmann::json;

namespace {

constexpr std::string_view kPuzzleKey = "Puzzle";

// A JSON integer that fits the 32-bit fields; floats, booleans and anything out of range do not.
bool AsInt(const json& value, int& out) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

// Fills out from object[key] when the key is there. Returns the problem, or empty when fine.
std::string ReadInt(const json& object, const char* key, const std::string& where, int& out) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (!AsInt(*it, out)) return where + "\"" + key + "\" is not a 32-bit integer";
    return {};
}

std::string ReadPuzzle(const json& root, PuzzleData& data) {
    auto it = root.find(kPuzzleKey);
    if (it == root.end()) return "no \"Puzzle\" key";
    if (!it->is_array()) return "\"Puzzle\" is not an array";
    const auto count = it->size();
    if (count < PuzzleData::MinBottles || count > PuzzleData::MaxBottles) {
        return "\"Puzzle\" holds " + std::to_string(count) + " bottles, not 2..15";
    }
    data.Puzzle.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string where = "Puzzle[" + std::to_string(i) + "]";
        int state = 0;
        if (!AsInt((*it)[i], state)) return where + " is not a 32-bit integer";
        if (!PuzzleData::IsValidWaterState(state)) {
            return where + " = " + std::to_string(state) + " is not 0 or 1..4 layers of codes 1..12";
        }
        data.Puzzle.push_back(state);
    }
    return {};
}

std::string ReadAnswer(const json& root, PuzzleData& data) {
    auto it = root.find("Answer");
    if (it == root.end()) return {};
    if (!it->is_object()) return "\"Answer\" is not an object";
    if (auto e = ReadInt(*it, "OpCount", "Answer.", data.Answer.OpCount); !e.empty()) return e;

    auto ops = it->find("Ops");
    if (ops == it->end()) return {};
    if (!ops->is_array()) return "\"Answer.Ops\" is not an array";
    const int bottles = static_cast<int>(data.Puzzle.size());
    data.Answer.Ops.reserve(ops->size());
    for (std::size_t i = 0; i < ops->size(); ++i) {
        const std::string where = "Answer.Ops[" + std::to_string(i) + "]";
        const json& op = (*ops)[i];
        if (!op.is_object()) return where + " is not an object";
        PuzzleData::BottleOP record;
        for (auto [key, field] : {std::pair{"From", &record.From}, std::pair{"To", &record.To},
                                  std::pair{"WaterLevel", &record.WaterLevel}}) {
            if (auto e = ReadInt(op, key, where + ".", *field); !e.empty()) return e;
        }
        // Whoever replays the solution indexes the table with these.
        for (auto [key, index] : {std::pair{"From", record.From}, std::pair{"To", record.To}}) {
            if (index < 0 || index >= bottles) {
                return where + "." + key + " = " + std::to_string(index) + " is not a bottle of the table";
            }
        }
        data.Answer.Ops.push_back(record);
    }
    return {};
}

// A table the rules accept can still be one no one can finish: a bottle is done only when it holds
// four layers of one colour, so every colour must come in fours, and a table done before the first
// pour would end the level on arrival (or never, when every bottle is empty).
std::string CheckPlayable(const PuzzleData& data) {
    std::array<int, PuzzleData::MaxColorCode + 1> layers{};
    bool allEmpty = true, allDone = true;
    BottleWater bottle;
    for (int state : data.Puzzle) {
        bottle.InitWater(state);
        allEmpty = allEmpty && bottle.Empty();
        allDone = allDone && (bottle.Empty() || bottle.Finish());
        for (int code : bottle.Waters) ++layers[static_cast<std::size_t>(code)];
    }
    if (allEmpty) return "every bottle is empty";
    if (allDone) return "the table is solved before the first pour";
    for (int code = 1; code <= PuzzleData::MaxColorCode; ++code) {
        if (layers[static_cast<std::size_t>(code)] % BottleWater::Capacity != 0) {
            return "colour " + std::to_string(code) + " has " +
                   std::to_string(layers[static_cast<std::size_t>(code)]) +
                   " layers, not a multiple of 4: the table cannot be finished";
        }
    }
    return {};
}

std::string Read(std::string_view text, PuzzleData& data) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // Not only syntax: a number beyond double range ("1e400") is the library's out_of_range.
        // what() opens with the library's exception id; the rest says where and why, quoting the token
        // it stopped at, which may be most of the file.
        std::string_view why = e.what();
        if (auto cut = why.find("] "); cut != std::string_view::npos) why.remove_prefix(cut + 2);
        return "not valid JSON (" + ConfigReader::Excerpt(why, 120) + ")";
    }
    if (!root.is_object()) return "not a JSON object";
    if (auto e = ReadInt(root, "ColorCount", "", data.ColorCount); !e.empty()) return e;
    if (auto e = ReadInt(root, "AdditionalBottle", "", data.AdditionalBottle); !e.empty()) return e;
    if (auto e = ReadPuzzle(root, data); !e.empty()) return e;
    if (auto e = ReadAnswer(root, data); !e.empty()) return e;
    return CheckPlayable(data);
}

}  // namespace

bool PuzzleData::IsValidWaterState(int state) {
    if (state == 0) return true;
    if (state < 0) return false;
    for (int layers = 1; layers <= 4; ++layers) {
        const int code = state % 100;
        if (code < 1 || code > MaxColorCode) return false;
        state /= 100;
        if (state == 0) return true;
    }
    return false;  // more than four layers
}

std::optional<PuzzleData> PuzzleData::Parse(std::string_view text, std::string_view fileName) {
    PuzzleData data;
    std::string problem;
    try {
        problem = Read(text, data);
    } catch (const json::exception& e) {
        // The field readers check every type before they read; should one miss, the file is still
        // only refused.
        problem = std::string("unexpected content (") + ConfigReader::Excerpt(e.what(), 120) + ")";
    }
    if (!problem.empty()) {
        engine::Log::Warning("puzzle file " + std::string(fileName) + " refused: " + problem);
        return std::nullopt;
    }
    return data;
}

std::string PuzzleData::ToString() const {
    std::string s;
    s += "ColorCount : " + std::to_string(ColorCount) + "\n";
    s += "AdditionalBottle : " + std::to_string(AdditionalBottle) + "\n";
    s += "Puzzle : \n";
    for (int state : Puzzle) s += "    " + std::to_string(state) + "\n";
    s += "Answer : \n";
    s += "    Count : " + std::to_string(Answer.OpCount) + "\n";
    for (const auto& op : Answer.Ops)
        s += "    " + std::to_string(op.From) + " -> " + std::to_string(op.To) + "\n";
    return s;
}
