/*
 * Finds, opens and caches the SQLite database behind each registry hive. Connect works out the
 * hive's path, looks for it in the calling thread's cache and trusts a hit only while the file on
 * disk still has the device and inode recorded at opening. Otherwise it opens the file, sets up
 * journalling and tables, and puts the new connection at the front of the cache. The cache owns
 * the connections and callers get a borrowed pointer, which a later Connect on the same thread can
 * invalidate by eviction or replacement.
 */
#include "platform/registry_sqlite_db.h"

#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

namespace platform::detail {

namespace {

namespace fs = std::filesystem;

// A lock held by another connection for longer than this surfaces as a busy error, which MapError
// turns into ERROR_CANTWRITE or ERROR_CANTREAD.
constexpr int kBusyTimeoutMs = 30000;
// Connections kept open per thread; tests move between many databases.
constexpr std::size_t kCachedConnections = 4;

// Run on every writable open, so each CREATE must be harmless when the table exists. Uniqueness
// rests on the folded name: two spellings with the same folded form cannot both exist under one
// parent or key.
constexpr const char* kSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS reg_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS reg_values(id INTEGER PRIMARY KEY, key INTEGER NOT NULL,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    " UNIQUE(key, folded));"
    "COMMIT;";

fs::path HivePath(RegHive hive) {
    if (hive == RegHive::LocalMachine)
        return folders::MachineFolder() / "registry.db";
    return folders::Get(folders::SpecialFolder::AppData) / "Velbrook" / "registry.db";
}

// Per-thread connections, most recently used first. A child made by fork() must not use or
// close its parent's connections, so it forgets them.
class ConnectionCache {
public:
    // The body runs before list_ is destroyed, so in a forked child the list is already empty and
    // no inherited connection gets closed.
    ~ConnectionCache() {
        if (owner_ != getpid())
            Forget();
    }

    std::vector<std::unique_ptr<Connection>>& List() {
        if (owner_ != getpid()) {
            Forget();
            owner_ = getpid();
        }
        return list_;
    }

private:
    // Releasing leaks the connections on purpose: deleting them would run sqlite3_close_v2 on
    // handles that belong to the parent process.
    void Forget() {
        for (auto& connection : list_)
            static_cast<void>(connection.release());
        list_.clear();
    }

    pid_t owner_ = getpid();
    std::vector<std::unique_ptr<Connection>> list_;
};

thread_local ConnectionCache t_connections;

// Sets `out` only on success; on any failure the local owner closes the handle before returning.
DWORD OpenConnection(const fs::path& path, Access access, std::unique_ptr<Connection>& out) {
    auto connection = std::make_unique<Connection>();
    connection->path = path;
    int flags = SQLITE_OPEN_READWRITE | (access == Access::Create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &connection->db, flags, nullptr);
    if (rc != SQLITE_OK && access == Access::Read) {
        // SQLite can hand back a handle even when opening fails, so it is closed before the
        // pointer is reused.
        sqlite3_close_v2(connection->db);
        connection->db = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &connection->db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK)
        return MapError(rc, access != Access::Read);
    sqlite3_extended_result_codes(connection->db, 1);
    sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
    // Another process may be switching the same new file to WAL right now; only a file that is
    // not a database at all is an error here.
    rc = sqlite3_exec(connection->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT)
        return ERROR_BADDB;
    // In WAL mode this level may lose the latest commits on a power cut but keeps the database
    // consistent.
    sqlite3_exec(connection->db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (!sqlite3_db_readonly(connection->db, "main")) {
        rc = sqlite3_exec(connection->db, kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // Execution stops at the first failing statement, so COMMIT was not reached and the
            // transaction may still be open.
            sqlite3_exec(connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
            return MapError(rc, true);
        }
    }
    // Records which file was opened, so that Connect can notice when another one has taken its
    // path.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return ERROR_FILE_NOT_FOUND;
    connection->device = info.st_dev;
    connection->inode = info.st_ino;
    out = std::move(connection);
    return ERROR_SUCCESS;
}

// A file that is not a database is kept aside under another name and a fresh one started, so
// the registry keeps working and the broken file can still be looked at.
void SetAside(const fs::path& path) {
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    const std::string aside = path.string() + ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    fs::rename(path, aside, ec);
    // The side files follow the database, for example to "registry.db.corrupt-123-wal", so the
    // fresh database does not start beside the old one's log.
    for (const char* suffix : {"-wal", "-shm"})
        fs::rename(path.string() + suffix, aside + suffix, ec);
}

}  // namespace

DWORD MapError(int rc, bool writing) {
    // The low byte holds the primary code: SQLITE_READONLY_DBMOVED is 1032, and 1032 & 0xFF is 8,
    // SQLITE_READONLY.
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
        default:
            return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

DWORD Connect(RegHive hive, Access access, Connection*& out) {
    const fs::path path = HivePath(hive);
    auto& list = t_connections.List();
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    auto cached = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c->path == path; });
    if (cached != list.end()) {
        if (exists && (*cached)->device == info.st_dev && (*cached)->inode == info.st_ino) {
            // Moves the hit to the front and keeps the order of the rest: with A, B, C, D cached,
            // a hit on C gives C, A, B, D.
            std::rotate(list.begin(), cached, cached + 1);
            out = list.front().get();
            return ERROR_SUCCESS;
        }
        list.erase(cached);  // the file was removed or replaced since
    }
    if (!exists) {
        if (access != Access::Create)
            return ERROR_FILE_NOT_FOUND;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            return ec == std::errc::permission_denied ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
    }
    std::unique_ptr<Connection> connection;
    DWORD error = OpenConnection(path, access, connection);
    // Only a caller that may create a database gets a broken one replaced; Read and Modify report
    // ERROR_BADDB and leave the file alone. There is one retry, and its result is final.
    if (error == ERROR_BADDB && access == Access::Create) {
        connection.reset();
        SetAside(path);
        error = OpenConnection(path, access, connection);
    }
    if (error != ERROR_SUCCESS)
        return error;
    list.insert(list.begin(), std::move(connection));
    // The new entry went in at the front, so the one dropped here is the least recently used, and
    // its destructor closes it.
    if (list.size() > kCachedConnections)
        list.pop_back();
    out = list.front().get();
    return ERROR_SUCCESS;
}

}  // namespace platform::detail
