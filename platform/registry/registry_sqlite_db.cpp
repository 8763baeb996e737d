#include "platform/registry/registry_sqlite_db.h"

#include "platform/storage/storage_paths.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform::detail {

namespace {

namespace fs = std::filesystem;

// Readers in WAL mode do not wait for a writer; this bounds how long a write waits for another
// writer (and a reader for the rare moment another process recovers the log).
constexpr int kBusyTimeoutMs = 2000;
// Databases kept open although no key handle holds them; tests move between many.
constexpr std::size_t kKeptOpen = 4;

// The tables, and the indexes that keep enumeration linear. Key ids are never used twice
// ("reg_key_sequence" remembers the highest one), so a handle on a deleted key never finds a
// newer key that took its id.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS reg_values(id INTEGER PRIMARY KEY, key INTEGER NOT NULL,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    " UNIQUE(key, folded));"
    "CREATE TABLE IF NOT EXISTS reg_key_sequence(last INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS reg_keys_by_parent ON reg_keys(parent);"
    "CREATE INDEX IF NOT EXISTS reg_values_by_key ON reg_values(key);";

// Makes the tables in a transaction of their own.
int MakeTables(sqlite3* db) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

fs::path HivePath(RegHive hive) {
    if (hive == RegHive::LocalMachine)
        return storage_paths::MachineRegistryFile();
    return storage_paths::UserRegistryFile();
}

// Every database this process has used: the last few kept open, the others while a handle
// holds them (for fork()).
struct Databases {
    std::mutex mutex;
    std::vector<std::shared_ptr<Database>> kept;  // most recently used first
    std::vector<std::weak_ptr<Database>> all;

    Databases();
};

Databases& TheDatabases() {
    static Databases databases;
    return databases;
}

// A child made by fork() must neither use nor close its parent's connections (SQLite's locks
// belong to the parent), and a lock another thread held at the fork would never be released.
void PrepareFork() {
    TheDatabases().mutex.lock();
}
void ParentAfterFork() {
    TheDatabases().mutex.unlock();
}
void ChildAfterFork() {
    Databases& databases = TheDatabases();
    databases.mutex.unlock();
    for (auto& weak : databases.all) {
        if (auto database = weak.lock())
            database->ForgetAfterFork();
    }
}

Databases::Databases() {
    pthread_atfork(PrepareFork, ParentAfterFork, ChildAfterFork);
}

void Keep(Databases& databases, const std::shared_ptr<Database>& database) {
    auto& kept = databases.kept;
    auto at = std::find(kept.begin(), kept.end(), database);
    if (at == kept.end()) {
        kept.insert(kept.begin(), database);
        if (kept.size() > kKeptOpen)
            kept.pop_back();
    } else {
        std::rotate(kept.begin(), at, at + 1);
    }
}

DWORD OpenSqlite(const std::string& path, int flags, std::unique_ptr<Connection>& out) {
    auto connection = std::make_unique<Connection>();
    const int rc = sqlite3_open_v2(path.c_str(), &connection->db, flags, nullptr);
    if (rc != SQLITE_OK)
        return MapError(rc, (flags & SQLITE_OPEN_READWRITE) != 0);
    sqlite3_extended_result_codes(connection->db, 1);
    sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
    // A connection closed without CloseRegistry leaves the log to be folded in by a later write;
    // a commit is durable in the log either way. Programs call CloseRegistry as they end.
    sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(connection->db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    out = std::move(connection);
    return ERROR_SUCCESS;
}

std::atomic<std::uint64_t> g_steps{0};

// (Plain pointers: a library with its own copy of this layer must leave no thread-local
// destructor behind when it is unloaded.)
thread_local Database* t_transactions[2] = {nullptr, nullptr};

std::atomic<SetAsideSink> g_setAsideSink{nullptr};

}  // namespace

Database*& CurrentTransaction(RegHive hive) {
    return t_transactions[hive == RegHive::LocalMachine ? 1 : 0];
}

std::uint64_t Tests_StatementSteps() {
    return g_steps;
}

void CountSteps(sqlite3_stmt* stmt) {
    g_steps.fetch_add(static_cast<std::uint64_t>(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1)),
                      std::memory_order_relaxed);
}

DWORD MapError(int rc, bool writing) {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return ERROR_BADDB;
        case SQLITE_NOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return ERROR_ACCESS_DENIED;
        case SQLITE_CANTOPEN:
            return ERROR_CANTOPEN;
        case SQLITE_FULL:
            return ERROR_DISK_FULL;
        default:
            return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

Database::~Database() {
    delete state_;
}

void Database::ForgetAfterFork() {
    // The parent's state is left as it is: freeing it would close the parent's file handles.
    static_cast<void>(state_->connection.release());
    state_ = new State;
}

Connection* Database::Open(DWORD& error) {
    if (state_->connection)
        return state_->connection.get();
    std::unique_ptr<Connection> connection;
    error = OpenSqlite(path, SQLITE_OPEN_READWRITE, connection);
    if (error != ERROR_SUCCESS)
        error = OpenSqlite(path, SQLITE_OPEN_READONLY, connection);
    if (error != ERROR_SUCCESS) {
        if (!StillThere(*this))
            fate = Fate::Replaced;
        return nullptr;
    }
    // Opened by name: it must still be the file whose key ids the handles hold.
    if (!StillThere(*this)) {
        fate = Fate::Replaced;
        error = ERROR_KEY_DELETED;
        return nullptr;
    }
    state_->connection = std::move(connection);
    return state_->connection.get();
}

void Database::Close() {
    state_->connection.reset();
}

void Database::Checkpoint() {
    if (const auto& connection = state_->connection) {
        sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        // Closed now, the last connection folds in what is left and removes the log.
        sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
}

bool StillThere(const Database& database) {
    struct stat info {};
    return stat(database.path.c_str(), &info) == 0 && info.st_dev == database.device &&
           info.st_ino == database.inode;
}

DWORD FindDatabase(RegHive hive, Access access, std::shared_ptr<Database>& out) {
    const std::string path = HivePath(hive).string();
    Databases& databases = TheDatabases();
    std::unique_lock lock(databases.mutex);
    struct stat info {};
    bool exists = stat(path.c_str(), &info) == 0;
    databases.all.erase(std::remove_if(databases.all.begin(), databases.all.end(),
                                       [](const auto& weak) { return weak.expired(); }),
                        databases.all.end());
    for (auto& weak : databases.all) {
        auto database = weak.lock();
        if (!database || database->path != path || database->fate != Database::Fate::Live)
            continue;
        if (exists && database->device == info.st_dev && database->inode == info.st_ino) {
            Keep(databases, database);
            out = std::move(database);
            return ERROR_SUCCESS;
        }
        database->fate = Database::Fate::Replaced;  // removed or replaced since
    }

    std::unique_ptr<Connection> created;
    if (!exists) {
        if (access != Access::Create)
            return ERROR_FILE_NOT_FOUND;
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (ec)
            return ec == std::errc::permission_denied ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
        if (DWORD error = OpenSqlite(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, created))
            return error;
        // A new file holds nothing yet: it is given its log and tables without waiting for the
        // disk. Lost in a crash, it is an empty file (which is an empty registry) or a damaged
        // one (kept aside and started afresh); the values written later are kept as safely as ever.
        sqlite3_exec(created->db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        // Readers of a file in WAL mode never wait for its writers.
        sqlite3_exec(created->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        created->schemaReady = MakeTables(created->db) == SQLITE_OK;
        sqlite3_exec(created->db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        exists = stat(path.c_str(), &info) == 0;
        if (!exists)
            return ERROR_CANTOPEN;
    }
    auto database = std::make_shared<Database>(hive, path, info.st_dev, info.st_ino);
    // No other thread can reach it yet: taking its lock under the list's would only put the two
    // locks in the order a transaction's nested look-up takes them the other way round.
    if (created)
        database->Adopt(std::move(created));
    databases.all.push_back(database);
    Keep(databases, database);
    out = std::move(database);
    return ERROR_SUCCESS;
}

void Database::Adopt(std::unique_ptr<Connection> connection) {
    state_->connection = std::move(connection);
}

void SetAside(Database& database) {
    database.Close();
    if (StillThere(database)) {  // another process may have done it already
        const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
        const std::string aside = database.path + ".corrupt-" + std::to_string(stamp);
        std::error_code ec;
        fs::rename(database.path, aside, ec);
        const bool moved = !ec;
        for (const char* suffix : {"-wal", "-shm"})
            fs::rename(database.path + suffix, aside + suffix, ec);
        if (SetAsideSink sink = g_setAsideSink.load(); sink && moved)
            sink(database.hive, fs::path(database.path), fs::path(aside));
    }
    database.fate = Database::Fate::SetAside;
}

DWORD PrepareForWriting(Database& database, Connection& connection) {
    if (connection.schemaReady)
        return ERROR_SUCCESS;
    int rc = SQLITE_OK;
    if (sqlite3_get_autocommit(connection.db)) {
        rc = sqlite3_exec(connection.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (IsDamage(rc))
            return database.Fail(rc, true);
        rc = MakeTables(connection.db);
    } else {
        // Inside a transaction of the caller's: the tables join it.
        rc = sqlite3_exec(connection.db, kSchema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        return database.Fail(rc, true);
    connection.schemaReady = true;
    return ERROR_SUCCESS;
}

}  // namespace platform::detail

namespace platform {

void SetRegistrySetAsideSink(SetAsideSink sink) {
    detail::g_setAsideSink.store(sink);
}

std::filesystem::path RegistryFile(RegHive hive) {
    return detail::HivePath(hive);
}

void CloseRegistry(RegHive hive) {
    std::vector<std::shared_ptr<detail::Database>> databases;
    {
        detail::Databases& all = detail::TheDatabases();
        std::lock_guard lock(all.mutex);
        for (auto& weak : all.all) {
            if (auto database = weak.lock(); database && database->hive == hive)
                databases.push_back(std::move(database));
        }
    }
    for (const auto& database : databases) {
        std::lock_guard lock(database->Mutex());
        if (database->InTransaction())
            continue;
        database->Checkpoint();
        database->Close();
    }
}

bool RemoveRegistryWhenEmpty(RegHive hive) {
    CloseRegistry(hive);
    std::shared_ptr<detail::Database> db;
    if (detail::FindDatabase(hive, detail::Access::Read, db) != ERROR_SUCCESS)
        return false;
    std::lock_guard lock(db->Mutex());
    DWORD error = ERROR_SUCCESS;
    detail::Connection* c = db->InTransaction() || db->damaged ? nullptr : db->Open(error);
    if (c == nullptr)
        return false;
    const auto noValues = [&] {
        sqlite3_stmt* stmt = nullptr;
        const bool none = sqlite3_prepare_v2(c->db, "SELECT EXISTS(SELECT 1 FROM reg_values)", -1, &stmt,
                                             nullptr) == SQLITE_OK &&
                          sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 0;
        sqlite3_finalize(stmt);
        return none;
    };
    // Leaving the log's mode succeeds only with no other connection open anywhere; the write lock
    // then keeps any other process from adding a value until the file is gone.
    bool empty = noValues();
    if (empty) {
        sqlite3_stmt* stmt = nullptr;
        empty = sqlite3_prepare_v2(c->db, "PRAGMA journal_mode=DELETE", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr &&
                std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "delete";
        sqlite3_finalize(stmt);
    }
    empty =
        empty && sqlite3_exec(c->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK && noValues();
    const bool removed = empty && detail::StillThere(*db) && unlink(db->path.c_str()) == 0;
    if (removed) {
        db->fate = detail::Database::Fate::Replaced;
    } else {
        sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
        // A file that stays leaves no log behind, and goes back to its log's mode with its next
        // write.
        db->Checkpoint();
    }
    db->Close();
    return removed;
}

}  // namespace platform
