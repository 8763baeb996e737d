#pragma once
// The SQLite side of the registry: one connection per hive database and process, kept for the
// life of the process, cached statements with bound parameters, and transactions. Private to
// registry_sqlite*.cpp.

#include "platform/registry/registry.h"

#include <sqlite3.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::detail {

// How often a call looks for its database again when the file was replaced meanwhile.
constexpr int kAttempts = 3;

// The Win32 error for an SQLite result code.
DWORD MapError(int rc, bool writing);
inline bool IsDamage(int rc) {
    return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB;
}

// One open database with its prepared statements; used under its database's lock only.
struct Connection {
    sqlite3* db = nullptr;
    std::vector<std::pair<const char*, sqlite3_stmt*>> statements;
    bool schemaReady = false;  // this connection has made sure the tables and indexes exist

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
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

// One hive database file as this process uses it. Key handles hold it, so a key id found once
// stays meaningful for as long as the file does.
class Database : public std::enable_shared_from_this<Database> {
public:
    enum class Fate { Live, Replaced, SetAside };

    Database(RegHive hive, std::string path, dev_t device, ino_t inode)
        : hive(hive), path(std::move(path)), device(device), inode(inode) {}
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    const RegHive hive;
    const std::string path;
    const dev_t device;
    const ino_t inode;

    // Set once any statement answered that the file is damaged: every read then answers
    // ERROR_BADDB and the next write keeps the file aside and starts a fresh one.
    std::atomic<bool> damaged{false};
    // What became of the file: a handle on a database that is no longer live finds its key again.
    std::atomic<Fate> fate{Fate::Live};

    // The lock every use of the connection holds; a transaction holds it from begin to end.
    std::recursive_mutex& Mutex() { return state_->mutex; }
    // The connection, opened on first use; with the lock held. Null with `error` set on failure.
    Connection* Open(DWORD& error);
    // Closes the connection; with the lock held.
    void Close();
    // Folds the log into the file and lets the connection's close remove it; with the lock held.
    void Checkpoint();
    // Takes over a connection opened while the file was made; before the database is shared.
    void Adopt(std::unique_ptr<Connection> connection);
    // Whether a transaction of this thread is open; with the lock held.
    bool InTransaction() const { return state_->depth > 0; }
    int& TransactionDepth() { return state_->depth; }
    // Changes when a transaction of this process begins or a key is deleted: a key found in
    // the same open transaction with the same serial still exists. With the lock held.
    std::uint64_t Serial() const { return state_->serial; }
    void NextSerial() { ++state_->serial; }
    // Marks the file damaged when `rc` says so; answers the Win32 error for `rc`.
    DWORD Fail(int rc, bool writing) {
        if (IsDamage(rc))
            damaged = true;
        return MapError(rc, writing);
    }

    // After fork(), in the child: a fresh lock and no connection (the parent's are left alone,
    // never closed or used).
    void ForgetAfterFork();

private:
    struct State {
        std::recursive_mutex mutex;
        std::unique_ptr<Connection> connection;
        int depth = 0;
        std::uint64_t serial = 1;
    };
    State* state_ = new State;
};

// The database of the outermost transaction this thread has open on the hive, or null: keys
// opened inside it need not look for their database. Set by the transaction, which holds it.
Database*& CurrentTransaction(RegHive hive);

enum class Access {
    Read,    // a missing database answers ERROR_FILE_NOT_FOUND
    Create,  // the database and its folder are made when missing
};

// The live database of the hive as the environment names it now. A file that is gone or was
// replaced since it was last used gives a new Database; the old one is marked Replaced.
DWORD FindDatabase(RegHive hive, Access access, std::shared_ptr<Database>& out);
// Keeps a damaged file aside as "registry.db.corrupt-<time>" (with its -wal and -shm), so the
// next FindDatabase starts a fresh one. With the database's lock held.
void SetAside(Database& database);
// Whether the file at the database's path is still the one it opened.
bool StillThere(const Database& database);
// Makes sure the tables and indexes exist and the file is in WAL mode; before the first write
// of a connection, outside any transaction.
DWORD PrepareForWriting(Database& database, Connection& connection);

// How many virtual-machine steps the registry's statements have taken in this process; lets
// tests see how the work of a call grows.
std::uint64_t Tests_StatementSteps();
void CountSteps(sqlite3_stmt* stmt);

// A cached statement, reset for the next use when this goes.
class Statement {
public:
    Statement(Connection& connection, const char* sql) : stmt_(connection.Prepare(sql, rc_)) {}
    ~Statement() {
        if (stmt_) {
            CountSteps(stmt_);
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
            // A null pointer would bind NULL, not an empty value.
            rc_ = sqlite3_bind_blob64(stmt_, index, bytes.data() ? bytes.data() : "", bytes.size(),
                                      SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error. A database whose tables nobody has made yet holds
    // nothing: that is SQLITE_DONE.
    int Step() {
        if (!stmt_)
            return rc_ == SQLITE_ERROR ? SQLITE_DONE : rc_;
        return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_;
    }

    std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column))
                    : std::string();
    }
    std::string_view Blob(int column) {
        const void* blob = sqlite3_column_blob(stmt_, column);
        return blob ? std::string_view(static_cast<const char*>(blob), sqlite3_column_bytes(stmt_, column))
                    : std::string_view();
    }

private:
    int rc_ = SQLITE_OK;
    sqlite3_stmt* stmt_;
};

}  // namespace platform::detail
