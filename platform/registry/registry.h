#pragma once
// The registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE as typed values under keys.
// Key paths use backslashes as the original does ("Software\\Company\\Product"); key and value
// names compare without regard to case and keep the case they were created with. The empty
// value name is the key's default value. Every call reports a Win32 error number
// (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS, ...) and logs nothing.
// Strings are stored as UTF-8; any thread and any number of processes may use the same hive.
// The hive's database is found from the environment when a key is opened: HKCU in
// storage_paths::UserRegistryFile(), HKLM in storage_paths::MachineRegistryFile(); an open key
// stays with the database it was opened in. Reading a hive that has no database yet finds
// nothing (ERROR_FILE_NOT_FOUND); the first write creates it. Reads take no lock that a writer
// waits for, and never wait for a writer; a write waits briefly for another one.
// A database that answers that it is damaged (a file that is not one, a damaged page anywhere)
// is ERROR_BADDB to every read; the next write of any kind keeps it aside as
// "registry.db.corrupt-<time>" and starts afresh.

#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
class Database;
struct KeyOps;
}  // namespace detail

enum class RegHive { CurrentUser, LocalMachine };

// The database file of a hive, as found from the environment now (for messages to the user).
std::filesystem::path RegistryFile(RegHive hive);

// Folds the hive's log into its database file and closes this process's connections to it,
// unless a transaction of this thread is open on it; a later call opens it again. A short-lived
// program that wrote a hive calls it at its end: the last connection to close removes the log.
void CloseRegistry(RegHive hive);
// Closes the hive as CloseRegistry does, then deletes its database file when it holds no value at
// all (keys left empty are no one's) and no other connection has it open; whether it did.
bool RemoveRegistryWhenEmpty(RegHive hive);

// Told of a damaged hive database this process kept aside: the file and the name it now has.
// Called on the thread whose write found the damage, with the hive's lock held: it must not use
// the registry. Null: nobody is told.
using SetAsideSink = void (*)(RegHive hive, const std::filesystem::path& file,
                              const std::filesystem::path& aside);
void SetRegistrySetAsideSink(SetAsideSink sink);

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// An open key: a hive, a path, and the key as found in the hive's database when it was opened
// (its key is not looked up again on every call). Cheap to copy; one thread uses a key object
// at a time.
class RegKey {
public:
    RegKey() = default;

    // Opens an existing key; ERROR_FILE_NOT_FOUND when it (or a key above it) is missing. A path
    // that begins with a backslash is ERROR_BAD_PATHNAME; doubled or trailing ones are ignored.
    // On failure `key` is left closed.
    static DWORD Open(RegHive hive, std::string_view path, RegKey& key);
    // Opens a key, creating it and every missing key above it. `created` tells whether it was new.
    static DWORD Create(RegHive hive, std::string_view path, RegKey& key, bool* created = nullptr);
    // Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some), with its values.
    static DWORD DeleteKey(RegHive hive, std::string_view path);
    // Deletes a key with all its subkeys and values; the empty path empties the whole hive.
    static DWORD DeleteTree(RegHive hive, std::string_view path);

    bool IsOpen() const { return open_; }
    RegHive Hive() const { return hive_; }
    const std::string& Path() const { return path_; }
    // Opens or creates a subkey of this key.
    DWORD OpenSubKey(std::string_view subPath, RegKey& key) const;
    DWORD CreateSubKey(std::string_view subPath, RegKey& key, bool* created = nullptr) const;

    // Raw access with the original's sizing rules: with `data` null, `*size` receives the size
    // in bytes; when `*size` is too small, ERROR_MORE_DATA with `*size` set to the size needed;
    // a missing value sets `*size` to 0. SetValue stores the bytes as given, whatever the type:
    // a string keeps inner NULs and is read back without a terminator it was written without.
    // REG_DWORD data is exactly 4 bytes, and a value holds at most 16 MiB (else
    // ERROR_INVALID_PARAMETER).
    // ERROR_KEY_DELETED when the key was deleted after it was opened; ERROR_INVALID_HANDLE on a
    // key that was never opened.
    DWORD QueryValue(std::string_view name, DWORD* type, void* data, DWORD* size) const;
    // The type and bytes of a value in one read.
    DWORD GetValue(std::string_view name, DWORD& type, std::vector<std::uint8_t>& data) const;
    DWORD SetValue(std::string_view name, DWORD type, const void* data, DWORD size);
    DWORD DeleteValue(std::string_view name);

    // Enumerate by index in creation order; ERROR_NO_MORE_ITEMS past the end. Going through the
    // indexes one after the other costs one step each.
    DWORD EnumValue(DWORD index, std::string& name, DWORD* type = nullptr) const;
    DWORD EnumKey(DWORD index, std::string& name) const;

    // Typed helpers. A value of another type gives ERROR_INVALID_DATA and leaves `out` alone.
    // REG_SZ or REG_EXPAND_SZ, up to the first NUL.
    DWORD GetString(std::string_view name, std::string& out) const;
    // `type` is REG_SZ or REG_EXPAND_SZ; a string with a NUL in it is ERROR_INVALID_PARAMETER.
    DWORD SetString(std::string_view name, std::string_view value, DWORD type = REG_SZ);
    DWORD GetDword(std::string_view name, DWORD& out) const;  // REG_DWORD
    DWORD SetDword(std::string_view name, DWORD value);
    DWORD GetBinary(std::string_view name, std::vector<std::uint8_t>& out) const;  // REG_BINARY
    DWORD SetBinary(std::string_view name, const void* data, std::size_t size);
    DWORD GetMultiString(std::string_view name, std::vector<std::string>& out) const;  // REG_MULTI_SZ
    // Empty strings are left out: in the stored form an empty string ends the list.
    DWORD SetMultiString(std::string_view name, const std::vector<std::string>& values);

private:
    friend struct detail::KeyOps;

    RegHive hive_ = RegHive::CurrentUser;
    std::string path_;
    bool open_ = false;
    // The database and key id found for the path; found again when the database was replaced.
    mutable std::shared_ptr<detail::Database> db_;
    mutable std::int64_t id_ = 0;
    // The transaction serial in which the key was last found (0: none).
    mutable std::uint64_t foundIn_ = 0;
    // Where the last enumeration step ended (index and row), so the next index follows on.
    struct Cursor {
        DWORD index = 0;
        std::int64_t row = -1;
    };
    mutable Cursor values_;
    mutable Cursor keys_;
};

// Runs the registry calls this thread makes on one hive, until Commit or destruction, as one
// transaction. A Read transaction sees one state of the hive throughout and takes no lock a
// writer waits for; a write inside it succeeds only when no other writer came between. A Write
// transaction holds the hive's write lock and makes all its changes at once, or none when it
// ends without Commit. Other threads' calls on the hive wait for it. Nested transactions join
// the outermost one.
class RegTransaction {
public:
    enum class Mode { Read, Write };
    RegTransaction(RegHive hive, Mode mode);
    ~RegTransaction();
    RegTransaction(const RegTransaction&) = delete;
    RegTransaction& operator=(const RegTransaction&) = delete;

    // ERROR_SUCCESS when the transaction runs (a Read transaction on a hive without a database
    // runs as no transaction at all).
    DWORD Begun() const { return error_; }
    // Makes the changes visible; a failed commit leaves none of them.
    DWORD Commit();

private:
    std::shared_ptr<detail::Database> db_;
    RegHive hive_ = RegHive::CurrentUser;
    DWORD error_ = ERROR_SUCCESS;
    bool outermost_ = false;
    bool open_ = false;
};

}  // namespace platform
