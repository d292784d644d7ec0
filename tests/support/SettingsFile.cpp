/*
 * Damages a settings database by editing its raw bytes, then has SQLite confirm the kind of
 * damage. SQL queries supply the page size and the table's root page, which together locate the
 * bytes to change. Each query opens and closes its own connection, so none is open during the
 * edit.
 */
#include "tests/support/SettingsFile.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace testsupport {
namespace {

// Returns the first column of the first row as text, or "<error>" when opening, preparing or
// stepping fails or no row comes back.
std::string Query(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "<error>";
    // A read-only connection to a file in write-ahead-log mode would leave its -wal and -shm behind.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

void DamageKeyRow(const std::filesystem::path& file, const std::string& key) {
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal")) << "checkpoint the file first";
    const long pageSize = std::stol(Query(file, "PRAGMA page_size"));
    const long root = std::stol(Query(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'settings'"));
    std::string bytes = ReadFile(file);
    // Pages count from 1, so with 4096-byte pages root page 3 begins at byte 8192.
    const std::size_t begin = static_cast<std::size_t>((root - 1) * pageSize);
    const std::size_t at = bytes.find(key, begin);
    ASSERT_TRUE(at != std::string::npos && at + key.size() <= begin + pageSize)
        << "the table's page holds no row for " << key;
    // Flipping the lowest bit turns a final 'e' (0x65) into 'd' (0x64).
    bytes[at + key.size() - 1] ^= 0x01;  // same length, so the record stays well formed
    WriteFile(file, bytes);
    EXPECT_EQ(Query(file, "PRAGMA quick_check"), "ok");
    EXPECT_NE(Query(file, "PRAGMA integrity_check"), "ok");
}

}  // namespace testsupport
