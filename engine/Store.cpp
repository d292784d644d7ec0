// Stored settings on SQLite: one table of (key, value) rows whose SQLite type is the entry's type. The
// table is read once at Open; after that SQLite only sees writes, each its own transaction.
//
// Sections: file helpers (moving a broken file aside) / loading and preparing a connection / Open and
// Close / reads and writes / groups.
#include "engine/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <variant>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;
using EntryMap = std::map<std::string, Value, std::less<>>;

// Our own process may wait this long for another process that holds the file's write lock.
constexpr int BusyTimeoutMs = 1000;

void CloseConnection(sqlite3*& db, sqlite3_stmt*& put, bool checkpoint) {
    if (put) sqlite3_finalize(put);
    put = nullptr;
    if (!db) return;
    // A file found broken must stay byte for byte as it was, so its log is not folded back into it.
    if (!checkpoint) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
}

struct State {
    EntryMap entries;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    fs::path file;
    std::uint64_t generation = 1;  // bumped by Close, so groups from before it end as no-ops
    int groupDepth = 0;
    bool groupLost = false;  // a write of the group failed or a part of it was abandoned
    EntryMap snapshot;       // memory as it was when the outermost group began

    ~State() { CloseConnection(db, put, true); }
};

State& S() {
    static State state;
    return state;
}

// ---- file helpers

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += std::string(suffix);
    return p;
}

bool Taken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found ||
           (ec && ec != std::errc::no_such_file_or_directory);
}

// 0 or an errno. Never replaces an existing target.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // The file system cannot refuse for us; nothing else touches the data folder while we start.
    if (Taken(to)) return EEXIST;
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno;
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

struct MoveResult {
    fs::path copy;      // where the file went; empty when it stayed
    std::string error;  // why it, or one of its companions, did not move
};

// Renames file, and its -wal and -shm beside it, to "<file>.broken-<stamp>[-n]", a name none of the
// three has yet. The companions travel too: left behind, SQLite would replay the old log into the fresh
// file.
MoveResult MoveAside(const fs::path& file) {
    MoveResult result;
    const std::string stamp = Stamp();
    for (int n = 1; n < 10000; ++n) {
        // Appended piece by piece: GCC 12 at -O3 misreads "-" + std::to_string(n) as an overlapping copy.
        std::string suffix = ".broken-" + stamp;
        if (n > 1) {
            suffix += '-';
            suffix += std::to_string(n);
        }
        fs::path copy = WithSuffix(file, suffix);
        if (Taken(copy) || Taken(WithSuffix(copy, "-wal")) || Taken(WithSuffix(copy, "-shm"))) continue;
        if (int err = RenameNoReplace(file, copy)) {
            if (err == EEXIST) continue;
            result.error = std::strerror(err);
            return result;
        }
        result.copy = copy;
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path from = WithSuffix(file, suffix);
            if (!Taken(from)) continue;
            if (int err = RenameNoReplace(from, WithSuffix(copy, suffix))) {
                result.error = from.filename().string() + ": " + std::strerror(err);
                return result;
            }
        }
        return result;
    }
    result.error = "no free name for a copy";
    return result;
}

bool FolderWritable(const fs::path& file) {
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    return access(dir.c_str(), W_OK) == 0;
}

// ---- loading and preparing a connection

// SQLite's reports may span lines (an integrity check lists one problem a line); a log line may not.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

// First column of the first row; nullopt with error set when the statement fails.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    std::optional<std::string> out;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = text ? std::string(text, sqlite3_column_bytes(stmt, 0)) : std::string();
    } else if (rc == SQLITE_DONE) {
        out = std::string();
    } else {
        error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return out;
}

struct LoadResult {
    bool ok = false;
    int code = SQLITE_OK;  // primary result code of the failure
    std::string error;
};

// Checks the file and reads every entry. Reads only: nothing is written before the file is known good.
LoadResult Load(sqlite3* db, const fs::path& file, EntryMap& out) {
    LoadResult r;
    out.clear();
    auto fail = [&](std::string error) {
        r.code = sqlite3_errcode(db) & 0xff;
        r.error = std::move(error);
        return r;
    };
    std::string error;
    auto check = QueryText(db, "PRAGMA quick_check(1)", error);
    if (!check) return fail(error);
    if (*check != "ok") {
        r.code = SQLITE_CORRUPT;
        r.error = "damaged: " + OneLine(*check);
        return r;
    }
    auto hasTable =
        QueryText(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'", error);
    if (!hasTable) return fail(error);
    if (hasTable->empty()) {
        r.ok = true;
        return r;
    }

    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    int ignored = 0;
    std::string firstIgnored;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key = keyText ? std::string(keyText, sqlite3_column_bytes(stmt, 0)) : std::string();
        std::optional<Value> value;
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
                if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
                break;
            }
            case SQLITE_FLOAT:
                value = static_cast<float>(sqlite3_column_double(stmt, 1));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                value = std::string(text ? text : "", sqlite3_column_bytes(stmt, 1));
                break;
            }
            default:
                break;
        }
        if (!keyText || !value) {
            if (ignored++ == 0) firstIgnored = key;
            continue;
        }
        out.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) {
        auto failed = fail(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        out.clear();
        return failed;
    }
    sqlite3_finalize(stmt);
    if (ignored > 0)
        Log::Warning("Settings file " + file.string() + ": ignored " + std::to_string(ignored) +
                     " entries that are not a 32-bit integer, a float or a string (first \"" + firstIgnored +
                     "\")");
    r.ok = true;
    return r;
}

// Write-ahead log, the table, and the one statement every Set uses.
bool PrepareForWrites(sqlite3* db, const fs::path& file, sqlite3_stmt*& put, std::string& error) {
    auto mode = QueryText(db, "PRAGMA journal_mode = WAL", error);
    if (!mode) return false;
    if (*mode != "wal")
        Log::Warning("Settings file " + file.string() + " cannot use a write-ahead log (journal mode " +
                     *mode + "); every write is still made durable at once");
    // NORMAL: a commit is in the log, in the system's hands, before Set returns, so a killed or crashed
    // process keeps it; only a power loss may drop the last few, and never corrupts the file. FULL would
    // add a sync to every Set on the main thread (about 0.3 ms here, often several on a phone's flash).
    if (!Exec(db, "PRAGMA synchronous = NORMAL", error)) return false;
    if (!Exec(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
              error))
        return false;
    // value has no declared type on purpose: the column then keeps each value's own type (a float 3.0
    // stays a float, a string "42" stays a string), and that type is the entry's type.
    const char* sql =
        "INSERT INTO settings (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &put, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

struct Attempt {
    enum Kind { Ready, Broken, Unwritable } kind = Unwritable;
    std::string error;
    EntryMap entries;  // loaded even when the file cannot be written
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
};

// A load failure that says nothing about the file itself: leave the file where it is.
bool Transient(int code) {
    return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_NOMEM || code == SQLITE_INTERRUPT;
}

Attempt TryOpen(const fs::path& file) {
    Attempt a;
    const bool existed = Taken(file);
    int rc = sqlite3_open_v2(file.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        a.error = a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc);
        CloseConnection(a.db, a.put, false);
        a.kind = existed ? Attempt::Broken : Attempt::Unwritable;
        return a;
    }
    sqlite3_busy_timeout(a.db, BusyTimeoutMs);

    LoadResult loaded = Load(a.db, file, a.entries);
    if (!loaded.ok) {
        a.error = loaded.error;
        CloseConnection(a.db, a.put, false);
        a.kind = Transient(loaded.code) ? Attempt::Unwritable : Attempt::Broken;
        return a;
    }
    // Switching to the write-ahead log rewrites the header and needs files beside this one: a folder or
    // file we may not write is left exactly as found.
    if (sqlite3_db_readonly(a.db, "main") == 1 || !FolderWritable(file)) {
        a.error = std::strerror(EACCES);
        CloseConnection(a.db, a.put, false);
        a.kind = Attempt::Unwritable;
        return a;
    }
    if (!PrepareForWrites(a.db, file, a.put, a.error)) {
        CloseConnection(a.db, a.put, true);
        a.kind = Attempt::Unwritable;
        return a;
    }
    a.kind = Attempt::Ready;
    return a;
}

// Reads the entries of a file we may not write, without the locks and shared memory that a read-only
// folder cannot hold. The file is treated as unchanging, so a log beside it, if any, is not read.
bool ReadUnchanging(const fs::path& file, EntryMap& out) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    if (ec) return false;
    std::string uri = "file:";
    for (unsigned char c : absolute.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    sqlite3_stmt* none = nullptr;
    bool ok =
        sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
        Load(db, file, out).ok;
    CloseConnection(db, none, false);
    return ok;
}

void Adopt(State& s, Attempt& a) {
    s.db = a.db;
    s.put = a.put;
    s.entries = std::move(a.entries);
    a.db = nullptr;
    a.put = nullptr;
}

// ---- writes

void Write(State& s, std::string_view key, const Value& value) {
    if (!s.db) return;
    // A lost group is rolled back as a whole; after some failures SQLite has already ended the
    // transaction, and a further write would then commit on its own.
    if (s.groupDepth > 0 && s.groupLost) return;
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    auto bindText = [&](int index, std::string_view text) {
        return sqlite3_bind_text(s.put, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
    };
    bindText(1, key);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s.put, 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s.put, 2, *f);
    } else {
        bindText(2, std::get<std::string>(value));
    }
    int rc = sqlite3_step(s.put);
    std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(s.db);
    sqlite3_reset(s.put);
    sqlite3_clear_bindings(s.put);
    if (rc == SQLITE_DONE) return;
    if (s.groupDepth > 0) {
        s.groupLost = true;
        Log::Error("Could not save setting \"" + std::string(key) + "\" to " + s.file.string() + " (" +
                   error + "); none of the changes of its group are kept");
    } else {
        Log::Error("Could not save setting \"" + std::string(key) + "\" to " + s.file.string() + " (" +
                   error + "); the new value lives in memory only for this run");
    }
}

void Put(std::string_view key, Value value) {
    State& s = S();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        it = s.entries.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    Write(s, key, it->second);
}

template <typename T>
const T* Find(std::string_view key) {
    const EntryMap& entries = S().entries;
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

// ---- Open and Close

bool Store::Open(const fs::path& file) {
    Close();
    State& s = S();
    s.file = file;
    if (file.empty()) {  // SQLite would make a private temporary database of it, gone at exit
        Log::Error("No settings file was named; settings live in memory only for this run");
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    Attempt first = TryOpen(file);
    if (first.kind == Attempt::Ready) {
        Adopt(s, first);
        return true;
    }
    if (first.kind == Attempt::Unwritable) {
        s.entries = std::move(first.entries);
        Log::Error("Settings file " + file.string() + " cannot be written (" + first.error + "); " +
                   (s.entries.empty() ? "" : "its settings were read, but ") +
                   "changes live in memory only for this run");
        return false;
    }

    MoveResult moved = MoveAside(file);
    if (moved.copy.empty() && ReadUnchanging(file, s.entries)) {
        // Not broken after all, only out of our reach for writing (a read-only folder).
        Log::Error("Settings file " + file.string() + " cannot be written (" + first.error +
                   "); its settings were read, but changes live in memory only for this run");
        return false;
    }
    if (moved.copy.empty()) {
        Log::Error("Settings file " + file.string() + " is not a readable settings database (" + first.error +
                   ") and could not be moved aside (" + moved.error +
                   "); it is left untouched and settings live in memory only for this run");
        return false;
    }
    if (!moved.error.empty()) {
        Log::Error("Settings file " + file.string() + " is not a readable settings database (" + first.error +
                   "); kept it as " + moved.copy.string() + ", but not all its files followed (" +
                   moved.error + "); settings live in memory only for this run");
        return false;
    }
    Attempt fresh = TryOpen(file);
    if (fresh.kind != Attempt::Ready) {
        CloseConnection(fresh.db, fresh.put, true);
        Log::Error("Settings file " + file.string() + " is not a readable settings database (" + first.error +
                   "); kept it as " + moved.copy.string() + ", but a fresh file could not be made (" +
                   fresh.error + "); settings live in memory only for this run");
        return false;
    }
    Adopt(s, fresh);
    Log::Error("Settings file " + file.string() + " is not a readable settings database (" + first.error +
               "); kept it as " + moved.copy.string() + " and started with fresh settings");
    return true;
}

void Store::Close() {
    State& s = S();
    if (s.groupDepth > 0) Log::Warning("Settings closed inside a group of changes; the group was not kept");
    CloseConnection(s.db, s.put, true);  // an open transaction is rolled back by the close
    s.entries.clear();
    s.snapshot.clear();
    s.groupDepth = 0;
    s.groupLost = false;
    ++s.generation;
}

bool Store::IsOpen() {
    return S().db != nullptr;
}
const fs::path& Store::File() {
    return S().file;
}

// ---- reads and writes

int Store::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float Store::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

bool Store::HasKey(std::string_view key) {
    return S().entries.count(key) > 0;
}

void Store::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void Store::SetFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, so it would not come back; the previous value is the safer one.
    if (std::isnan(value)) {
        Log::Warning("Refused to store NaN under \"" + std::string(key) + "\"; the previous value stays");
        return;
    }
    Put(key, value);
}

void Store::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

std::vector<std::pair<std::string, std::string>> Store::Entries() {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(S().entries.size());
    for (const auto& [key, value] : S().entries) {
        std::string text;
        if (const int* i = std::get_if<int>(&value)) {
            text = std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            char buf[32];
            auto res = std::to_chars(buf, buf + sizeof buf, *f);
            text.assign(buf, res.ptr);
        } else {
            text = std::get<std::string>(value);
        }
        out.emplace_back(key, std::move(text));
    }
    return out;
}

// ---- groups

std::uint64_t Store::Generation() {
    return S().generation;
}

void Store::BeginGroup() {
    State& s = S();
    if (s.groupDepth++ > 0) return;
    s.groupLost = false;
    s.snapshot = s.entries;
    std::string error;
    if (s.db && !Exec(s.db, "BEGIN IMMEDIATE", error)) {
        s.groupLost = true;
        Log::Error("Could not start a group of settings changes in " + s.file.string() + " (" + error +
                   "); none of its changes are kept");
    }
}

bool Store::EndGroup(bool commit) {
    State& s = S();
    if (!commit) {
        if (!s.groupLost)
            Log::Warning("A group of settings changes was abandoned; none of its changes are kept");
        s.groupLost = true;
    }
    if (--s.groupDepth > 0) return !s.groupLost;

    if (!s.groupLost) {
        std::string error;
        if (!s.db || Exec(s.db, "COMMIT", error)) {
            s.snapshot.clear();
            return true;
        }
        Log::Error("Could not save a group of settings changes to " + s.file.string() + " (" + error +
                   "); none of its changes are kept");
    }
    if (s.db) {
        std::string ignored;
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK", ignored);
        // Memory is made to match the file again; only if the file cannot be read does it fall back to
        // what memory held before the group.
        EntryMap reloaded;
        if (Load(s.db, s.file, reloaded).ok) {
            s.entries = std::move(reloaded);
            s.snapshot.clear();
            s.groupLost = false;
            return false;
        }
    }
    s.entries = std::move(s.snapshot);
    s.snapshot.clear();
    s.groupLost = false;
    return false;
}

// ---- StoreTransaction

StoreTransaction::StoreTransaction() : generation_(Store::Generation()) {
    Store::BeginGroup();
}

StoreTransaction::~StoreTransaction() {
    if (!done_ && generation_ == Store::Generation()) Store::EndGroup(false);
}

bool StoreTransaction::Commit() {
    if (done_) return false;
    done_ = true;
    if (generation_ != Store::Generation()) return false;
    return Store::EndGroup(true);
}

}  // namespace engine
