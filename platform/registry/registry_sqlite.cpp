// The registry kept in one SQLite database per hive. Every write outside a transaction of the
// caller's runs in its own IMMEDIATE transaction and the database is in WAL mode, so the
// program, the printer set-up library and the installer may write at once without losing each
// other's values, and readers never wait for them.
#include "platform/registry/registry.h"

#include "platform/registry/registry_names.h"
#include "platform/registry/registry_sqlite_db.h"

#include <cstring>
#include <limits>

namespace platform {

namespace detail {

namespace {

// The original's limits, in bytes of UTF-8 (255 and 16383 characters there).
constexpr std::size_t kMaxKeyNameBytes = 255 * 4;
constexpr std::size_t kMaxValueNameBytes = 16383;
constexpr std::size_t kMaxDepth = 512;
// Far above anything the suite stores (a DEVMODE is a few kilobytes), low enough to refuse nonsense.
constexpr std::size_t kMaxValueBytes = std::size_t{16} << 20;

// The root has no row of its own: it is id 0, and the top keys have 0 as their parent. Lookups go
// by the folded name, while `name` keeps the spelling the key was made with.
constexpr const char* kFindKey = "SELECT id FROM reg_keys WHERE parent = ?1 AND folded = ?2";
constexpr const char* kKeyExists = "SELECT 1 FROM reg_keys WHERE id = ?1";
// Ids are not used twice, even after a delete. With keys 1 to 7 and 7 deleted, reg_key_sequence
// still holds 7, so the next key gets 8. A RegKey that still holds 7 then finds its key gone
// instead of reaching a stranger's.
constexpr const char* kAddKey =
    "INSERT INTO reg_keys(id, parent, name, folded) VALUES(1 + max(coalesce((SELECT max(id) FROM reg_keys), "
    "0),"
    " coalesce((SELECT max(last) FROM reg_key_sequence), 0)), ?1, ?2, ?3)";
// Run before kSetKeySequence in the same transaction, so the table holds a single row: the last id
// given out.
constexpr const char* kClearKeySequence = "DELETE FROM reg_key_sequence";
constexpr const char* kSetKeySequence = "INSERT INTO reg_key_sequence(last) VALUES(?1)";
constexpr const char* kHasSubKey = "SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1";
constexpr const char* kDeleteKey = "DELETE FROM reg_keys WHERE id = ?1";
constexpr const char* kDeleteKeyValues = "DELETE FROM reg_values WHERE key = ?1";
// The recursion starts with ?1 itself, so the key's own values go along with those of its
// descendants. Started from 0 it reaches the whole hive.
constexpr const char* kDeleteTreeValues =
    "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM reg_keys k JOIN t ON k.parent = t.id)"
    " DELETE FROM reg_values WHERE key IN t";
constexpr const char* kDeleteTreeKeys =
    "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM reg_keys k JOIN t ON k.parent = t.id)"
    " DELETE FROM reg_keys WHERE id IN t";
constexpr const char* kGetValue = "SELECT type, data FROM reg_values WHERE key = ?1 AND folded = ?2";
// For a key found in the same transaction.
constexpr const char* kSetKnownKeyValue =
    "INSERT INTO reg_values(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data";
// Writes nothing when the key has been deleted (the root always exists).
constexpr const char* kSetValue =
    "INSERT INTO reg_values(key, name, folded, type, data) SELECT ?1, ?2, ?3, ?4, ?5"
    " WHERE ?1 = 0 OR EXISTS(SELECT 1 FROM reg_keys WHERE id = ?1)"
    " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data";
constexpr const char* kDeleteValue = "DELETE FROM reg_values WHERE key = ?1 AND folded = ?2";
// Enumeration goes on from the row where the previous index ended; the index on the key (which
// holds the row id) makes each step one lookup. A jump to another index counts rows, unsorted.
constexpr const char* kNextValue =
    "SELECT id, name, type FROM reg_values WHERE key = ?1 AND id > ?2 ORDER BY id LIMIT 1";
constexpr const char* kNthValue =
    "SELECT id, name, type FROM reg_values WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2";
constexpr const char* kNextKey =
    "SELECT id, name FROM reg_keys WHERE parent = ?1 AND id > ?2 ORDER BY id LIMIT 1";
constexpr const char* kNthKey =
    "SELECT id, name FROM reg_keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2";

// A key path split into its names. A leading backslash is refused as the original refuses it;
// doubled and trailing ones are ignored.
DWORD SplitPath(std::string_view path, std::vector<std::string>& parts) {
    // "A\\B\" with its doubled and trailing backslash gives {"A", "B"}. An empty path gives no
    // names, which stands for the hive's root. After an error `parts` may hold the names read so
    // far.
    parts.clear();
    if (!path.empty() && path.front() == '\\')
        return ERROR_BAD_PATHNAME;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start) {
            std::string_view name = path.substr(start, end - start);
            // A null character cannot be part of a name, and the length is checked for each name,
            // not for the whole path.
            if (name.size() > kMaxKeyNameBytes || name.find('\0') != std::string_view::npos)
                return ERROR_INVALID_PARAMETER;
            parts.emplace_back(name);
        }
        start = end + 1;
    }
    return parts.size() > kMaxDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// Puts single backslashes between the names and none in front, so SplitPath takes the result back
// without an error.
std::string JoinPath(const std::vector<std::string>& parts) {
    std::string path;
    for (const auto& part : parts)
        path += (path.empty() ? "" : "\\") + part;
    return path;
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The reverse of JoinMulti: "a\0b\0\0" gives {"a", "b"}. Data without the closing nulls is
// accepted too, and its last item then runs to the end of the bytes.
std::vector<std::string> SplitMulti(std::string_view bytes) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        if (end == start)
            break;  // the empty string ends the list
        items.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// {"a", "b"} becomes the five bytes "a\0b\0\0". A list with nothing to store becomes two nulls.
std::string JoinMulti(const std::vector<std::string>& items) {
    std::string bytes;
    for (const auto& item : items) {
        if (item.empty())
            continue;  // it would end the list early
        bytes += item;
        bytes += '\0';
    }
    if (bytes.empty())
        bytes += '\0';
    bytes += '\0';
    return bytes;
}

// Null data is accepted only with size 0. The size of a REG_DWORD is the one format that is
// checked; the bytes of other types are stored as given.
DWORD CheckData(DWORD type, const void* data, DWORD size) {
    if (size > kMaxValueBytes || (!data && size))
        return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && size != sizeof(DWORD))
        return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

DWORD CheckValueName(std::string_view name) {
    return name.size() > kMaxValueNameBytes || name.find('\0') != std::string_view::npos
               ? ERROR_INVALID_PARAMETER
               : ERROR_SUCCESS;
}

// Follows `parts` down from key `id`, making missing keys when `create` is set.
// ERROR_FILE_NOT_FOUND when one is missing and not made.
DWORD Resolve(Database& db, Connection& c, const std::vector<std::string>& parts, bool create,
              std::int64_t& id, bool* created = nullptr) {
    // `id` is both input and result: it moves down one level for each name, so after an error it
    // is left at the last key reached. With no parts it stays at the starting key, and the call
    // succeeds.
    for (const auto& part : parts) {
        const std::string folded = FoldName(part);
        {
            // The inner block ends the life of this statement before the insert below is run.
            Statement find(c, kFindKey);
            const int rc = find.Bind(1, id).Bind(2, folded).Step();
            if (rc == SQLITE_ROW) {
                id = find.Int(0);
                continue;
            }
            if (rc != SQLITE_DONE)
                return db.Fail(rc, create);
        }
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        // The search above and this insert are two steps. They make no duplicates because callers
        // that pass `create` come through a write in WithDatabase, where the transaction already
        // holds the database's write lock.
        int rc = Statement(c, kAddKey).Bind(1, id).Bind(2, part).Bind(3, folded).Step();
        if (rc != SQLITE_DONE)
            return db.Fail(rc, true);
        // Must be read before the sequence row is written, since that insert changes SQLite's last
        // row id as well.
        id = sqlite3_last_insert_rowid(c.db);
        rc = Statement(c, kClearKeySequence).Step();
        if (rc == SQLITE_DONE)
            rc = Statement(c, kSetKeySequence).Bind(1, id).Step();
        if (rc != SQLITE_DONE)
            return db.Fail(rc, true);
        // Only the last name counts: for "A\B" with A new and B new `created` is set once, for B.
        // When the whole path was there already, it is left alone.
        if (created && &part == &parts.back())
            *created = true;
    }
    return ERROR_SUCCESS;
}

// Whether key `id` still exists (the root always does).
DWORD KeyExists(Database& db, Connection& c, std::int64_t id, bool& exists) {
    if (id == 0) {
        exists = true;
        return ERROR_SUCCESS;
    }
    // Other programs write to the same file, so a key id held in memory proves nothing about the
    // row.
    Statement check(c, kKeyExists);
    const int rc = check.Bind(1, id).Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return db.Fail(rc, false);
    exists = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
}

// How the database a call runs on was come by.
enum class Found {
    Same,    // the one the caller held
    New,     // found again from the environment: keys must be looked up again
    Afresh,  // started afresh after the damaged one was set aside: keys are made again
};

// Runs `work(db, connection, found)` on the hive's database with its lock held. `db` is the
// database the caller holds (it may be null, or replaced meanwhile; it then receives the one
// found now). A write runs in its own IMMEDIATE transaction unless the thread has one open.
// A read answers ERROR_BADDB from a damaged database; a write keeps the file aside first.
// `missing` answers when the hive has no database and none is to be made.
template <typename Work>
DWORD WithDatabase(RegHive hive, std::shared_ptr<Database>& db, bool write, bool create, DWORD missing,
                   Work&& work) {
    bool afresh = false;
    // Each `continue` comes before `work` is called, so `work` runs at most once per call and need
    // not be repeatable. The lock is released at the end of each round, before `db` is replaced in
    // the next one.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Found found = Found::Same;
        if (!db || db->fate != Database::Fate::Live) {
            // The database may have been set aside through another key since the last call. A
            // write then has to make its keys again, just as if it had met the damage itself.
            afresh = afresh || (write && db && db->fate == Database::Fate::SetAside);
            std::shared_ptr<Database> now;
            if (DWORD error = FindDatabase(hive, create || afresh ? Access::Create : Access::Read, now))
                return error == ERROR_FILE_NOT_FOUND ? missing : error;
            db = std::move(now);
            found = afresh ? Found::Afresh : Found::New;
        }
        Database& d = *db;
        std::lock_guard lock(d.Mutex());
        if (d.fate != Database::Fate::Live)
            continue;  // replaced while this thread waited
        if (d.damaged) {
            // Inside the thread's open transaction the file cannot be exchanged: the earlier
            // writes of that transaction belong to the damaged one. A read never exchanges it
            // either.
            if (!write || d.InTransaction())
                return ERROR_BADDB;
            SetAside(d);
            afresh = true;
            continue;
        }
        DWORD error = ERROR_SUCCESS;
        Connection* c = d.Open(error);
        if (!c) {
            // Another round is worth trying only when the database stopped being live while it was
            // opened. Other errors go to the caller.
            if (d.fate != Database::Fate::Live)
                continue;
            return error;
        }
        // A read begins no transaction of its own, so outside the caller's each statement in
        // `work` sees the file as it is at that moment.
        if (!write)
            return work(d, *c, found);
        // Here neither COMMIT nor ROLLBACK is issued, even when `work` fails: whoever opened the
        // transaction decides what becomes of its writes.
        if (d.InTransaction()) {
            if (DWORD prepared = PrepareForWriting(d, *c))
                return prepared;
            return work(d, *c, found);
        }
        if (!StillThere(d)) {  // never write into a file that was removed or replaced
            d.fate = Database::Fate::Replaced;
            continue;
        }
        if (DWORD prepared = PrepareForWriting(d, *c))
            return prepared;
        // IMMEDIATE takes the write lock at once. A plain BEGIN would take it at the first write,
        // which can fail if another program wrote after `work` had read.
        int rc = sqlite3_exec(c->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return d.Fail(rc, true);
        error = work(d, *c, found);
        if (error == ERROR_SUCCESS) {
            rc = sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                error = d.Fail(rc, true);
        }
        // Reached with a transaction still open when `work` or COMMIT failed. SQLite rolls back by
        // itself after some errors, so the autocommit flag is asked first; it is on again once no
        // transaction is open.
        if (!sqlite3_get_autocommit(c->db))
            sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }
    // The database was replaced under this call in every round.
    return ERROR_CANTOPEN;
}

}  // namespace

// The work behind RegKey's public methods. They pass through OnKey, or straight through
// WithDatabase when there is no key to start from, and each operation is a lambda that gets a
// live, locked database and a key id valid for it. The key's database, id and cursors are
// refreshed on the way, even for a const key.
struct KeyOps {
    // Runs `work(db, connection, id)` on the open key. A key found in a database that has
    // since been replaced is looked up again by its path (and made again, when a write starts
    // afresh after damage); `missingRoot` answers for the root of a hive without a database.
    template <typename Work>
    static DWORD OnKey(const RegKey& key, bool write, DWORD missingRoot, Work&& work) {
        // Enumerate, ReadTyped and the getters built on them rely on this check for a closed key.
        if (!key.open_)
            return ERROR_INVALID_HANDLE;
        // Only a write to the root may make a missing database. Any other key must have been in a
        // database once, so without one it counts as deleted.
        const bool root = key.path_.empty();
        return WithDatabase(
            key.hive_, key.db_, write, write && root, root ? missingRoot : ERROR_KEY_DELETED,
            [&](Database& d, Connection& c, Found found) -> DWORD {
                if (found != Found::Same) {
                    std::vector<std::string> parts;
                    // The result needs no check: path_ was put together by JoinPath from names
                    // that had passed SplitPath.
                    SplitPath(key.path_, parts);
                    std::int64_t id = 0;
                    const DWORD resolved = Resolve(d, c, parts, found == Found::Afresh && write, id);
                    // Ids and cursor rows belong to one database file and mean nothing in another,
                    // so all of them are replaced together.
                    key.id_ = resolved == ERROR_SUCCESS ? id : -1;
                    key.values_ = {};
                    key.keys_ = {};
                    if (resolved != ERROR_SUCCESS)
                        return resolved == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : resolved;
                }
                // -1 is left by a lookup that did not succeed. While the key stays on the same
                // database, later calls end here without searching again.
                if (key.id_ < 0)
                    return ERROR_KEY_DELETED;
                return work(d, c, key.id_);
            });
    }

    // Opens or creates `sub` below `base` (a closed key for the hive's root).
    static DWORD OpenOrCreate(RegHive hive, const RegKey* base, std::string_view sub, bool create,
                              RegKey& out, bool* created) {
        // Cleared before anything can fail, so an early error or a key that already existed leaves
        // it false.
        if (created)
            *created = false;
        std::vector<std::string> subParts;
        if (DWORD error = SplitPath(sub, subParts))
            return error;
        std::vector<std::string> all;
        if (base)
            SplitPath(base->path_, all);
        // Both halves can be within the limit while the whole is not: 300 names below a base of
        // 300 make 600, more than 512.
        if (all.size() + subParts.size() > kMaxDepth)
            return ERROR_INVALID_PARAMETER;
        all.insert(all.end(), subParts.begin(), subParts.end());

        RegKey key;
        key.hive_ = hive;
        key.path_ = JoinPath(all);
        key.open_ = true;
        if (all.empty()) {
            // No database is opened or made here, so opening the root succeeds even for a hive
            // that has none. Without a base db_ stays null, and the first operation on the key
            // finds the database.
            key.db_ = base ? base->db_ : nullptr;  // the hive's root always exists
            out = std::move(key);
            return ERROR_SUCCESS;
        }
        auto work = [&](Database& d, Connection& c, std::int64_t start) -> DWORD {
            // Notes the serial under which the key was found, so that WriteValue can skip its
            // check for the key while that serial lasts.
            key.foundIn_ = d.InTransaction() ? d.Serial() : 0;
            bool exists = false;
            // The base may have been deleted since it was opened. Making a subkey under its old id
            // would leave a row that no path leads to.
            if (DWORD error = KeyExists(d, c, start, exists))
                return error;
            if (!exists)
                return ERROR_KEY_DELETED;
            std::int64_t id = start;
            // With an empty `sub` this leaves `id` at the base, so the result is a second key on
            // the same place.
            const DWORD error = Resolve(d, c, subParts, create, id, created);
            key.id_ = id;
            return error;
        };
        DWORD error;
        if (base) {
            error = OnKey(*base, create, ERROR_FILE_NOT_FOUND, work);
            // Taken after OnKey, which may have moved the base to another database; the id just
            // found belongs to that one.
            key.db_ = base->db_;
        } else {
            // Starts from the database of the thread's open transaction, so that the key is looked
            // up among the writes not yet committed.
            if (Database* current = CurrentTransaction(hive))
                key.db_ = current->shared_from_this();
            error = WithDatabase(hive, key.db_, create, create, ERROR_FILE_NOT_FOUND,
                                 [&](Database& d, Connection& c, Found) { return work(d, c, 0); });
        }
        if (error != ERROR_SUCCESS)
            return error;
        out = std::move(key);
        return ERROR_SUCCESS;
    }

    // Both steps of a delete run in one write transaction, so a key is not left without its
    // values, or values without their key, when the second step fails outside a caller's
    // transaction.
    static DWORD DeletePath(RegHive hive, std::string_view path, bool tree) {
        std::vector<std::string> parts;
        if (DWORD error = SplitPath(path, parts))
            return error;
        // With `tree` an empty path is allowed and empties the hive: id 0 has no row to lose, but
        // its values and all keys below it go.
        if (parts.empty() && !tree)
            return ERROR_ACCESS_DENIED;  // the root cannot go
        std::shared_ptr<Database> db;
        return WithDatabase(hive, db, true, false, ERROR_FILE_NOT_FOUND,
                            [&](Database& d, Connection& c, Found) -> DWORD {
                                std::int64_t id = 0;
                                if (DWORD error = Resolve(d, c, parts, false, id))
                                    return error;
                                int rc;
                                if (tree) {
                                    // Values first: the statement finds the descendants through
                                    // reg_keys, so once the keys were gone their values could no
                                    // longer be found.
                                    rc = Statement(c, kDeleteTreeValues).Bind(1, id).Step();
                                    if (rc == SQLITE_DONE)
                                        rc = Statement(c, kDeleteTreeKeys).Bind(1, id).Step();
                                } else {
                                    Statement children(c, kHasSubKey);
                                    rc = children.Bind(1, id).Step();
                                    // A plain delete refuses a key with subkeys, whose rows would
                                    // otherwise point to a parent that is gone. Values do not
                                    // stand in the way.
                                    if (rc == SQLITE_ROW)
                                        return ERROR_ACCESS_DENIED;
                                    if (rc == SQLITE_DONE)
                                        rc = Statement(c, kDeleteKeyValues).Bind(1, id).Step();
                                    if (rc == SQLITE_DONE)
                                        rc = Statement(c, kDeleteKey).Bind(1, id).Step();
                                }
                                if (rc != SQLITE_DONE)
                                    return d.Fail(rc, true);
                                // Keys found earlier in the transaction may be among the deleted
                                // ones. With a new serial their foundIn_ no longer matches, and
                                // WriteValue checks for the key again.
                                d.NextSerial();
                                return ERROR_SUCCESS;
                            });
    }

    // Reads a value: its type and bytes.
    template <typename Bytes>
    static DWORD ReadValue(const RegKey& key, std::string_view name, DWORD& type, Bytes& bytes) {
        if (DWORD error = CheckValueName(name))
            return error;
        return OnKey(
            key, false, ERROR_FILE_NOT_FOUND, [&](Database& d, Connection& c, std::int64_t id) -> DWORD {
                Statement get(c, kGetValue);
                // The folded name is a temporary that lives until the end of this expression, so
                // it still exists when Step runs.
                const int rc = get.Bind(1, id).Bind(2, FoldName(name)).Step();
                if (rc == SQLITE_DONE) {
                    // No row can mean two things, and the caller gets a different error for each:
                    // the value is missing, or the key itself is.
                    bool exists = false;
                    if (DWORD error = KeyExists(d, c, id, exists))
                        return error;
                    return exists ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
                }
                if (rc != SQLITE_ROW)
                    return d.Fail(rc, false);
                const std::int64_t stored = get.Int(0);
                const std::string_view data = get.Blob(1);
                // The file can hold what SetValue would have refused, so type and size are checked
                // before they are narrowed to DWORD. `type` and `bytes` are unchanged after any
                // error.
                if (stored < 0 || stored > std::numeric_limits<DWORD>::max() || data.size() > kMaxValueBytes)
                    return ERROR_BADDB;
                type = static_cast<DWORD>(stored);
                // `data` points into memory that SQLite owns only as long as the statement stays
                // on this row, hence the copy.
                bytes.assign(data.begin(), data.end());
                return ERROR_SUCCESS;
            });
    }

    // Inserts the value or overwrites the one with the same folded name. Overwriting changes type
    // and data only: after writing "Size" and then "SIZE" there is one value, still listed as
    // "Size".
    static DWORD WriteValue(const RegKey& key, std::string_view name, DWORD type, std::string_view bytes) {
        return OnKey(key, true, ERROR_SUCCESS, [&](Database& d, Connection& c, std::int64_t id) -> DWORD {
            // True only inside the transaction in which the key was found and with no DeletePath
            // since. Nobody else can delete the key in that time, so the statement without the
            // existence check will do.
            const bool known = d.InTransaction() && key.foundIn_ == d.Serial();
            const int rc = Statement(c, known ? kSetKnownKeyValue : kSetValue)
                               .Bind(1, id)
                               .Bind(2, name)
                               .Bind(3, FoldName(name))
                               .Bind(4, std::int64_t{type})
                               .BindBlob(5, bytes)
                               .Step();
            if (rc != SQLITE_DONE)
                return d.Fail(rc, true);
            // A value of a deleted key would be kept by nobody: none was written.
            return sqlite3_changes(c.db) == 0 ? ERROR_KEY_DELETED : ERROR_SUCCESS;
        });
    }

    static DWORD DeleteValue(const RegKey& key, std::string_view name) {
        return OnKey(key, true, ERROR_SUCCESS, [&](Database& d, Connection& c, std::int64_t id) -> DWORD {
            const int rc = Statement(c, kDeleteValue).Bind(1, id).Bind(2, FoldName(name)).Step();
            if (rc != SQLITE_DONE)
                return d.Fail(rc, true);
            // The count tells whether a row matched. Only when none did is a second query spent on
            // finding out why.
            if (sqlite3_changes(c.db) != 0)
                return ERROR_SUCCESS;
            bool exists = false;
            if (DWORD error = KeyExists(d, c, id, exists))
                return error;
            return exists ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        });
    }

    // The name of the `index`th value or subkey.
    static DWORD Enumerate(const RegKey& key, bool subKeys, DWORD index, std::string& name, DWORD* type) {
        // Values and subkeys have a cursor each, so the two enumerations of one key can be
        // interleaved without disturbing each other.
        RegKey::Cursor& cursor = subKeys ? key.keys_ : key.values_;
        return OnKey(key, false, ERROR_NO_MORE_ITEMS,
                     [&](Database& d, Connection& c, std::int64_t id) -> DWORD {
                         // Indexes 0, 1, 2 go on from row to row; a jump from 2 to 7 uses OFFSET
                         // 7. Going on by row id also means that deleting the item just returned
                         // does not make the next index skip one. Index 0 starts from -1, which is
                         // below every id.
                         const bool follows = index == 0 || (cursor.row >= 0 && index == cursor.index + 1);
                         const char* sql =
                             follows ? (subKeys ? kNextKey : kNextValue) : (subKeys ? kNthKey : kNthValue);
                         Statement step(c, sql);
                         step.Bind(1, id).Bind(
                             2, follows ? (index == 0 ? std::int64_t{-1} : cursor.row) : std::int64_t{index});
                         const int rc = step.Step();
                         if (rc == SQLITE_DONE) {
                             // The end was reached, so a later call must not go on from the old
                             // row.
                             cursor = {};
                             bool exists = false;
                             if (DWORD error = KeyExists(d, c, id, exists))
                                 return error;
                             return exists ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
                         }
                         if (rc != SQLITE_ROW)
                             return d.Fail(rc, false);
                         // Remembers the row only after a successful step, so `index` and row
                         // always belong together.
                         cursor = {index, step.Int(0)};
                         name = step.Text(1);
                         if (type)
                             *type = subKeys ? REG_NONE : static_cast<DWORD>(step.Int(2));
                         return ERROR_SUCCESS;
                     });
    }

    // Reads a value and then tests its type, so a missing value and one of the wrong type
    // (ERROR_INVALID_DATA) can be told apart. `bytes` is filled in the second case too; the
    // getters pass a local string and leave the caller's result alone.
    static DWORD ReadTyped(const RegKey& key, std::string_view name, bool (*accepted)(DWORD),
                           std::string& bytes) {
        DWORD type = REG_NONE;
        if (DWORD error = ReadValue(key, name, type, bytes))
            return error;
        return accepted(type) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
    }
};

}  // namespace detail

using detail::KeyOps;

// After a failure `key` is closed, whatever it held before, so an old key is not used by mistake
// for the new one.
DWORD RegKey::Open(RegHive hive, std::string_view path, RegKey& key) {
    RegKey opened;
    const DWORD error = KeyOps::OpenOrCreate(hive, nullptr, path, false, opened, nullptr);
    key = error == ERROR_SUCCESS ? std::move(opened) : RegKey();
    return error;
}

// Missing keys along the whole path are made in one transaction: outside a caller's transaction, a
// failure halfway leaves none of them.
DWORD RegKey::Create(RegHive hive, std::string_view path, RegKey& key, bool* created) {
    RegKey opened;
    const DWORD error = KeyOps::OpenOrCreate(hive, nullptr, path, true, opened, created);
    key = error == ERROR_SUCCESS ? std::move(opened) : RegKey();
    return error;
}

DWORD RegKey::DeleteKey(RegHive hive, std::string_view path) {
    return KeyOps::DeletePath(hive, path, false);
}

// Takes the key, its values and everything below it. An empty path clears the hive.
DWORD RegKey::DeleteTree(RegHive hive, std::string_view path) {
    return KeyOps::DeletePath(hive, path, true);
}

// `key` may be this very key: the result is built in `opened` and assigned only after the base has
// been used for the last time.
DWORD RegKey::OpenSubKey(std::string_view subPath, RegKey& key) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    RegKey opened;
    const DWORD error = KeyOps::OpenOrCreate(hive_, this, subPath, false, opened, nullptr);
    key = error == ERROR_SUCCESS ? std::move(opened) : RegKey();
    return error;
}

DWORD RegKey::CreateSubKey(std::string_view subPath, RegKey& key, bool* created) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    RegKey opened;
    const DWORD error = KeyOps::OpenOrCreate(hive_, this, subPath, true, opened, created);
    key = error == ERROR_SUCCESS ? std::move(opened) : RegKey();
    return error;
}

// Three ways to call it: without `data` and `size` it tests that the value exists, with `size`
// alone it asks for the length, and with both it copies the bytes.
DWORD RegKey::QueryValue(std::string_view name, DWORD* type, void* data, DWORD* size) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    DWORD storedType = REG_NONE;
    std::string bytes;
    if (DWORD error = KeyOps::ReadValue(*this, name, storedType, bytes)) {
        // A missing value reports length 0; after other errors `size` is not touched.
        if (size && error == ERROR_FILE_NOT_FOUND)
            *size = 0;
        return error;
    }
    if (type)
        *type = storedType;
    if (!size)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(bytes.size());
    // `size` carries the room in and the length out, so the room has to be saved before it is
    // overwritten.
    const DWORD room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    // A value of 10 bytes with room for 4 sets `size` to 10 and copies nothing. The type has been
    // delivered by then, so the caller can make room and ask again.
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

DWORD RegKey::GetValue(std::string_view name, DWORD& type, std::vector<std::uint8_t>& data) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    return KeyOps::ReadValue(*this, name, type, data);
}

// The setters for the single types end here, so the checks on name, type and size apply to them as
// well.
DWORD RegKey::SetValue(std::string_view name, DWORD type, const void* data, DWORD size) {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    if (DWORD error = detail::CheckValueName(name))
        return error;
    if (DWORD error = detail::CheckData(type, data, size))
        return error;
    return KeyOps::WriteValue(*this, name, type,
                              std::string_view(static_cast<const char*>(data), data ? size : 0));
}

DWORD RegKey::DeleteValue(std::string_view name) {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    if (DWORD error = detail::CheckValueName(name))
        return error;
    return KeyOps::DeleteValue(*this, name);
}

// Meant to be called with 0, 1, 2 and so on until ERROR_NO_MORE_ITEMS, which is also the answer
// for the root of a hive without a database. The order is that of the row ids, not of the
// alphabet.
DWORD RegKey::EnumValue(DWORD index, std::string& name, DWORD* type) const {
    return KeyOps::Enumerate(*this, false, index, name, type);
}

DWORD RegKey::EnumKey(DWORD index, std::string& name) const {
    return KeyOps::Enumerate(*this, true, index, name, nullptr);
}

DWORD RegKey::GetString(std::string_view name, std::string& out) const {
    std::string bytes;
    if (DWORD error = KeyOps::ReadTyped(*this, name, detail::IsStringType, bytes))
        return error;
    // Stops at the first null. Data stored without one is returned whole, since substr then takes
    // everything. REG_EXPAND_SZ text is returned as stored, with its variables not expanded.
    out = bytes.substr(0, bytes.find('\0'));
    return ERROR_SUCCESS;
}

// A null inside the text is refused because GetString would cut the text there.
DWORD RegKey::SetString(std::string_view name, std::string_view value, DWORD type) {
    if (!detail::IsStringType(type) || value.find('\0') != std::string_view::npos)
        return ERROR_INVALID_PARAMETER;
    // Equal is too long as well: the terminating null needs the last byte, so the longest text is
    // 16777215 bytes.
    if (value.size() >= detail::kMaxValueBytes)
        return ERROR_INVALID_PARAMETER;
    std::string bytes(value);
    bytes += '\0';
    return SetValue(name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

DWORD RegKey::GetDword(std::string_view name, DWORD& out) const {
    std::string bytes;
    if (DWORD error = KeyOps::ReadTyped(
            *this, name, [](DWORD type) { return type == REG_DWORD; }, bytes))
        return error;
    // SetValue refuses any other size, but the row may have been written by other means.
    if (bytes.size() != sizeof(DWORD))
        return ERROR_INVALID_DATA;
    // Copied in the machine's own byte order, the same way SetDword stores it; `out` is unchanged
    // after an error.
    std::memcpy(&out, bytes.data(), sizeof(DWORD));
    return ERROR_SUCCESS;
}

DWORD RegKey::SetDword(std::string_view name, DWORD value) {
    return SetValue(name, REG_DWORD, &value, sizeof(value));
}

DWORD RegKey::GetBinary(std::string_view name, std::vector<std::uint8_t>& out) const {
    std::string bytes;
    if (DWORD error = KeyOps::ReadTyped(
            *this, name, [](DWORD type) { return type == REG_BINARY; }, bytes))
        return error;
    out.assign(bytes.begin(), bytes.end());
    return ERROR_SUCCESS;
}

DWORD RegKey::SetBinary(std::string_view name, const void* data, std::size_t size) {
    // Checked before the cast: a size of 0x100000001 would otherwise be cut to 1 and pass the
    // check in SetValue.
    if (size > detail::kMaxValueBytes)
        return ERROR_INVALID_PARAMETER;
    return SetValue(name, REG_BINARY, data, static_cast<DWORD>(size));
}

DWORD RegKey::GetMultiString(std::string_view name, std::vector<std::string>& out) const {
    std::string bytes;
    if (DWORD error = KeyOps::ReadTyped(
            *this, name, [](DWORD type) { return type == REG_MULTI_SZ; }, bytes))
        return error;
    out = detail::SplitMulti(bytes);
    return ERROR_SUCCESS;
}

// Empty strings are dropped, since an empty one ends the list: {"a", "", "b"} reads back as {"a",
// "b"}.
DWORD RegKey::SetMultiString(std::string_view name, const std::vector<std::string>& values) {
    std::size_t total = 0;
    for (const auto& value : values) {
        if (value.find('\0') != std::string::npos)
            return ERROR_INVALID_PARAMETER;
        // Counts each string with its null and stops at the limit, before the joined copy is
        // built. The null that closes the list is not counted here; SetValue checks the full size
        // again.
        total += value.size() + 1;
        if (total > detail::kMaxValueBytes)
            return ERROR_INVALID_PARAMETER;
    }
    const std::string bytes = detail::JoinMulti(values);
    return SetValue(name, REG_MULTI_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
}

}  // namespace platform
