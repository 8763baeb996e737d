#pragma once
// The SQLite side of the registry: per-thread connections to the hive databases, cached
// statements with bound parameters, and transactions. Private to registry_sqlite*.cpp.

#include "platform/registry.h"

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::detail {

// The Win32 error for an SQLite result code.
DWORD MapError(int rc, bool writing);

// One open database with its prepared statements; used by one thread only.
struct Connection {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    sqlite3* db = nullptr;
    std::vector<std::pair<const char*, sqlite3_stmt*>> statements;

    ~Connection() {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
        sqlite3_close_v2(db);
    }

    sqlite3_stmt* Prepare(const char* sql, int& rc) {
        for (auto& [text, stmt] : statements) {
            if (text == sql) {
                rc = SQLITE_OK;
                return stmt;
            }
        }
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK)
            return nullptr;
        statements.emplace_back(sql, stmt);
        return stmt;
    }
};

enum class Access {
    Read,    // a missing database is ERROR_FILE_NOT_FOUND
    Modify,  // the same, but the connection must be able to write
    Create,  // the database and its folder are made when missing
};

// The connection of this thread to the hive's database, found from the environment now.
DWORD Connect(RegHive hive, Access access, Connection*& out);

// A cached statement, reset for the next use when this goes.
class Statement {
public:
    Statement(Connection& connection, const char* sql) : stmt_(connection.Prepare(sql, rc_)) {}
    ~Statement() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        if (stmt_ && rc_ == SQLITE_OK)
            rc_ = sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
        if (stmt_ && rc_ == SQLITE_OK)
            rc_ = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return *this;
    }
    Statement& BindBlob(int index, std::string_view bytes) {
        if (stmt_ && rc_ == SQLITE_OK)
            rc_ = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return stmt_ && rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }

    std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column))
                    : std::string();
    }
    std::string Blob(int column) {
        const void* blob = sqlite3_column_blob(stmt_, column);
        return blob ? std::string(static_cast<const char*>(blob), sqlite3_column_bytes(stmt_, column))
                    : std::string();
    }

private:
    int rc_ = SQLITE_OK;
    sqlite3_stmt* stmt_;
};

// BEGIN IMMEDIATE for writes takes the write lock up front (waiting on the busy time-out), so a
// transaction never has to upgrade a read lock, which in WAL mode fails at once.
class Transaction {
public:
    Transaction(Connection& connection, bool write) : db_(connection.db), write_(write) {
        rc_ = sqlite3_exec(db_, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
        open_ = rc_ == SQLITE_OK;
    }
    ~Transaction() {
        if (open_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    DWORD Begun() const { return open_ ? ERROR_SUCCESS : MapError(rc_, write_); }
    DWORD Commit() {
        rc_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        open_ = rc_ != SQLITE_OK;
        return open_ ? MapError(rc_, write_) : ERROR_SUCCESS;
    }

private:
    sqlite3* db_;
    bool write_;
    bool open_ = false;
    int rc_ = SQLITE_OK;
};

}  // namespace platform::detail
