// Stored settings: integer, float and string entries by key, held in memory and written through to an
// SQLite file (write-ahead log) at every change, so a killed process keeps every completed write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Store {
public:
    // Name of the settings file inside the data folder.
    static constexpr const char* DefaultFileName = "settings.db";

    // Opens (or creates) the settings file and loads every entry, replacing whatever memory held. The file
    // must be whole (its integrity checked), hold exactly this store's table and nothing else beside it
    // (no view, trigger, index or other table), and take a test write. A file that fails any of these is
    // moved aside (never deleted or overwritten) and a fresh one is started; when no file can be written
    // at all the store lives in memory only. Either way one line is logged. Returns true when writes will
    // reach a file.
    static bool Open(const std::filesystem::path& file);
    // Closes the file and empties memory: the store is a fresh in-memory store again. Abandons an open
    // group of changes.
    static void Close();
    // True while changes are written to a file; false before Open, after Close, or when running in
    // memory only because the file could not be used.
    static bool IsOpen();
    // The file given to the last Open (empty before any).
    static const std::filesystem::path& File();

    // An entry of another type reads as the default, with one warning naming the key (once a run, until
    // the key is set again). The one exception: GetInt reads a text that is a plain decimal integer
    // ("12", "-3") as that integer, still with the warning. A float, even 5.0, never reads as an integer.
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static bool HasKey(std::string_view key);

    enum class Type { None, Int, Float, String };
    // The type of the entry under key; None when there is none. Logs nothing.
    static Type TypeOf(std::string_view key);

    // Replaces the entry (whatever its type) and writes it at once. A write that fails, or that SQLite
    // completes without changing the row, logs one error and the value stays in memory for this run. A
    // NaN float is refused with a warning.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // Every entry as (key, text), sorted by key: integers in decimal, floats in their shortest form that
    // reads back to the same float, strings as they are.
    static std::vector<std::pair<std::string, std::string>> Entries();

private:
    friend class StoreTransaction;
    static void BeginGroup();
    static bool EndGroup(bool commit);
    static std::uint64_t Generation();
};

// Makes every Set while it lives one atomic change: Commit writes them all, and a group destroyed without
// Commit (an early return, an exception) leaves neither the file nor memory changed. A group opened
// inside another joins it: the outer Commit writes both, and an inner one abandoned abandons the whole.
class StoreTransaction {
public:
    StoreTransaction();
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // Ends this group. For the outermost group, writes every change and returns whether they were kept;
    // when they were not, memory is reloaded from the file. For a nested group, returns false when the
    // whole group is already lost. A second call does nothing and returns false.
    bool Commit();

private:
    std::uint64_t generation_;
    bool done_ = false;
};

}  // namespace engine
