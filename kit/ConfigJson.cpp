// Checked field readers shared by the configuration records.
#include "kit/ConfigJson.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace {
// Turns a rejected value into short text for an error message. A scalar is written as JSON and cut
// by Excerpt, while a list of three values becomes "array of 3 entries".
std::string Quoted(const nlohmann::json& value) {
    // A list or object is named, not printed: printing walks it recursively, and a file of nested
    // brackets would run out of stack long before its size limit.
    if (value.is_structured()) {
        return std::string(value.type_name()) + " of " + std::to_string(value.size()) +
               (value.size() == 1 ? " entry" : " entries");
    }
    // dump cannot throw here: the strict handler only fires on invalid UTF-8, which we replace.
    return ConfigReader::Excerpt(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Used for the limits in Float's message. %g keeps six significant digits, so 0.5 reads "0.5" and
// FLT_MAX reads "3.40282e+38" instead of a long row of digits; 32 bytes hold any such text.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
}  // namespace

// Only a reference to object is kept, so the JSON document must outlive the reader. A value that
// is not an object sets the error here, and from then on Find returns null for every key.
ConfigReader::ConfigReader(const nlohmann::json& object, std::string path)
    : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) {
        SetError((path_.empty() ? std::string("file") : path_) + ": expected an object, got " +
                 object_.type_name());
    }
}

std::string ConfigReader::ItemPath(std::string_view list, std::size_t index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}

// The three dots come on top of maxBytes, so a cut text can be up to 63 bytes long with the
// default of 60.
std::string ConfigReader::Excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[cut] is the first byte dropped. If it is a UTF-8 continuation byte (binary 10xxxxxx),
    // the cut would split a character, so it moves back to that character's first byte. With a
    // two-byte character at bytes 59 and 60, the cut goes from 60 to 59.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // mid-character
    return std::string(text.substr(0, cut)) + "...";
}

std::string ConfigReader::Join(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return std::string(path) + "." + std::string(key);
}

// Keeps the first error and drops later ones. It returns false so that a reader can report and
// leave in one statement. Nested readers pass their error here rather than to Fail, because it
// already carries the full path.
bool ConfigReader::SetError(std::string error) {
    if (error_.empty()) error_ = std::move(error);
    return false;
}

bool ConfigReader::Fail(std::string_view field, std::string_view message) {
    return SetError(Join(path_, field) + ": " + std::string(message));
}

// Names only the type that was found, for example "expected a list, got string"; errors about the
// value itself quote it through Quoted.
bool ConfigReader::WrongType(const char* key, std::string_view expected, const nlohmann::json& got) {
    return Fail(key, "expected " + std::string(expected) + ", got " + got.type_name());
}

// A null result has two meanings: an optional key is absent, or reading has failed. Callers
// therefore return Ok() on null, which is true in the first case and false in the second. A key
// present with a JSON null is found, and then fails the caller's type check.
const nlohmann::json* ConfigReader::Find(const char* key, Need need) {
    if (!Ok()) return nullptr;
    auto it = object_.find(key);
    if (it == object_.end()) {
        if (need == Required) Fail(key, "missing");
        return nullptr;
    }
    // Points into the caller's document; nothing is copied.
    return &*it;
}

// count is written only on success, so a caller has to set it beforehand if it reads it after a
// null.
const nlohmann::json* ConfigReader::FindList(const char* key, Need need, std::size_t& count) {
    const nlohmann::json* value = Find(key, need);
    if (!value) return nullptr;
    if (!value->is_array()) {
        WrongType(key, "a list", *value);
        return nullptr;
    }
    count = value->size();
    return value;
}

// The index is not checked here; it must be below the count that FindList gave.
const nlohmann::json& ConfigReader::Element(const nlohmann::json& list, std::size_t index) {
    return list[index];
}

bool ConfigReader::Int(const char* key, int& out, Need need, int min, int max) {
    const nlohmann::json* value = Find(key, need);
    if (!value) return Ok();
    // 3.0 is stored as a float and is rejected too, although it is a whole number. This test comes
    // first so that the message can quote the value.
    if (value->is_number_float()) return Fail(key, "expected an integer, got " + Quoted(*value));
    if (!value->is_number_integer()) return WrongType(key, "an integer", *value);
    // Compare in 64 bits so that a huge number is reported as out of range, not wrapped.
    bool inRange = true;
    std::int64_t v = 0;
    // The parser stores non-negative integers as unsigned and negative ones as signed. An unsigned
    // value above INT64_MAX has no signed counterpart, so it is marked out of range before any
    // cast. 4294967297 passes this step unchanged and then fails against max, where a direct read
    // as int could have turned it into 1.
    if (value->is_number_unsigned()) {
        auto u = value->get<std::uint64_t>();
        inRange = u <= static_cast<std::uint64_t>(INT64_MAX);
        if (inRange) v = static_cast<std::int64_t>(u);
    } else {
        v = value->get<std::int64_t>();
    }
    inRange = inRange && v >= min && v <= max;
    if (!inRange) {
        return Fail(key,
                    Quoted(*value) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
    }
    // min and max are ints, so a value between them loses nothing in this cast.
    out = static_cast<int>(v);
    return true;
}

bool ConfigReader::Float(const char* key, float& out, Need need, float min, float max) {
    const nlohmann::json* value = Find(key, need);
    if (!value) return Ok();
    // Integers are accepted as well, so a file may write 1 for 1.0.
    if (!value->is_number()) return WrongType(key, "a number", *value);
    double v = value->get<double>();
    // The test is made on the double, before narrowing, so 1e300 is refused instead of becoming
    // infinity. Written as a negated "inside", it would refuse a NaN as well.
    if (!(v >= min && v <= max)) {
        return Fail(key, Quoted(*value) + " is out of range " + Number(min) + ".." + Number(max));
    }
    out = static_cast<float>(v);
    return true;
}

bool ConfigReader::Bool(const char* key, bool& out, Need need) {
    const nlohmann::json* value = Find(key, need);
    if (!value) return Ok();
    // The numbers 0 and 1 and the text "true" are not taken as booleans.
    if (!value->is_boolean()) return WrongType(key, "true or false", *value);
    out = value->get<bool>();
    return true;
}

bool ConfigReader::String(const char* key, std::string& out, Need need) {
    const nlohmann::json* value = Find(key, need);
    if (!value) return Ok();
    if (!value->is_string()) return WrongType(key, "a text", *value);
    out = value->get<std::string>();
    return true;
}

bool ConfigReader::StringList(const char* key, std::vector<std::string>& out, Need need) {
    const nlohmann::json* value = Find(key, need);
    if (!value) return Ok();
    if (!value->is_array()) return WrongType(key, "a list of texts", *value);
    // Entries are gathered aside and moved into out at the end, so a bad third entry leaves out as
    // it was, not half filled.
    std::vector<std::string> items;
    for (std::size_t i = 0; i < value->size(); ++i) {
        const auto& item = (*value)[i];
        if (!item.is_string()) {
            return Fail(ItemPath(key, i), std::string("expected a text, got ") + item.type_name());
        }
        items.push_back(item.get<std::string>());
    }
    out = std::move(items);
    return true;
}

bool ConfigReader::ColorList(const char* key, std::vector<engine::Color>& out, Need need,
                             std::size_t minCount) {
    const nlohmann::json* value = Find(key, need);
    if (!value) return Ok();
    if (!value->is_array()) return WrongType(key, "a list of colours", *value);
    // The length is checked before any entry is parsed, so a list that is too short gets this
    // message even if its entries are bad too.
    if (value->size() < minCount) {
        return Fail(key, "needs at least " + std::to_string(minCount) + " colours, has " +
                             std::to_string(value->size()));
    }
    std::vector<engine::Color> items;
    for (std::size_t i = 0; i < value->size(); ++i) {
        const auto& item = (*value)[i];
        // An entry that is not a text becomes nullopt, so a wrong type and an unreadable colour
        // text share the one error below.
        auto color = item.is_string() ? engine::Color::FromHex(item.get<std::string>()) : std::nullopt;
        if (!color)
            return Fail(ItemPath(key, i), Quoted(item) + " is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")");
        items.push_back(*color);
    }
    out = std::move(items);
    return true;
}

// Matches a text against the names exactly, including case, and an integer against their values. A
// text "1" is compared as a name only, and 1.0 is refused as a wrong type. out changes only on a
// match.
bool ConfigReader::EnumValue(const char* key, int& out, std::span<const ConfigEnumName> names, Need need) {
    const nlohmann::json* value = Find(key, need);
    if (!value) return Ok();
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        for (const auto& n : names) {
            if (text == n.name) {
                out = n.value;
                return true;
            }
        }
    } else if (value->is_number_integer()) {
        for (const auto& n : names) {
            // The comparison runs in 64 bits, so 4294967297 does not match an entry with value 1.
            if (value->is_number_unsigned()
                    ? value->get<std::uint64_t>() == static_cast<std::uint64_t>(n.value)
                    : value->get<std::int64_t>() == n.value) {
                out = n.value;
                return true;
            }
        }
    } else {
        return WrongType(key, "a name or a number", *value);
    }
    return Fail(key, Quoted(*value) + " is not one of the known values");
}
