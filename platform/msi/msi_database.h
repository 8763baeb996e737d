#pragma once
// Windows Installer packages read through libmsi (msitools), which is opened at run time: a
// program that never reads a package starts without it, as the original starts without msi.dll.
// Read-only access to the package database: queries whose fields come back as text, streams
// (embedded cabinets, binaries) read whole, the storage names (embedded transforms) and the
// summary information's schema. Errors are Win32 codes; nothing here logs.

#include "platform/msi/msi.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::msi {

// Opens libmsi and binds its entry points once per process: ERROR_SUCCESS when every one is bound,
// ERROR_MOD_NOT_FOUND when the library cannot be opened, ERROR_PROC_NOT_FOUND when it lacks an
// entry point. Safe to call any number of times, from any thread.
DWORD BindPackageLibrary();
// Whether the entry points are bound already.
bool PackageLibraryBound();

// One row of a query: every field as text (integers in decimal, a null field as the empty text).
using Row = std::vector<std::string>;

// An open package, read-only. Not thread-safe.
class PackageDatabase {
public:
    ~PackageDatabase();
    PackageDatabase(const PackageDatabase&) = delete;
    PackageDatabase& operator=(const PackageDatabase&) = delete;

    // ERROR_SUCCESS with the package open; ERROR_MOD_NOT_FOUND when libmsi cannot be bound,
    // ERROR_INSTALL_PACKAGE_OPEN_FAILED when the file is missing or no package.
    static DWORD Open(const std::filesystem::path& path, std::unique_ptr<PackageDatabase>& database);

    // The rows of a SELECT; each "?" of the query takes the next parameter as a string.
    // ERROR_BAD_QUERY_SYNTAX when the query is refused (a missing table among the reasons).
    DWORD Query(std::string_view sql, const std::vector<std::string>& parameters, std::vector<Row>& rows);
    // The bytes of field `field` (from 1) of the query's first row; ERROR_NO_MORE_ITEMS when no row
    // comes back.
    DWORD ReadStream(std::string_view sql, const std::vector<std::string>& parameters, unsigned field,
                     std::string& bytes);
    // Whether the package carries a storage (an embedded transform, for one) of this name.
    bool HasStorage(std::string_view name);
    // The summary information's page count: the Windows Installer version the package needs,
    // times 100 (200 for 2.0); 0 when it cannot be read.
    int SchemaVersion();

private:
    explicit PackageDatabase(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace platform::msi
