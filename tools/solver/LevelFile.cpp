// Level files through nlohmann's ordered object, so the keys come out in the order the game's files
// have always had.
#include "tools/solver/LevelFile.h"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace levels {

// OpCount is taken from the size of answer, so a written file always passes the count check in
// FromJson.
std::string ToJson(const LevelFile& level) {
    // Starting from an explicit array matters for an empty answer: a default value would be
    // written as null, and FromJson refuses an Ops that is not an array.
    nlohmann::ordered_json ops = nlohmann::ordered_json::array();
    for (const Pour& p : level.answer) {
        nlohmann::ordered_json op;
        op["From"] = p.from;
        op["To"] = p.to;
        op["WaterLevel"] = p.layers;
        ops.push_back(op);
    }
    nlohmann::ordered_json root;
    root["ColorCount"] = level.colorCount;
    root["AdditionalBottle"] = level.additionalBottle;
    root["Puzzle"] = level.puzzle;
    root["Answer"]["OpCount"] = level.answer.size();
    root["Answer"]["Ops"] = ops;
    return root.dump() + "\n";
}

namespace {

// Returns false only for a key that is present but unusable. A missing key counts as success and
// leaves out untouched, so the caller's initial value serves as the default.
bool ReadInt(const nlohmann::json& object, const char* key, int& out, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // The type test comes first because get throws on a string or an object. The range is tested
    // at 64 bits, before the cast: 2147483648 is refused instead of wrapping to a negative number.
    if (!it->is_number_integer() || it->get<std::int64_t>() < INT32_MIN ||
        it->get<std::int64_t>() > INT32_MAX) {
        if (error) *error = std::string("\"") + key + "\" is not a 32-bit integer";
        return false;
    }
    out = static_cast<int>(it->get<std::int64_t>());
    return true;
}

}  // namespace

std::optional<LevelFile> FromJson(const std::string& text, std::string* error) {
    // The false argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported through error like the other failures.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    LevelFile level;
    if (!ReadInt(root, "ColorCount", level.colorCount, error) ||
        !ReadInt(root, "AdditionalBottle", level.additionalBottle, error))
        return std::nullopt;

    auto puzzle = root.find("Puzzle");
    if (puzzle == root.end() || !puzzle->is_array()) {
        if (error) *error = "\"Puzzle\" is missing or not an array";
        return std::nullopt;
    }
    // Only the integer range is checked here, and an empty array passes. Whether a number
    // describes a possible bottle is decided by TableFromPacked.
    for (const nlohmann::json& v : *puzzle) {
        if (!v.is_number_integer() || v.get<std::int64_t>() < INT32_MIN ||
            v.get<std::int64_t>() > INT32_MAX) {
            if (error) *error = "\"Puzzle\" holds a value that is not a 32-bit integer";
            return std::nullopt;
        }
        level.puzzle.push_back(static_cast<std::int32_t>(v.get<std::int64_t>()));
    }

    auto answer = root.find("Answer");
    if (answer == root.end()) return level;
    if (!answer->is_object()) {
        if (error) *error = "\"Answer\" is not an object";
        return std::nullopt;
    }
    // Stays 0 when OpCount is absent, so a file that lists pours without a count fails the
    // comparison at the end.
    int opCount = 0;
    if (!ReadInt(*answer, "OpCount", opCount, error)) return std::nullopt;
    auto ops = answer->find("Ops");
    if (ops == answer->end()) {
        if (opCount != 0) {
            if (error) *error = "\"OpCount\" is " + std::to_string(opCount) + " but there are no \"Ops\"";
            return std::nullopt;
        }
        return level;
    }
    if (!ops->is_array()) {
        if (error) *error = "\"Ops\" is not an array";
        return std::nullopt;
    }
    for (const nlohmann::json& op : *ops) {
        if (!op.is_object()) {
            if (error) *error = "an element of \"Ops\" is not an object";
            return std::nullopt;
        }
        Pour p;
        // The indexes and layer counts are not compared with the puzzle; Replay is what tests a
        // pour against a table.
        if (!ReadInt(op, "From", p.from, error) || !ReadInt(op, "To", p.to, error) ||
            !ReadInt(op, "WaterLevel", p.layers, error))
            return std::nullopt;
        level.answer.push_back(p);
    }
    if (opCount != static_cast<int>(level.answer.size())) {
        if (error)
            *error = "\"OpCount\" is " + std::to_string(opCount) + " but \"Ops\" holds " +
                     std::to_string(level.answer.size());
        return std::nullopt;
    }
    return level;
}

}  // namespace levels
