// Stored settings: entries keep their value and type across runs, a broken file is kept aside and never
// overwritten, groups of changes are all-or-nothing, a killed process keeps every completed write; and
// the data folder is found and created as the XDG rules say.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "tests/support/SettingsFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreTransaction;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// ---- helpers

// A second connection to the file, as another program would open it.
class External {
public:
    // sqlite3_open creates a missing file, which is how the cases below build databases from
    // nothing. A file that is no database shows up only at the first statement.
    explicit External(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~External() { sqlite3_close(db_); }
    // ASSERT in a helper returns from the helper only. The test goes on, but is marked as failed
    // with SQLite's message.
    void Exec(const std::string& sql) {
        char* msg = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    }
    // Gives the first column of the first row as text. The two marker strings keep a statement
    // that fails apart from a query that finds no row, so neither can pass for an expected value.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (rc == SQLITE_DONE) out = "<none>";
        }
        // Finalizing ends the read as well, so this connection does not hold an old view of the
        // file while the store writes.
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Runs body in a forked child and returns the child's wait status; the child never comes back into the
// test runner. The store must be closed first: an SQLite connection must not cross a fork.
int RunInChild(const std::function<int()>& body) {
    // The child gets a copy of any output still buffered, which would appear twice if something in
    // the child flushed it.
    std::fflush(nullptr);
    pid_t pid = fork();
    // _exit skips exit handlers and static destructors, which belong to the parent's test run. The
    // result of body becomes the exit code, of which only the low 8 bits arrive, so checks use
    // small numbers.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::vector<fs::path> BrokenCopies(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        // A log or shared-memory file moved along with its database belongs to the same copy.
        // Counting it would make one broken file look like two.
        bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("settings.db.broken-") && !companion) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The fixed sentence comes first, so the file can never start with SQLite's header. Different
// seeds give different bytes, which lets a test tell two broken files apart.
std::string Garbage(char seed) {
    std::string text = "This is a text file and not a settings database. ";
    for (int i = 0; i < 600; ++i) text += static_cast<char>(seed + i % 50);
    return text;
}

// A real database of many rows whose second page is then overwritten: the header still looks right.
void WriteDamagedDatabase(const fs::path& file) {
    {
        // The inner scope closes the connection before the bytes are read, so the whole database
        // is in the main file by then.
        External db(file);
        db.Exec("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
        db.Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO settings SELECT 'Key' || i, i FROM n");
    }
    std::string bytes = ReadFile(file);
    // SQLite's default page is 4096 bytes. The size check makes sure that the second page, bytes
    // 4096 to 8191, exists and has more pages after it.
    ASSERT_GT(bytes.size(), 3u * 4096);
    // The first page holds the header and the schema and stays intact, so the damage shows only
    // when deeper pages are read or checked.
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\x5a');
    WriteFile(file, bytes);
}

// Store is one shared object for the process, so it is closed on both sides of each test. SetUp
// opens nothing: a test that skips Open works on the store in memory. TearDown runs before the
// members are destroyed, so the file is closed before its folder goes.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Store::Close(); }
    void TearDown() override { Store::Close(); }
    // Stands for a new run of the game: after it, values can only come from the file.
    void Reopen() {
        Store::Close();
        ASSERT_TRUE(Store::Open(file));
    }

    TempDir dir;
    // Built from dir, so dir must be declared first.
    fs::path file = dir / Store::DefaultFileName;
};

// ---- entries

using Value = std::variant<int, float, std::string>;

// The alternative held by value decides which setter writes the entry and which getter must return
// it unchanged.
struct EntryCase {
    std::string key;
    Value value;
    std::string text;                 // as --print-prefs shows it
    std::optional<int> textAsInt{};  // what GetInt reads of a text entry, when not the default
};

TEST_F(StoreTest, EveryEntryKeepsItsValueAndTypeAcrossReopen) {
    const std::vector<EntryCase> cases = {
        {"IntZero", 0, "0"},
        {"IntMin", INT_MIN, "-2147483648"},
        {"IntMax", INT_MAX, "2147483647"},
        {"FloatTenth", 0.1f, "0.1"},
        {"FloatNegative", -2.5f, "-2.5"},
        {"FloatWhole", 3.0f, "3"},  // must come back a float, not the integer 3
        {"FloatMax", FLT_MAX, "3.4028235e+38"},
        {"FloatTiny", 1e-45f, "1e-45"},
        {"StringEmpty", std::string(), ""},
        {"StringDigits", std::string("42"), "42", 42},  // must come back a string, not the integer 42
        {"StringUnicode", std::string("h\xc3\xa9llo \xe2\x9c\x93"), "h\xc3\xa9llo \xe2\x9c\x93"},
        {"StringSql", std::string("x'); DROP TABLE settings; --"), "x'); DROP TABLE settings; --"},
        {"StringNul", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"Key with 'quotes' and \"more\"", 5, "5"},
        {"", 1, "1"},
    };
    ASSERT_TRUE(Store::Open(file));
    // Exactly one of the three branches applies to each case, so every entry is stored under its
    // own type.
    for (const auto& c : cases) {
        if (const int* i = std::get_if<int>(&c.value)) Store::SetInt(c.key, *i);
        if (const float* f = std::get_if<float>(&c.value)) Store::SetFloat(c.key, *f);
        if (const auto* s = std::get_if<std::string>(&c.value)) Store::SetString(c.key, *s);
    }
    Reopen();

    engine::LogCapture log;  // reads under another type warn; what they say is tested on its own
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(Store::HasKey(c.key));
        const int* i = std::get_if<int>(&c.value);
        const float* f = std::get_if<float>(&c.value);
        const auto* s = std::get_if<std::string>(&c.value);
        // Each entry reads back under its own type and as the default under the two others.
        EXPECT_EQ(Store::GetInt(c.key, -77), i ? *i : c.textAsInt.value_or(-77));
        // Compared exactly, not within a tolerance: even the largest float and the smallest one
        // above zero must survive the file unchanged.
        if (f) {
            EXPECT_EQ(Store::GetFloat(c.key, -77.f), *f);
        } else {
            EXPECT_EQ(Store::GetFloat(c.key, -77.f), -77.f);
        }
        EXPECT_EQ(Store::GetString(c.key, "dflt"), s ? *s : "dflt");
    }

    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& c : cases) expected.emplace_back(c.key, c.text);
    // Keys are unique, so sorting the pairs sorts by key, the order in which Entries is expected
    // to list them. The empty string is a key like any other and comes first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Store::Entries(), expected);
}

TEST_F(StoreTest, MissingKeyReadsDefaultAndSettingAnotherTypeReplacesTheEntry) {
    ASSERT_TRUE(Store::Open(file));
    EXPECT_FALSE(Store::HasKey("Level"));
    EXPECT_EQ(Store::GetInt("Level", 1), 1);
    EXPECT_EQ(Store::GetFloat("Level", 0.5f), 0.5f);
    EXPECT_EQ(Store::GetString("Level", "none"), "none");

    Store::SetInt("Level", 12);
    Store::SetString("Level", "twelve");
    Reopen();
    // The integer 12 is gone, not hidden behind the string: "twelve" is no integer text, so the
    // read falls back to the default 1, and only one entry remains.
    EXPECT_EQ(Store::GetInt("Level", 1), 1);
    EXPECT_EQ(Store::GetString("Level", "none"), "twelve");
    EXPECT_EQ(Store::Entries().size(), 1u);
}

TEST_F(StoreTest, AnIntegerReadOfAnotherTypeWarnsOnceAndReadsOnlyAPlainIntegerText) {
    struct ReadCase {
        const char* name;
        Value stored;
        int reads;  // with the default 1
    };
    // Only text that is an optional minus and digits, and fits an int, is read as a number. "12"
    // gives 12, while "12.0", " 12" and "+12" give the default 1, as does 2147483648, one past the
    // largest int. Floats always give the default, even whole ones.
    const std::vector<ReadCase> cases = {
        {"text", std::string("abc"), 1},
        {"float with a fraction", 5.5f, 1},
        {"whole float", 5.0f, 1},  // past 2^24 a whole float is already rounded
        {"integer text", std::string("12"), 12},
        {"negative integer text", std::string("-3"), -3},
        {"text with a fraction", std::string("12.0"), 1},
        {"text with a space", std::string(" 12"), 1},
        {"text with a plus", std::string("+12"), 1},
        {"text past the integer range", std::string("2147483648"), 1},
        {"empty text", std::string(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store::Close();
        // The cases share one file, so Level still holds the text "four" from the case before. The
        // setter replaces it whatever its type was.
        ASSERT_TRUE(Store::Open(file));
        if (const float* f = std::get_if<float>(&c.stored)) Store::SetFloat("Level", *f);
        if (const auto* s = std::get_if<std::string>(&c.stored)) Store::SetString("Level", *s);
        Reopen();

        engine::LogCapture log;
        // Three reads stand for a value asked for in every frame. Even a usable text such as "12"
        // warns, because the stored type is still the wrong one, but it warns only once.
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Store::GetInt("Level", 1), c.reads);
        EXPECT_EQ(log.Count("[warn]"), 1) << log.Text();
        EXPECT_EQ(log.Count("\"Level\""), 1) << log.Text();
        // A read under another type must leave the stored type alone.
        EXPECT_EQ(Store::TypeOf("Level"), std::holds_alternative<float>(c.stored) ? Store::Type::Float
                                                                                 : Store::Type::String);

        // Storing the key rearms its warning; reading it right says nothing.
        Store::SetInt("Level", 4);
        EXPECT_EQ(Store::GetInt("Level", 1), 4);
        // The second wrong type after a new store brings the second warning; the matching read of
        // 4 in between added none.
        Store::SetString("Level", "four");
        EXPECT_EQ(Store::GetInt("Level", 1), 1);
        EXPECT_EQ(log.Count("[warn]"), 2) << log.Text();
    }
}

TEST_F(StoreTest, FloatAndTextReadsOfAnotherTypeWarnOnceAndReadTheDefault) {
    // No file is opened, so this also covers the type rules of the store in memory.
    Store::SetInt("Volume", 1);
    Store::SetFloat("Name", 2.5f);
    engine::LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        // The integer 1 is not converted to 1.0: only integer reads of text have an exception.
        EXPECT_EQ(Store::GetFloat("Volume", 0.8f), 0.8f);
        EXPECT_EQ(Store::GetString("Name", "Ann"), "Ann");
    }
    EXPECT_EQ(log.Count("\"Volume\""), 1) << log.Text();
    EXPECT_EQ(log.Count("\"Name\""), 1) << log.Text();
    EXPECT_EQ(log.Count("[warn]"), 2) << log.Text();
    EXPECT_EQ(Store::TypeOf("Volume"), Store::Type::Int);
    EXPECT_EQ(Store::TypeOf("Absent"), Store::Type::None);
}

TEST_F(StoreTest, NaNIsRefusedAndThePreviousValueStays) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetFloat("Volume", 0.75f);
    engine::LogCapture log;
    // SQLite stores a bound NaN as NULL, which the NOT NULL value column would reject. The store
    // refuses it with one line naming the key, and 0.75 stays.
    Store::SetFloat("Volume", std::nanf(""));
    EXPECT_EQ(log.Count("Volume"), 1);
    Reopen();
    EXPECT_EQ(Store::GetFloat("Volume", 0), 0.75f);
}

TEST_F(StoreTest, BeforeOpenTheStoreLivesInMemoryAndOpenReplacesIt) {
    EXPECT_FALSE(Store::IsOpen());
    Store::SetInt("Scratch", 3);
    EXPECT_EQ(Store::GetInt("Scratch", 0), 3);
    EXPECT_FALSE(fs::exists(file));

    ASSERT_TRUE(Store::Open(file));
    // Open does not merge: what was set in memory before it is dropped, not written to the file.
    EXPECT_FALSE(Store::HasKey("Scratch"));
    Store::SetInt("Kept", 1);
    Store::Close();
    EXPECT_FALSE(Store::IsOpen());
    // After Close the store is an empty one in memory again, without the values of the file just
    // closed.
    EXPECT_FALSE(Store::HasKey("Kept"));
}

TEST_F(StoreTest, FileIsInWriteAheadLogMode) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("Level", 2);
    External db(file);
    // The journal mode is recorded in the file, so a second connection reports the mode that the
    // store chose.
    EXPECT_EQ(db.Text("PRAGMA journal_mode"), "wal");
    // Written at once, not when the store closes.
    EXPECT_EQ(db.Text("SELECT value FROM settings WHERE key = 'Level'"), "2");
}

// ---- broken files

struct BrokenCase {
    // make gets a path in an empty folder and leaves there the file that the store will find at
    // its start.
    const char* name;
    std::function<void(const fs::path&)> make;
};

// A file another program made: the statements run in order on a new file.
std::function<void(const fs::path&)> MadeBy(std::vector<std::string> statements) {
    // The statements are captured by value because the returned function outlives the argument.
    // The connection closes when the function ends, so the file is complete before a test reads
    // its bytes.
    return [statements](const fs::path& f) {
        External db(f);
        for (const auto& sql : statements) db.Exec(sql);
    };
}

// Our own table, as the store makes it, holding a saved game.
const char* const OurTable = "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// Later steps write other numbers, 8 and 150 or 121, so a value left from this old game cannot be
// taken for a new one.
const char* const SavedGame = "INSERT INTO settings VALUES ('Level', 7), ('GamePoint', 120)";

TEST_F(StoreTest, BrokenOrForeignFileIsKeptAsideUnchangedAndAFreshStoreStarts) {
    const std::vector<BrokenCase> cases = {
        {"text instead of a database",
         [](const fs::path& f) {
             // SQLite finds a log by the database's name plus "-wal". The pair must be moved
             // together, or the old log would lie beside the fresh database.
             WriteFile(f, Garbage('a'));
             WriteFile(fs::path(f.string() + "-wal"), Garbage('A'));
         }},
        {"database with a damaged page", WriteDamagedDatabase},
        {"key row that disagrees with the key index",
         [](const fs::path& f) {
             // MadeBy's function runs at once here and closes its connection, so the row is
             // damaged in a finished file.
             MadeBy({OurTable, SavedGame})(f);
             testsupport::DamageKeyRow(f, "Level");
         }},
        {"table without a primary key",
         MadeBy({"CREATE TABLE settings (key TEXT NOT NULL, value NOT NULL)", SavedGame})},
        {"settings is a view",
         MadeBy({"CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
                 "INSERT INTO kv VALUES ('Level', 7), ('GamePoint', 120)",
                 "CREATE VIEW settings AS SELECT key, value FROM kv"})},
        {"integer key",
         MadeBy({"CREATE TABLE settings (key INTEGER PRIMARY KEY NOT NULL, value NOT NULL)",
                 "INSERT INTO settings VALUES (1, 7)"})},
        {"trigger that refuses writes",
         MadeBy({OurTable, SavedGame,
                 "CREATE TRIGGER frozen BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'frozen'); END",
                 "CREATE TRIGGER closed BEFORE INSERT ON settings BEGIN SELECT RAISE(IGNORE); END"})},
        {"trigger that rewrites values",
         MadeBy({OurTable, SavedGame,
                 "CREATE TRIGGER undo AFTER UPDATE ON settings "
                 "BEGIN UPDATE settings SET value = OLD.value WHERE key = NEW.key; END"})},
        {"value column missing",
         MadeBy({"CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL)",
                 "INSERT INTO settings VALUES ('Level')"})},
        {"another table beside ours", MadeBy({OurTable, SavedGame, "CREATE TABLE notes (text)"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so the count of copies starts from zero.
        TempDir folder;
        fs::path settings = folder / Store::DefaultFileName;
        fs::path wal = settings.string() + "-wal";
        c.make(settings);
        // Read before Open, since afterwards a fresh database stands under this name.
        const std::string original = ReadFile(settings);
        const bool hadWal = fs::exists(wal);
        const std::string originalWal = hadWal ? ReadFile(wal) : "";

        engine::LogCapture log;
        EXPECT_TRUE(Store::Open(settings));
        EXPECT_TRUE(Store::IsOpen());
        auto copies = BrokenCopies(folder.Path());
        ASSERT_EQ(copies.size(), 1u);
        // The copy must match byte for byte: checking the file must not have repaired it,
        // converted it or changed its journal mode.
        EXPECT_EQ(ReadFile(copies[0]), original);
        if (hadWal) {
            EXPECT_EQ(ReadFile(copies[0].string() + "-wal"), originalWal);
        }
        // The log has to name both the file and its copy, each in one line only, so a player can
        // find the old data.
        EXPECT_EQ(log.Count(settings.string()), 1) << log.Text();
        EXPECT_EQ(log.Count(copies[0].string()), 1) << log.Text();

        // The next win lands, and is still there at the next start.
        EXPECT_TRUE(Store::Entries().empty());
        {
            StoreTransaction win;
            Store::SetInt("Level", 8);
            Store::SetInt("GamePoint", 150);
            EXPECT_TRUE(win.Commit());
        }
        Store::Close();
        log.Clear();
        ASSERT_TRUE(Store::Open(settings));
        EXPECT_EQ(Store::GetInt("Level", 1), 8);
        EXPECT_EQ(Store::GetInt("GamePoint", 0), 150);
        // The fresh file has to pass the same checks that refused the old one, so the second start
        // is silent and makes no further copy.
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(BrokenCopies(folder.Path()).size(), 1u);
        Store::Close();
    }
}

TEST_F(StoreTest, AnEmptyFileOrOneWithoutOurTableYetIsUsedInPlace) {
    const std::vector<BrokenCase> cases = {
        {"empty file", [](const fs::path& f) { WriteFile(f, ""); }},
        {"database with no table yet", MadeBy({"PRAGMA user_version = 3"})},
        {"our table, made by hand", MadeBy({OurTable, SavedGame})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        fs::path settings = folder / Store::DefaultFileName;
        c.make(settings);
        engine::LogCapture log;
        ASSERT_TRUE(Store::Open(settings));
        EXPECT_EQ(log.Text(), "");
        EXPECT_TRUE(BrokenCopies(folder.Path()).empty());
        Store::SetInt("GamePoint", 121);
        Store::Close();
        ASSERT_TRUE(Store::Open(settings));
        // Writing 121 and reading it after another Open shows that the file itself was taken into
        // use, without a log line or a copy.
        EXPECT_EQ(Store::GetInt("GamePoint", 0), 121);
        EXPECT_EQ(log.Text(), "");
        Store::Close();
    }
}

TEST_F(StoreTest, SecondBrokenFileDoesNotOverwriteTheFirstCopy) {
    engine::LogCapture log;
    WriteFile(file, Garbage('a'));
    Store::Open(file);
    Store::Close();
    WriteFile(file, Garbage('k'));
    // The second copy is made right after the first, so its name must differ even when both fall
    // in the same moment.
    Store::Open(file);

    auto copies = BrokenCopies(dir.Path());
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {ReadFile(copies[0]), ReadFile(copies[1])};
    // The names are not expected to tell which copy is older, so the contents are compared in
    // sorted order.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{Garbage('a'), Garbage('k')}));
}

// Run as an ordinary user, for whom a folder without write permission really is read-only.
TEST_F(StoreTest, InAReadOnlyFolderTheFileIsLeftAsItIsAndTheStoreRunsInMemory) {
    struct ReadOnlyCase {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::optional<int> level;  // what the store reads from the file, if anything
    };
    const std::vector<ReadOnlyCase> cases = {
        {"text instead of a database", [](const fs::path& f) { WriteFile(f, Garbage('a')); }, std::nullopt},
        {"good settings file",
         [](const fs::path& f) {
             // Closing the last connection folds the log into the main file, so the bytes read
             // below hold Level 9.
             Store::Open(f);
             Store::SetInt("Level", 9);
             Store::Close();
         },
         9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        fs::path settings = folder / Store::DefaultFileName;
        c.make(settings);
        const std::string original = ReadFile(settings);
        // The file stays readable for the other user that the child may become, while nothing can
        // be created, renamed or deleted in the folder, so no copy can be set aside either.
        chmod(settings.c_str(), 0644);
        chmod(folder.Path().c_str(), 0555);

        // Run in a child because giving up root cannot be undone, and the parent needs its rights
        // to clean up. Each check returns its own number, which the parent prints on failure.
        int status = RunInChild([&] {
            // Permission bits do not stop root, so the child has to become an ordinary user. The
            // group goes first: after setuid the process may no longer change it.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
            engine::LogCapture log;
            bool onFile = Store::Open(settings);
            // Open reports false because nothing will be kept, yet a good file is still read: the
            // second case expects Level 9 below, the first finds nothing and gets -1.
            if (onFile || Store::IsOpen()) return 11;
            if (log.Count(settings.string()) != 1) return 12;
            if (Store::GetInt("Level", -1) != c.level.value_or(-1)) return 13;
            Store::SetInt("Level", 4);  // still works, for this run
            if (Store::GetInt("Level", -1) != 4) return 14;
            Store::Close();
            return 0;
        });
        // Restored before the first ASSERT, which could leave the test early with a folder that
        // cannot be emptied.
        chmod(folder.Path().c_str(), 0755);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
        // Neither the Open nor the later SetInt in the child may have touched the file.
        EXPECT_EQ(ReadFile(settings), original);
        EXPECT_TRUE(BrokenCopies(folder.Path()).empty());
    }
}

// ---- failed writes

// Makes every write of the key Refused fail inside SQLite and end the open transaction, as a full disk
// would.
void RefuseKey(const fs::path& file) {
    // The trigger is added while the store has the file open. SQLite notices a changed schema by
    // itself, so the store's next write already meets it.
    External db(file);
    db.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'Refused' "
        "BEGIN SELECT RAISE(ROLLBACK, 'disk is full'); END");
}

// The disk has room again. A file that still held the trigger would be no longer ours at the next Open.
void AllowKey(const fs::path& file) {
    External(file).Exec("DROP TRIGGER refuse");
}

TEST_F(StoreTest, FailedWriteLogsOnceAndKeepsTheValueForThisRun) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("Before", 1);
    // Added after Open, because a file with a trigger would be set aside at the start.
    RefuseKey(file);

    engine::LogCapture log;
    Store::SetInt("Refused", 2);
    EXPECT_EQ(log.Count("Refused"), 1) << log.Text();
    // The failed value stays readable until the store closes. After the reopen below it is gone,
    // while Before and After are both in the file.
    EXPECT_EQ(Store::GetInt("Refused", 0), 2);
    Store::SetInt("After", 3);
    EXPECT_EQ(log.Count("[error]"), 1);

    AllowKey(file);
    Reopen();
    EXPECT_EQ(Store::GetInt("Before", 0), 1);
    EXPECT_FALSE(Store::HasKey("Refused"));
    EXPECT_EQ(Store::GetInt("After", 0), 3);
}

TEST_F(StoreTest, WriteThatSQLiteCompletesWithoutStoringIsAFailedWrite) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("Coins", 10);
    // RAISE(IGNORE) skips the row without an error, so SQLite reports success although nothing was
    // stored. The store must not take that success as proof of a write.
    External(file).Exec(
        "CREATE TRIGGER swallow BEFORE INSERT ON settings WHEN NEW.key = 'Swallowed' "
        "BEGIN SELECT RAISE(IGNORE); END");

    engine::LogCapture log;
    Store::SetInt("Swallowed", 1);
    EXPECT_EQ(log.Count("Swallowed"), 1) << log.Text();
    EXPECT_EQ(Store::GetInt("Swallowed", 0), 1);  // this run still has it
    {
        StoreTransaction group;
        Store::SetInt("Coins", 99);
        Store::SetInt("Swallowed", 2);
        // One swallowed write fails the whole group, so Coins returns to 10 although its own write
        // of 99 went through.
        EXPECT_FALSE(group.Commit());
    }
    // One error for the single write and one for the group.
    EXPECT_EQ(log.Count("[error]"), 2) << log.Text();
    EXPECT_EQ(Store::GetInt("Coins", 0), 10);

    Store::Close();
    // The trigger has to go before the next Open, which would otherwise set the file aside and
    // start empty.
    External(file).Exec("DROP TRIGGER swallow");
    ASSERT_TRUE(Store::Open(file));
    EXPECT_EQ(Store::GetInt("Coins", 0), 10);
    EXPECT_FALSE(Store::HasKey("Swallowed"));
}

TEST_F(StoreTest, GroupWithAFailedWriteKeepsNoneOfItsChangesInFileOrMemory) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("Coins", 10);
    RefuseKey(file);

    engine::LogCapture log;
    {
        StoreTransaction group;
        Store::SetInt("Coins", 99);
        Store::SetInt("Refused", 1);
        // The refused write has already ended SQLite's transaction, so a write sent now would be
        // committed by itself. Later must reach neither the file nor memory, even though nothing
        // refuses it.
        Store::SetInt("Later", 2);
        EXPECT_FALSE(group.Commit());
    }
    // The group reports once, not once for each change that it loses.
    EXPECT_EQ(log.Count("[error]"), 1) << log.Text();
    // Memory agrees with the file at once, not only after a restart.
    EXPECT_EQ(Store::GetInt("Coins", 0), 10);
    EXPECT_FALSE(Store::HasKey("Refused"));
    EXPECT_FALSE(Store::HasKey("Later"));
    AllowKey(file);
    Reopen();
    EXPECT_EQ(Store::GetInt("Coins", 0), 10);
    EXPECT_FALSE(Store::HasKey("Later"));

    Store::SetInt("Coins", 11);  // the store goes on working after the failed group
    Reopen();
    EXPECT_EQ(Store::GetInt("Coins", 0), 11);
}

// A lost group used to reload memory from the file, dropping a value that an earlier failed write had
// left in memory only for this run.
TEST_F(StoreTest, LostGroupKeepsAValueThatOnlyMemoryHeld) {
    ASSERT_TRUE(Store::Open(file));
    RefuseKey(file);
    engine::LogCapture log;
    // Refused by the trigger, so the 2 exists only in memory and the file has no such key.
    Store::SetInt("Refused", 2);
    {
        StoreTransaction group;
        Store::SetInt("Refused", 3);
        EXPECT_FALSE(group.Commit());
    }
    // The group goes back to the state it started from, which is 2: not the 3 it tried to write,
    // and not the missing key that the file would give.
    EXPECT_EQ(Store::GetInt("Refused", 0), 2) << log.Text();
}

// ---- groups

TEST_F(StoreTest, GroupIsWrittenOnlyAtItsOutermostCommit) {
    ASSERT_TRUE(Store::Open(file));
    // A separate connection sees only committed data, so it shows when the group really reaches
    // the file.
    External db(file);
    {
        StoreTransaction outer;
        Store::SetInt("Coins", 40);
        {
            StoreTransaction inner;
            Store::SetInt("Prop_ShuffleCount", 3);
            // The inner Commit returns true but writes nothing yet; it only agrees to the outer
            // group's end. The count of 0 below proves it.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(Store::GetInt("Prop_ShuffleCount", 0), 3);  // the group reads its own changes
        EXPECT_EQ(db.Text("SELECT count(*) FROM settings"), "0");
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(db.Text("SELECT count(*) FROM settings"), "2");
    Reopen();
    EXPECT_EQ(Store::GetInt("Coins", 0), 40);
    EXPECT_EQ(Store::GetInt("Prop_ShuffleCount", 0), 3);
}

TEST_F(StoreTest, AbandonedGroupLeavesNothingInFileOrMemory) {
    struct AbandonCase {
        const char* name;
        std::function<void()> run;  // changes Coins and NewKey inside a group that is not kept
    };
    // Coins changes twice, and its type with it, so undoing has to return to the integer 10 from
    // before the group and not to the step in between. NewKey did not exist and has to vanish
    // again.
    auto changes = [] {
        Store::SetInt("Coins", 99);
        Store::SetString("Coins", "replaced by a string");
        Store::SetFloat("NewKey", 1.f);
    };
    const std::vector<AbandonCase> cases = {
        {"left without Commit",
         [&] {
             StoreTransaction group;
             changes();
         }},
        {"left by an exception",
         [&] {
             try {
                 StoreTransaction group;
                 changes();
                 // Unwinding destroys the group without a Commit, which counts as abandoning it.
                 throw std::runtime_error("interrupted");
             } catch (const std::runtime_error&) {
             }
         }},
        {"inner group abandoned, outer committed",
         [&] {
             StoreTransaction outer;
             Store::SetInt("Coins", 50);
             {
                 StoreTransaction inner;
                 changes();
             }
             // An abandoned inner group spoils the outer one. Its Commit fails and Coins goes back
             // to 10, not to the 50 set before the inner group began.
             EXPECT_FALSE(outer.Commit());
         }},
    };
    engine::LogCapture log;  // each abandonment warns; that is not what is tested here
    // Without a file there is no SQLite rollback to lean on, so the undo in memory is tested alone
    // as well.
    for (bool onFile : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (onFile ? ", on file" : ", in memory"));
            Store::Close();
            if (onFile) {
                TempDir folder;
                ASSERT_TRUE(Store::Open(folder / Store::DefaultFileName));
                Store::SetInt("Coins", 10);
                c.run();
                EXPECT_EQ(Store::GetInt("Coins", 0), 10);
                EXPECT_FALSE(Store::HasKey("NewKey"));
                Store::Close();
                ASSERT_TRUE(Store::Open(folder / Store::DefaultFileName));
                EXPECT_EQ(Store::GetInt("Coins", 0), 10);
                EXPECT_FALSE(Store::HasKey("NewKey"));
                // Closed while folder still exists; the folder is deleted at the end of this
                // block.
                Store::Close();
            } else {
                // Close at the top of the loop emptied the memory store, so each case starts with
                // this one key.
                Store::SetInt("Coins", 10);
                c.run();
                EXPECT_EQ(Store::GetInt("Coins", 0), 10);
                EXPECT_FALSE(Store::HasKey("NewKey"));
            }
        }
    }
}

TEST_F(StoreTest, GroupOutlivingCloseDoesNothingToTheNextStore) {
    engine::LogCapture log;
    ASSERT_TRUE(Store::Open(file));
    // Held by pointer so that the groups can end after Close, at points the test picks.
    auto outer = std::make_unique<StoreTransaction>();
    auto inner = std::make_unique<StoreTransaction>();
    Store::SetInt("Coins", 1);
    Store::Close();

    // This goes into the new store in memory while both old groups are still alive. Neither
    // abandoning the inner one nor committing the outer one may undo it.
    Store::SetInt("Level", 2);
    inner.reset();
    EXPECT_FALSE(outer->Commit());
    outer.reset();
    EXPECT_EQ(Store::GetInt("Level", 0), 2);

    ASSERT_TRUE(Store::Open(file));
    // Close dropped the open group instead of committing it, so Coins never reached the file.
    EXPECT_FALSE(Store::HasKey("Coins"));
    {
        StoreTransaction group;  // groups work as before
        Store::SetInt("Level", 3);
        EXPECT_TRUE(group.Commit());
    }
    Reopen();
    EXPECT_EQ(Store::GetInt("Level", 0), 3);
}

// ---- a killed process

TEST_F(StoreTest, KilledProcessKeepsEveryCompletedSetAndNoUnfinishedGroup) {
    int status = RunInChild([&] {
        // The child opens its own connection after the fork; the parent's store was closed in
        // SetUp.
        Store::Open(file);
        Store::SetInt("Level", 7);
        Store::SetString("SpecialRewardStartTime", "2024-05-01 10:00:00");
        {
            StoreTransaction group;
            Store::SetInt("GamePoint", 120);
            Store::SetInt("Prop_RetractCount", 2);
            group.Commit();
        }
        StoreTransaction unfinished;
        Store::SetInt("GamePoint", 0);
        Store::SetInt("Unfinished", 1);
        // SIGKILL cannot be caught: no destructor runs and the store is not closed. Only what was
        // already written to the file by then is left, which is what the parent reads.
        raise(SIGKILL);
        return 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    engine::LogCapture log;
    ASSERT_TRUE(Store::Open(file));
    // Recovering after the kill is ordinary work for SQLite's log, so the start reports nothing
    // and sets no copy aside.
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(Store::GetInt("Level", 1), 7);
    EXPECT_EQ(Store::GetString("SpecialRewardStartTime", ""), "2024-05-01 10:00:00");
    // 120 comes from the committed group; the 0 of the unfinished one must not show.
    EXPECT_EQ(Store::GetInt("GamePoint", 0), 120);
    EXPECT_EQ(Store::GetInt("Prop_RetractCount", 0), 2);
    EXPECT_FALSE(Store::HasKey("Unfinished"));
}

// ---- data folder

class ScopedEnv {
public:
    // A null value removes the variable, which is not the same as setting it to empty. The old
    // value is copied because a later setenv may invalidate getenv's pointer. Only the pointer to
    // name is kept, so it has to outlive the guard.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolderTest, ResolveFollowsOverrideThenXdgThenHome) {
    struct ResolveCase {
        const char* name;
        std::optional<fs::path> override;
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // Each row removes one source or makes it unusable, so the next in line has to answer. Only an
    // absolute XDG path counts: "rel/xdg" and "" both lead on to the home folder.
    const std::vector<ResolveCase> cases = {
        {"override wins", fs::path("/srv/play"), "/xdg", "/home/p", "/srv/play"},
        {"empty override is no override", fs::path(), "/xdg", "/home/p", "/xdg/glassworks"},
        {"xdg data home", std::nullopt, "/xdg", "/home/p", "/xdg/glassworks"},
        {"relative xdg is ignored", std::nullopt, "rel/xdg", "/home/p", "/home/p/.local/share/glassworks"},
        {"empty xdg is ignored", std::nullopt, "", "/home/p", "/home/p/.local/share/glassworks"},
        {"no xdg", std::nullopt, nullptr, "/home/p", "/home/p/.local/share/glassworks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::DataFolder::Resolve(c.override), c.expected);
    }

    // With both variables gone Resolve still has to return some folder, and says in one line that
    // HOME is missing.
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    engine::LogCapture log;
    EXPECT_FALSE(engine::DataFolder::Resolve().empty());
    EXPECT_EQ(log.Count("HOME"), 1);
    // A relative override is pinned to where the game started.
    EXPECT_EQ(engine::DataFolder::Resolve(fs::path("saves")), fs::current_path() / "saves");
}

TEST(DataFolderTest, SetCreatesTheFolderOrRunsWithNoneAndLeavesNoTemporaryFolderBehind) {
    TempDir dir;
    fs::path nested = dir / "a/b/glassworks";
    EXPECT_EQ(engine::DataFolder::Set(nested), nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(engine::DataFolder::Get(), nested);

    TempDir tmp;
    // Temporary folders would now be made in tmp, which starts empty, so any left behind can be
    // seen. The guard is declared after tmp and so restores the variable before that folder is
    // removed.
    ScopedEnv tmpdir("TMPDIR", tmp.Path().c_str());
    WriteFile(dir / "plainfile", "x");
    // A folder below a plain file cannot be created by anyone, not even root, so the failure does
    // not depend on who runs the test.
    fs::path impossible = dir / "plainfile/glassworks";
    engine::LogCapture log;
    for (int start = 0; start < 2; ++start) {
        // The empty path means that there is no data folder. Get must return it too, and not the
        // nested folder that the successful Set left before.
        EXPECT_EQ(engine::DataFolder::Set(impossible), fs::path());
        EXPECT_EQ(engine::DataFolder::Get(), fs::path());
    }
    EXPECT_EQ(log.Count(impossible.string() + " cannot be created"), 2) << "one line each start";
    EXPECT_TRUE(fs::is_empty(tmp.Path())) << "a start that cannot keep anything leaves nothing behind";
}

}  // namespace
