// Checked reading of the configuration records from JSON: fields by name, unknown keys ignored, and
// every rejected value reported with the place it sits in ("Themes[2].UnlockLevel: expected an integer").
#pragma once

#include <cfloat>
#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Color.h"

// One name of an enumeration as the files spell it; a file may give the number instead.
struct ConfigEnumName {
    int value;
    const char* name;
};

// Reads the fields of one JSON object into a record. The first rejected value stops the reading: every
// later call returns false and the first error is kept. No call throws.
class ConfigReader {
public:
    enum Need { Optional, Required };

    // path names the object in errors: "" for the top level of a file, "Themes[2]" for an entry.
    ConfigReader(const nlohmann::json& object, std::string path);

    bool Ok() const { return error_.empty(); }
    // "<field>: <what is wrong>", or "" while nothing was rejected.
    const std::string& Error() const { return error_; }

    // Each leaves out unchanged when an optional key is absent; a required key that is absent is an error.
    bool Int(const char* key, int& out, Need need = Optional, int min = INT_MIN, int max = INT_MAX);
    bool Float(const char* key, float& out, Need need = Optional, float min = -FLT_MAX, float max = FLT_MAX);
    bool Bool(const char* key, bool& out, Need need = Optional);
    bool String(const char* key, std::string& out, Need need = Optional);
    // A list of texts; an empty list is fine.
    bool StringList(const char* key, std::vector<std::string>& out, Need need = Optional);
    // A list of "#RRGGBB" or "#RRGGBBAA" texts, at least minCount of them.
    bool ColorList(const char* key, std::vector<engine::Color>& out, Need need = Optional,
                   std::size_t minCount = 0);

    // An enumeration given by name ("Primary_2") or by number (1); either must be one of names.
    template <class E>
    bool Enum(const char* key, E& out, std::span<const ConfigEnumName> names, Need need = Optional) {
        int value = static_cast<int>(out);
        if (!EnumValue(key, value, names, need)) return false;
        out = static_cast<E>(value);
        return true;
    }

    // The object under key, read by read(ConfigReader&) (a sound's volume range).
    template <class F>
    bool Object(const char* key, F&& read, Need need = Optional) {
        const nlohmann::json* value = Find(key, need);
        if (!value) return Ok();
        ConfigReader inner(*value, Join(path_, key));
        if (inner.Ok()) read(inner);
        if (!inner.Ok()) return SetError(inner.Error());
        return true;
    }

    // Every entry of the list under key, each read by read(ConfigReader&, T&) into a new element. On
    // any rejected entry out is left unchanged.
    template <class T, class F>
    bool List(const char* key, std::vector<T>& out, F&& read, Need need = Required) {
        std::size_t count = 0;
        const nlohmann::json* value = FindList(key, need, count);
        if (!value) return Ok();
        std::vector<T> items;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            ConfigReader entry(Element(*value, i), ItemPath(Join(path_, key), i));
            T item{};
            if (entry.Ok()) read(entry, item);
            if (!entry.Ok()) return SetError(entry.Error());
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }

    // Rejects a value by a check of the caller's own; field is relative to this reader's path.
    bool Fail(std::string_view field, std::string_view message);

    // "Themes" + 2 -> "Themes[2]".
    static std::string ItemPath(std::string_view list, std::size_t index);
    // text cut to at most maxBytes on a character boundary, "..." marking a cut: an error quotes what a
    // file holds without repeating the file.
    static std::string Excerpt(std::string_view text, std::size_t maxBytes = 60);

private:
    static std::string Join(std::string_view path, std::string_view key);
    // The value under key, or null when it is absent or reading has already failed.
    const nlohmann::json* Find(const char* key, Need need);
    // Find, then a value that is not a list is an error; count is the list's length. The two keep the
    // templates above free of the JSON library's full header.
    const nlohmann::json* FindList(const char* key, Need need, std::size_t& count);
    static const nlohmann::json& Element(const nlohmann::json& list, std::size_t index);
    bool EnumValue(const char* key, int& out, std::span<const ConfigEnumName> names, Need need);
    bool WrongType(const char* key, std::string_view expected, const nlohmann::json& got);
    bool SetError(std::string error);

    const nlohmann::json& object_;
    std::string path_;
    std::string error_;
};
