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
#include <set>
#include <variant>

#include "engine/Compat.h"
#include "engine/Log.h"
#include "engine/Web.h"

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
    std::set<std::string, std::less<>> warned;  // keys already reported as read under another type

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

// The one table this store writes. SQLite records a table's definition as the text that made it (less
// "IF NOT EXISTS"), and that text is the table: columns, types, key, collations, checks and conflict
// clauses all live in it, so comparing it is the exact check.
constexpr std::string_view TableColumns = "(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr std::string_view KeyIndexName = "sqlite_autoindex_settings_1";

// A settings file is a few KiB, where the full integrity check, which also compares the key index with
// the table, costs about 0.02 ms; near this size it costs about 20 ms. A larger file, which the game never
// writes, gets only the quick check so that a start-up never stalls on it.
constexpr sqlite3_int64 FullCheckMaxBytes = sqlite3_int64{4} << 20;

// Written, read back and removed by every Open to prove the write path; no setting may use it.
constexpr std::string_view ProbeKey = "(store write probe)";
constexpr int ProbeValue = 0x5e77;

struct LoadResult {
    bool ok = false;
    int code = SQLITE_OK;  // primary result code of the failure
    std::string error;
};

std::string Column(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? std::string(text, sqlite3_column_bytes(stmt, i)) : std::string();
}

// Whole and ours: the file's pages and indexes agree, and it holds our table with its key index and
// nothing else (an empty file is ours too: the table is made later). A view, a trigger, another index or
// table, or a table of another shape could each make a write fail, vanish, or land somewhere else.
// Reads only.
LoadResult CheckFile(sqlite3* db) {
    LoadResult r;
    auto fail = [&](std::string error) {
        r.code = sqlite3_errcode(db) & 0xff;
        r.error = std::move(error);
        return r;
    };
    std::string error;
    auto bytes = QueryText(db, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()",
                           error);
    if (!bytes) return fail(error);
    const bool small = std::strtoll(bytes->c_str(), nullptr, 10) <= FullCheckMaxBytes;
    auto check = QueryText(db, small ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)", error);
    if (!check) return fail(error);
    if (*check != "ok") {
        r.code = SQLITE_CORRUPT;
        r.error = "damaged: " + OneLine(*check);
        return r;
    }

    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql, sql IS NULL FROM sqlite_schema", -1, &stmt,
                           nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    const std::string tableSql = "CREATE TABLE settings " + std::string(TableColumns);
    bool table = false;
    bool index = false;
    std::string foreign;
    int rc;
    while (foreign.empty() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string type = Column(stmt, 0);
        const std::string name = Column(stmt, 1);
        const std::string sql = Column(stmt, 3);
        const bool noSql = sqlite3_column_int(stmt, 4) != 0;
        if (type == "table" && name == "settings") {
            if (sql == tableSql)
                table = true;
            else
                foreign = "its settings table is not ours: " + OneLine(sql);
        } else if (type == "index" && name == KeyIndexName && Column(stmt, 2) == "settings" && noSql) {
            index = true;
        } else {
            foreign = "it holds the " + type + " \"" + OneLine(name) + "\", which is not ours";
        }
    }
    if (foreign.empty() && rc != SQLITE_DONE) {
        auto failed = fail(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return failed;
    }
    sqlite3_finalize(stmt);
    if (foreign.empty() && table != index) foreign = "its settings table and key index do not belong together";
    if (!foreign.empty()) {
        r.code = SQLITE_FORMAT;
        r.error = std::move(foreign);
        return r;
    }
    r.ok = true;
    return r;
}

// Reads every entry of a file already checked.
LoadResult ReadEntries(sqlite3* db, const fs::path& file, EntryMap& out) {
    LoadResult r;
    out.clear();
    auto fail = [&](std::string error) {
        r.code = sqlite3_errcode(db) & 0xff;
        r.error = std::move(error);
        return r;
    };
    std::string error;
    auto hasTable =
        QueryText(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", error);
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

// Checks the file and reads every entry. Reads only: nothing is written before the file is known good.
LoadResult Load(sqlite3* db, const fs::path& file, EntryMap& out) {
    out.clear();
    LoadResult checked = CheckFile(db);
    if (!checked.ok) return checked;
    return ReadEntries(db, file, out);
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
    // value has no declared type on purpose: the column then keeps each value's own type (a float 3.0
    // stays a float, a string "42" stays a string), and that type is the entry's type.
    const std::string create = "CREATE TABLE IF NOT EXISTS settings " + std::string(TableColumns);
    if (!Exec(db, create.c_str(), error)) return false;
    const char* sql =
        "INSERT INTO settings (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &put, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
}

struct StepResult {
    int code = SQLITE_OK;  // SQLITE_OK when the row was written
    std::string error;
};

// Runs the upsert for one entry. Success is a completed statement that changed exactly one row: a
// statement that completes but changes nothing did not store the value.
StepResult RunPut(sqlite3* db, sqlite3_stmt* put, std::string_view key, const Value& value) {
    BindText(put, 1, key);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(put, 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(put, 2, *f);
    } else {
        BindText(put, 2, std::get<std::string>(value));
    }
    StepResult r;
    if (sqlite3_step(put) != SQLITE_DONE) {
        r.code = sqlite3_errcode(db) & 0xff;
        r.error = sqlite3_errmsg(db);
    } else if (sqlite3_changes(db) != 1) {
        r.code = SQLITE_MISMATCH;
        r.error = "the write changed nothing";
    }
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
    return r;
}

// Proves that a write lands before the store relies on it: a reserved entry goes through the very
// statement every Set uses, is read back, removed, and the whole committed to the file. The schema check
// already refuses the usual culprits (a trigger that raises, ignores or rewrites); this catches what it
// cannot see, such as a file system that refuses to grow the log.
StepResult ProveWrites(sqlite3* db, sqlite3_stmt* put) {
    StepResult r;
    auto fail = [&](int code, std::string error) {
        r.code = code == SQLITE_OK ? SQLITE_ERROR : code;
        r.error = "a test write failed: " + std::move(error);
        // A failure inside a trigger may already have ended the transaction.
        std::string ignored;
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK", ignored);
        return r;
    };
    std::string error;
    if (!Exec(db, "BEGIN IMMEDIATE", error)) return fail(sqlite3_errcode(db) & 0xff, error);
    StepResult put1 = RunPut(db, put, ProbeKey, Value(ProbeValue));
    if (put1.code != SQLITE_OK) return fail(put1.code, put1.error);

    const char* sqls[] = {"SELECT value = ?2 AND typeof(value) = 'integer' FROM settings WHERE key = ?1",
                          "DELETE FROM settings WHERE key = ?1"};
    for (const char* sql : sqls) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return fail(sqlite3_errcode(db) & 0xff, sqlite3_errmsg(db));
        BindText(stmt, 1, ProbeKey);
        sqlite3_bind_int(stmt, 2, ProbeValue);  // ignored by the statement without ?2
        const int rc = sqlite3_step(stmt);
        const int code = sqlite3_errcode(db) & 0xff;
        std::string message = sqlite3_errmsg(db);
        const bool read = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(code, message);
        if (rc == SQLITE_ROW && !read) return fail(SQLITE_MISMATCH, "it read back changed");
        if (rc == SQLITE_DONE && sqlite3_changes(db) != 1) return fail(SQLITE_MISMATCH, "it did not read back");
    }
    if (!Exec(db, "COMMIT", error)) return fail(sqlite3_errcode(db) & 0xff, error);
    return r;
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

// A write failure of the system around the file (a full disk, an I/O error, permissions), not of what the
// file holds: moving the file aside would not help.
bool OutsideTheFile(int code) {
    return Transient(code) || code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_READONLY ||
           code == SQLITE_CANTOPEN || code == SQLITE_PERM;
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
    StepResult proved = ProveWrites(a.db, a.put);
    if (proved.code != SQLITE_OK) {
        a.error = proved.error;
        CloseConnection(a.db, a.put, false);
        a.kind = OutsideTheFile(proved.code) ? Attempt::Unwritable : Attempt::Broken;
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
    StepResult r = RunPut(s.db, s.put, key, value);
    // Outside a group every write is its own transaction; one still open means nothing reached the file.
    if (r.code == SQLITE_OK && s.groupDepth == 0 && !sqlite3_get_autocommit(s.db)) {
        r.error = "it was left uncommitted";
        std::string ignored;
        Exec(s.db, "ROLLBACK", ignored);
        r.code = SQLITE_ERROR;
    }
    if (r.code == SQLITE_OK) {
#ifdef __EMSCRIPTEN__
        // The page's files live in its memory: each commit goes on to IndexedDB at once, so that a tab
        // closed just after a level is won keeps the win.
        if (s.groupDepth == 0) web::PersistSaves();
#endif
        return;
    }
    if (s.groupDepth > 0) {
        s.groupLost = true;
        Log::Error("Could not save setting \"" + std::string(key) + "\" to " + s.file.string() + " (" +
                   r.error + "); none of the changes of its group are kept");
    } else {
        Log::Error("Could not save setting \"" + std::string(key) + "\" to " + s.file.string() + " (" +
                   r.error + "); the new value lives in memory only for this run");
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
    s.warned.erase(it->first);
    Write(s, key, it->second);
}

// An entry as --print-prefs shows it: integers in decimal, floats in their shortest form that reads back
// to the same float, strings as they are.
std::string AsText(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, *f);
        return std::string(buf, res.ptr);
    }
    return std::get<std::string>(value);
}

// For a log line: the value with its type, a long text cut short.
std::string Describe(const Value& value) {
    if (std::holds_alternative<int>(value)) return "the integer " + AsText(value);
    if (std::holds_alternative<float>(value)) return "the float " + AsText(value);
    constexpr std::size_t Shown = 40;
    const std::string& text = std::get<std::string>(value);
    return "the text \"" + OneLine(text.substr(0, Shown)) + (text.size() > Shown ? "...\"" : "\"");
}

// Only a plain decimal integer in range, as a hand edit or an older tool writes one: no sign but '-', no
// spaces, no fraction or exponent.
std::optional<int> WholeInteger(std::string_view text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Reads happen every frame, so each key is reported once a run, and the line is only made then; a Set of
// the key rearms its report. outcome() says what the read takes instead.
template <typename Outcome>
void WarnOtherType(State& s, std::string_view key, const Value& found, const char* wanted, Outcome outcome) {
    if (s.warned.find(key) != s.warned.end()) return;
    s.warned.emplace(key);
    Log::Warning("Setting \"" + OneLine(std::string(key)) + "\" holds " + Describe(found) + ", not " + wanted +
                 "; " + outcome());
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
        Log::Error("Settings file " + file.string() + " is not a usable settings database (" + first.error +
                   ") and could not be moved aside (" + moved.error +
                   "); it is left untouched and settings live in memory only for this run");
        return false;
    }
    if (!moved.error.empty()) {
        Log::Error("Settings file " + file.string() + " is not a usable settings database (" + first.error +
                   "); kept it as " + moved.copy.string() + ", but not all its files followed (" +
                   moved.error + "); settings live in memory only for this run");
        return false;
    }
    Attempt fresh = TryOpen(file);
    if (fresh.kind != Attempt::Ready) {
        CloseConnection(fresh.db, fresh.put, true);
        Log::Error("Settings file " + file.string() + " is not a usable settings database (" + first.error +
                   "); kept it as " + moved.copy.string() + ", but a fresh file could not be made (" +
                   fresh.error + "); settings live in memory only for this run");
        return false;
    }
    Adopt(s, fresh);
    Log::Error("Settings file " + file.string() + " is not a usable settings database (" + first.error +
               "); kept it as " + moved.copy.string() + " and started with fresh settings");
    return true;
}

void Store::Close() {
    State& s = S();
    if (s.groupDepth > 0) Log::Warning("Settings closed inside a group of changes; the group was not kept");
    CloseConnection(s.db, s.put, true);  // an open transaction is rolled back by the close
    s.entries.clear();
    s.snapshot.clear();
    s.warned.clear();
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
    State& s = S();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    // A float, even a whole one, is not trusted as a count: past 2^24 it is already rounded.
    std::optional<int> whole;
    if (const auto* text = std::get_if<std::string>(&it->second)) whole = WholeInteger(*text);
    WarnOtherType(s, key, it->second, "an integer", [&] {
        return whole ? "reading it as " + std::to_string(*whole)
                     : "reading the default " + std::to_string(defaultValue);
    });
    return whole.value_or(defaultValue);
}

float Store::GetFloat(std::string_view key, float defaultValue) {
    State& s = S();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    WarnOtherType(s, key, it->second, "a float", [&] { return "reading the default " + AsText(defaultValue); });
    return defaultValue;
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = S();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return std::string(defaultValue);
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    WarnOtherType(s, key, it->second, "a text",
                  [&] { return "reading the default \"" + OneLine(std::string(defaultValue)) + "\""; });
    return std::string(defaultValue);
}

Store::Type Store::TypeOf(std::string_view key) {
    const EntryMap& entries = S().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return Type::None;
    if (std::holds_alternative<int>(it->second)) return Type::Int;
    if (std::holds_alternative<float>(it->second)) return Type::Float;
    return Type::String;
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
    for (const auto& [key, value] : S().entries) out.emplace_back(key, AsText(value));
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
#ifdef __EMSCRIPTEN__
            if (s.db) web::PersistSaves();
#endif
            return true;
        }
        Log::Error("Could not save a group of settings changes to " + s.file.string() + " (" + error +
                   "); none of its changes are kept");
    }
    if (s.db) {
        std::string ignored;
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK", ignored);
    }
    // The rollback puts the file back as it was when the group began, and memory goes back with it. Not
    // reloaded from the file: memory may rightly hold more, a value whose own write failed earlier and
    // that lives in memory for the rest of the run.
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
