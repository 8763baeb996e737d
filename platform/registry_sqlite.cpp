// The registry kept in one SQLite database per hive. Every write runs in its own IMMEDIATE
// transaction and the database is in WAL mode with a busy time-out, so the program, the printer
// set-up library and the installer may write at once without losing each other's values.
#include "platform/registry.h"

#include "platform/registry_names.h"
#include "platform/registry_sqlite_db.h"

#include <cstring>
#include <limits>

namespace platform {

namespace {

using detail::Access;
using detail::Connect;
using detail::Connection;
using detail::FoldName;
using detail::MapError;
using detail::Statement;
using detail::Transaction;

// The original's limits, in bytes of UTF-8 (255 and 16383 characters there).
constexpr std::size_t kMaxKeyNameBytes = 255 * 4;
constexpr std::size_t kMaxValueNameBytes = 16383;
// SplitPath applies this to one path, and OpenOrCreate applies it again to base and sub path
// together.
constexpr std::size_t kMaxDepth = 512;
// Far above anything the suite stores (a DEVMODE is a few kilobytes), low enough to refuse nonsense.
constexpr std::size_t kMaxValueBytes = std::size_t{16} << 20;

// Keys are matched on the folded name only; `name` keeps the spelling given at creation. The
// hive's root has no row of its own: it is id 0, the parent of the top-level keys.
constexpr const char* kFindKey = "SELECT id FROM reg_keys WHERE parent = ?1 AND folded = ?2";
constexpr const char* kAddKey = "INSERT INTO reg_keys(parent, name, folded) VALUES(?1, ?2, ?3)";
constexpr const char* kHasSubKey = "SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1";
constexpr const char* kDeleteKey = "DELETE FROM reg_keys WHERE id = ?1";
constexpr const char* kDeleteKeyValues = "DELETE FROM reg_values WHERE key = ?1";
// The walk starts with ?1 itself and adds children level by level from reg_keys. It therefore has
// to run before kDeleteTreeKeys, which removes the rows it follows. With ?1 = 0 it reaches the
// root's own values and those of every key below it.
constexpr const char* kDeleteTreeValues =
    "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM reg_keys k JOIN t ON k.parent = t.id)"
    " DELETE FROM reg_values WHERE key IN t";
constexpr const char* kDeleteTreeKeys =
    "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM reg_keys k JOIN t ON k.parent = t.id)"
    " DELETE FROM reg_keys WHERE id IN t";
constexpr const char* kGetValue = "SELECT type, data FROM reg_values WHERE key = ?1 AND folded = ?2";
// Setting an existing value changes only its type and data. The row keeps its id, and so its place
// in the enumeration, and the spelling of the name from the first write.
constexpr const char* kSetValue =
    "INSERT INTO reg_values(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data";
constexpr const char* kDeleteValue = "DELETE FROM reg_values WHERE key = ?1 AND folded = ?2";
// The index is a position in id order, not a lasting number: once a value is deleted, the ones
// after it move down by one.
constexpr const char* kEnumValue =
    "SELECT name, type FROM reg_values WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2";
constexpr const char* kEnumKey = "SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2";

// A key path split into its names; backslashes at either end or doubled are ignored.
DWORD SplitPath(std::string_view path, std::vector<std::string>& parts) {
    parts.clear();
    std::size_t start = 0;
    // For "\A\\B" the ends found are 0, 2, 3 and 5: the empty pieces at 0 and 3 are skipped and A
    // and B are kept. `start` may equal the size, which gives one last empty piece, and then
    // becomes size + 1 and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start) {
            std::string_view name = path.substr(start, end - start);
            if (name.size() > kMaxKeyNameBytes || name.find('\0') != std::string_view::npos)
                return ERROR_INVALID_PARAMETER;
            parts.emplace_back(name);
        }
        start = end + 1;
    }
    // An empty path, or one of backslashes only, gives no parts and succeeds; callers take that as
    // the hive's root.
    return parts.size() > kMaxDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// Gives the canonical form of a path that SplitPath has taken apart: {"A", "B"} becomes "A\B", and
// no parts become the empty string that stands for the root.
std::string JoinPath(const std::vector<std::string>& parts) {
    std::string path;
    for (const auto& part : parts)
        path += (path.empty() ? "" : "\\") + part;
    return path;
}

// Follows `parts` down from key `id`. ERROR_FILE_NOT_FOUND when one is missing.
DWORD Resolve(Connection& c, const std::vector<std::string>& parts, std::int64_t& id) {
    // `id` goes in as the starting key and comes out as the last key found, so with no parts it
    // stays as it was. After an error it may point part of the way down and must not be used.
    for (const auto& part : parts) {
        // Declared inside the loop so that the cached statement is reset before the next part
        // binds it again.
        Statement find(c, kFindKey);
        const int rc = find.Bind(1, id).Bind(2, FoldName(part)).Step();
        if (rc == SQLITE_DONE)
            return ERROR_FILE_NOT_FOUND;
        if (rc != SQLITE_ROW)
            return MapError(rc, false);
        id = find.Int(0);
    }
    return ERROR_SUCCESS;
}

// Where an operation on an open key starts: the key itself, which must still exist.
DWORD ResolveOpenKey(Connection& c, const std::string& path, std::int64_t& id) {
    std::vector<std::string> parts;
    // The result is not looked at because the opening and creating calls build a handle's path
    // through OpenOrCreate, which has already checked its names and depth.
    SplitPath(path, parts);
    id = 0;
    const DWORD error = Resolve(c, parts, id);
    // A handle holds a path, not an id, so its key is looked up by name on every call. A missing
    // part means the key went after it was opened; a key made again under the same path is found
    // by the old handle.
    return error == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : error;
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// "a\0b\0\0" gives a and b, then stops at the empty string at offset 4. A last item without its
// terminator is still taken, up to the end of the bytes.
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

// The reverse of SplitMulti: {"a", "b"} becomes the five bytes "a\0b\0\0".
std::string JoinMulti(const std::vector<std::string>& items) {
    std::string bytes;
    for (const auto& item : items) {
        if (item.empty())
            continue;  // it would end the list early
        bytes += item;
        bytes += '\0';
    }
    // A list with no items is stored as two NULs, which SplitMulti reads back as an empty list.
    if (bytes.empty())
        bytes += '\0';
    bytes += '\0';
    return bytes;
}

// The bytes stored for a value: strings with exactly the terminators a reader expects.
DWORD NormalizeData(DWORD type, const void* data, DWORD size, std::string& bytes) {
    if (size > kMaxValueBytes)
        return ERROR_INVALID_PARAMETER;
    // Null data is accepted with size 0 and stands for an empty value.
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    std::string_view raw(static_cast<const char*>(data), data ? size : 0);
    if (IsStringType(type)) {
        // Everything from the first NUL on is dropped and one terminator added: "ab\0cd" is stored
        // as the three bytes "ab\0", and empty data as a single NUL.
        bytes = std::string(raw.substr(0, raw.find('\0')));
        bytes += '\0';
    } else if (type == REG_MULTI_SZ) {
        // Splitting and joining again drops whatever follows the first empty string and supplies
        // missing terminators.
        bytes = JoinMulti(SplitMulti(raw));
    } else if (type == REG_DWORD) {
        if (size != sizeof(DWORD))
            return ERROR_INVALID_PARAMETER;
        bytes = std::string(raw);
    } else {
        bytes = std::string(raw);
    }
    return ERROR_SUCCESS;
}

DWORD CheckValueName(std::string_view name) {
    return name.size() > kMaxValueNameBytes || name.find('\0') != std::string_view::npos
               ? ERROR_INVALID_PARAMETER
               : ERROR_SUCCESS;
}

// Runs `work` on the open key at `path` inside one transaction. `missingRoot` is the answer
// when the hive has no database yet and the key is its root (a write then creates it).
template <typename Work>
DWORD OnKey(RegHive hive, const std::string& path, bool write, DWORD missingRoot, Work&& work) {
    // Reading does not ask for a database to be made. A write to the root may ask for it, since
    // the root exists without one, but a write to a deeper key may not: without a database that
    // key is gone, and the answer is ERROR_KEY_DELETED.
    const Access access = !write ? Access::Read : path.empty() ? Access::Create : Access::Modify;
    Connection* c = nullptr;
    if (DWORD error = Connect(hive, access, c)) {
        if (error != ERROR_FILE_NOT_FOUND)
            return error;
        return path.empty() ? missingRoot : ERROR_KEY_DELETED;
    }
    // The look-up of the key and the work on it share one transaction, so in a write no other
    // process can delete the key between the two.
    Transaction txn(*c, write);
    if (DWORD error = txn.Begun())
        return error;
    std::int64_t id = 0;
    if (DWORD error = ResolveOpenKey(*c, path, id))
        return error;
    // An error from `work` returns before Commit, so nothing it did is kept.
    if (DWORD error = work(*c, id))
        return error;
    return txn.Commit();
}

// Reads a value of an open key.
DWORD ReadValue(RegHive hive, const std::string& path, std::string_view name, DWORD& type,
                std::string& bytes) {
    if (DWORD error = CheckValueName(name))
        return error;
    return OnKey(hive, path, false, ERROR_FILE_NOT_FOUND, [&](Connection& c, std::int64_t id) -> DWORD {
        Statement get(c, kGetValue);
        const int rc = get.Bind(1, id).Bind(2, FoldName(name)).Step();
        if (rc == SQLITE_DONE)
            return ERROR_FILE_NOT_FOUND;
        if (rc != SQLITE_ROW)
            return MapError(rc, false);
        const std::int64_t stored = get.Int(0);
        // SQLite integers have 64 bits; a stored type outside the DWORD range would be cut to a
        // different type by the cast below.
        if (stored < 0 || stored > std::numeric_limits<DWORD>::max())
            return ERROR_BADDB;
        type = static_cast<DWORD>(stored);
        // Copied here because the blob belongs to the statement and is gone once that is reset.
        bytes = get.Blob(1);
        return bytes.size() > kMaxValueBytes ? ERROR_BADDB : ERROR_SUCCESS;
    });
}

// Reads a value of an open key that must be of a type `accepted` takes.
DWORD ReadTyped(const RegKey& key, std::string_view name, bool (*accepted)(DWORD), std::string& bytes) {
    if (!key.IsOpen())
        return ERROR_INVALID_HANDLE;
    DWORD type = REG_NONE;
    if (DWORD error = ReadValue(key.Hive(), key.Path(), name, type, bytes))
        return error;
    // `bytes` is already filled when the type is refused, so callers must look at the result
    // before using it.
    return accepted(type) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

// Opens (or creates) `sub` below the key `base`; `baseIsOpenKey` says whether a missing base is
// a key deleted under an open handle.
DWORD OpenOrCreate(RegHive hive, const std::string& base, bool baseIsOpenKey, std::string_view sub,
                   bool create, std::string& path, bool* created) {
    std::vector<std::string> baseParts, subParts;
    SplitPath(base, baseParts);
    if (DWORD error = SplitPath(sub, subParts))
        return error;
    // Each part can be within the limit and the sum still over it: 300 names below a base of 300
    // make 600, more than 512.
    if (baseParts.size() + subParts.size() > kMaxDepth)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> all = baseParts;
    all.insert(all.end(), subParts.begin(), subParts.end());
    // Set before the key is known to exist, so it means something only on success. It keeps the
    // caller's spelling, which does no harm because every look-up folds the names.
    path = JoinPath(all);
    if (created)
        *created = false;
    // Returns before connecting, so opening or even creating the root makes no database, and
    // `created` stays false.
    if (all.empty())
        return ERROR_SUCCESS;  // the hive's root always exists

    Connection* c = nullptr;
    const DWORD missingBase = baseIsOpenKey && !baseParts.empty() ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
    if (DWORD error = Connect(hive, create ? Access::Create : Access::Read, c))
        return error == ERROR_FILE_NOT_FOUND ? missingBase : error;
    Transaction txn(*c, create);
    if (DWORD error = txn.Begun())
        return error;
    std::int64_t id = 0;
    // The base is only looked up, never made, even when creating: a sub key cannot bring back a
    // deleted parent.
    if (DWORD error = Resolve(*c, baseParts, id))
        return error == ERROR_FILE_NOT_FOUND ? missingBase : error;
    for (const auto& part : subParts) {
        Statement find(*c, kFindKey);
        const std::string folded = FoldName(part);
        int rc = find.Bind(1, id).Bind(2, folded).Step();
        if (rc == SQLITE_ROW) {
            id = find.Int(0);
            continue;
        }
        if (rc != SQLITE_DONE)
            return MapError(rc, create);
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        Statement add(*c, kAddKey);
        // With `create` the transaction is a write from its start, so no other writer can add the
        // same name between the look-up and this insert.
        rc = add.Bind(1, id).Bind(2, part).Bind(3, folded).Step();
        if (rc != SQLITE_DONE)
            return MapError(rc, true);
        // The next part is looked up, or added, below the key just made.
        id = sqlite3_last_insert_rowid(c->db);
        // Only the last part counts: creating "A\B" reports true when B was added, whether or not
        // A existed. Addresses are compared because a name can occur twice, as in "A\A".
        if (created && &part == &subParts.back())
            *created = true;
    }
    // A plain open changed nothing, so it has nothing to commit.
    return create ? txn.Commit() : ERROR_SUCCESS;
}

DWORD DeletePath(RegHive hive, std::string_view path, bool tree) {
    std::vector<std::string> parts;
    if (DWORD error = SplitPath(path, parts))
        return error;
    // With `tree` an empty path is allowed: it empties the whole hive, while the root, having no
    // row, goes on existing.
    if (parts.empty() && !tree)
        return ERROR_ACCESS_DENIED;  // the root cannot go
    Connection* c = nullptr;
    if (DWORD error = Connect(hive, Access::Modify, c))
        return error;
    Transaction txn(*c, true);
    if (DWORD error = txn.Begun())
        return error;
    std::int64_t id = 0;
    if (DWORD error = Resolve(*c, parts, id))
        return error;
    int rc;
    if (tree) {
        // Values go before keys because both statements find the tree through reg_keys. Each
        // temporary Statement ends with its line, and a failure of either leaves both deletions
        // uncommitted.
        rc = Statement(*c, kDeleteTreeValues).Bind(1, id).Step();
        if (rc == SQLITE_DONE)
            rc = Statement(*c, kDeleteTreeKeys).Bind(1, id).Step();
    } else {
        Statement children(*c, kHasSubKey);
        // SQLITE_ROW means there is at least one sub key, and the key is then left alone.
        // SQLITE_DONE means there is none, and each later step runs only if the one before it
        // ended in SQLITE_DONE.
        rc = children.Bind(1, id).Step();
        if (rc == SQLITE_ROW)
            return ERROR_ACCESS_DENIED;
        if (rc == SQLITE_DONE)
            rc = Statement(*c, kDeleteKeyValues).Bind(1, id).Step();
        if (rc == SQLITE_DONE)
            rc = Statement(*c, kDeleteKey).Bind(1, id).Step();
    }
    if (rc != SQLITE_DONE)
        return MapError(rc, true);
    return txn.Commit();
}

// The name of the `index`th value or subkey of an open key.
DWORD EnumName(RegHive hive, const std::string& path, const char* sql, DWORD index, std::string& name,
               DWORD* type) {
    // Callers count `index` up from 0 until ERROR_NO_MORE_ITEMS, which is also the answer for the
    // root of a hive without a database.
    return OnKey(hive, path, false, ERROR_NO_MORE_ITEMS, [&](Connection& c, std::int64_t id) -> DWORD {
        Statement step(c, sql);
        const int rc = step.Bind(1, id).Bind(2, std::int64_t{index}).Step();
        if (rc == SQLITE_DONE)
            return ERROR_NO_MORE_ITEMS;
        if (rc != SQLITE_ROW)
            return MapError(rc, false);
        name = step.Text(0);
        // Only kEnumValue selects a second column, so `type` must be null when `sql` is kEnumKey.
        if (type)
            *type = static_cast<DWORD>(step.Int(1));
        return ERROR_SUCCESS;
    });
}

}  // namespace

DWORD RegKey::Open(RegHive hive, std::string_view path, RegKey& key) {
    std::string resolved;
    // No base key is involved, so a missing part is ERROR_FILE_NOT_FOUND and not
    // ERROR_KEY_DELETED. `key` is assigned only on success and otherwise keeps what it held.
    if (DWORD error = OpenOrCreate(hive, {}, false, path, false, resolved, nullptr))
        return error;
    key = RegKey(hive, std::move(resolved));
    return ERROR_SUCCESS;
}

DWORD RegKey::Create(RegHive hive, std::string_view path, RegKey& key, bool* created) {
    std::string resolved;
    if (DWORD error = OpenOrCreate(hive, {}, false, path, true, resolved, created))
        return error;
    key = RegKey(hive, std::move(resolved));
    return ERROR_SUCCESS;
}

DWORD RegKey::DeleteKey(RegHive hive, std::string_view path) {
    return DeletePath(hive, path, false);
}

DWORD RegKey::DeleteTree(RegHive hive, std::string_view path) {
    return DeletePath(hive, path, true);
}

DWORD RegKey::OpenSubKey(std::string_view subPath, RegKey& key) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    std::string resolved;
    // An empty `subPath` gives a second handle on this same key, provided it still exists.
    if (DWORD error = OpenOrCreate(hive_, path_, true, subPath, false, resolved, nullptr))
        return error;
    key = RegKey(hive_, std::move(resolved));
    return ERROR_SUCCESS;
}

DWORD RegKey::CreateSubKey(std::string_view subPath, RegKey& key, bool* created) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    std::string resolved;
    if (DWORD error = OpenOrCreate(hive_, path_, true, subPath, true, resolved, created))
        return error;
    key = RegKey(hive_, std::move(resolved));
    return ERROR_SUCCESS;
}

DWORD RegKey::QueryValue(std::string_view name, DWORD* type, void* data, DWORD* size) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    // A buffer without a size is refused, as its room would be unknown.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    DWORD storedType = REG_NONE;
    std::string bytes;
    if (DWORD error = ReadValue(hive_, path_, name, storedType, bytes))
        return error;
    if (type)
        *type = storedType;
    if (!size)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(bytes.size());
    // The room has to be read before `*size` is overwritten with the length needed. With 4 bytes
    // of room for a 10-byte value the caller gets ERROR_MORE_DATA, a size of 10 and the type, and
    // `data` is untouched. Null `data` asks for the size alone and succeeds.
    const DWORD room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

DWORD RegKey::SetValue(std::string_view name, DWORD type, const void* data, DWORD size) {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    if (DWORD error = CheckValueName(name))
        return error;
    std::string bytes;
    // Name and data are checked before OnKey, so a refused call neither opens the database nor
    // takes the write lock.
    if (DWORD error = NormalizeData(type, data, size, bytes))
        return error;
    return OnKey(hive_, path_, true, ERROR_SUCCESS, [&](Connection& c, std::int64_t id) -> DWORD {
        Statement set(c, kSetValue);
        const int rc = set.Bind(1, id)
                           .Bind(2, name)
                           .Bind(3, FoldName(name))
                           .Bind(4, std::int64_t{type})
                           .BindBlob(5, bytes)
                           .Step();
        return rc == SQLITE_DONE ? ERROR_SUCCESS : MapError(rc, true);
    });
}

DWORD RegKey::DeleteValue(std::string_view name) {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    if (DWORD error = CheckValueName(name))
        return error;
    return OnKey(hive_, path_, true, ERROR_SUCCESS, [&](Connection& c, std::int64_t id) -> DWORD {
        const int rc = Statement(c, kDeleteValue).Bind(1, id).Bind(2, FoldName(name)).Step();
        if (rc != SQLITE_DONE)
            return MapError(rc, true);
        // A DELETE that matches no row still ends in SQLITE_DONE; only the count of changed rows
        // tells that the value was missing.
        return sqlite3_changes(c.db) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    });
}

DWORD RegKey::EnumValue(DWORD index, std::string& name, DWORD* type) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    return EnumName(hive_, path_, kEnumValue, index, name, type);
}

DWORD RegKey::EnumKey(DWORD index, std::string& name) const {
    if (!open_)
        return ERROR_INVALID_HANDLE;
    return EnumName(hive_, path_, kEnumKey, index, name, nullptr);
}

DWORD RegKey::GetString(std::string_view name, std::string& out) const {
    std::string bytes;
    if (DWORD error = ReadTyped(*this, name, IsStringType, bytes))
        return error;
    // Takes off the terminator that NormalizeData stored with the string.
    out = bytes.substr(0, bytes.find('\0'));
    return ERROR_SUCCESS;
}

DWORD RegKey::SetString(std::string_view name, std::string_view value, DWORD type) {
    // A NUL inside the value is refused here because NormalizeData would otherwise cut the string
    // at it without an error.
    if (!IsStringType(type) || value.find('\0') != std::string_view::npos)
        return ERROR_INVALID_PARAMETER;
    // `>=` leaves one byte for the terminator: the longest string is 16777215 bytes, which makes
    // exactly 16777216 with its NUL.
    if (value.size() >= kMaxValueBytes)
        return ERROR_INVALID_PARAMETER;
    std::string bytes(value);
    bytes += '\0';
    return SetValue(name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

DWORD RegKey::GetDword(std::string_view name, DWORD& out) const {
    std::string bytes;
    if (DWORD error = ReadTyped(
            *this, name, [](DWORD type) { return type == REG_DWORD; }, bytes))
        return error;
    // The copy below reads four bytes, so a stored value of any other length must be refused
    // first.
    if (bytes.size() != sizeof(DWORD))
        return ERROR_INVALID_DATA;
    std::memcpy(&out, bytes.data(), sizeof(DWORD));
    return ERROR_SUCCESS;
}

DWORD RegKey::SetDword(std::string_view name, DWORD value) {
    return SetValue(name, REG_DWORD, &value, sizeof(value));
}

DWORD RegKey::GetBinary(std::string_view name, std::vector<std::uint8_t>& out) const {
    std::string bytes;
    if (DWORD error = ReadTyped(
            *this, name, [](DWORD type) { return type == REG_BINARY; }, bytes))
        return error;
    out.assign(bytes.begin(), bytes.end());
    return ERROR_SUCCESS;
}

DWORD RegKey::SetBinary(std::string_view name, const void* data, std::size_t size) {
    // Checked while the size is still a size_t: the cast to DWORD would turn 4294967297 into 1 and
    // pass the later check.
    if (size > kMaxValueBytes)
        return ERROR_INVALID_PARAMETER;
    return SetValue(name, REG_BINARY, data, static_cast<DWORD>(size));
}

DWORD RegKey::GetMultiString(std::string_view name, std::vector<std::string>& out) const {
    std::string bytes;
    if (DWORD error = ReadTyped(
            *this, name, [](DWORD type) { return type == REG_MULTI_SZ; }, bytes))
        return error;
    out = SplitMulti(bytes);
    return ERROR_SUCCESS;
}

DWORD RegKey::SetMultiString(std::string_view name, const std::vector<std::string>& values) {
    std::size_t total = 0;
    for (const auto& value : values) {
        if (value.find('\0') != std::string::npos)
            return ERROR_INVALID_PARAMETER;
        // The extra byte is the item's terminator. Checking inside the loop keeps the sum from
        // wrapping round. The NUL that closes the list is not counted; if it alone goes over the
        // limit, SetValue refuses the list with the same error.
        total += value.size() + 1;
        if (total > kMaxValueBytes)
            return ERROR_INVALID_PARAMETER;
    }
    // Empty strings in `values` are left out, so the list read back can be shorter than the one
    // given.
    const std::string bytes = JoinMulti(values);
    return SetValue(name, REG_MULTI_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
}

}  // namespace platform
