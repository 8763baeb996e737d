// Package reading through libmsi, bound with dlopen. The glib types libmsi passes are only
// pointers here, so no glib header is needed and nothing links libmsi.
#include "platform/msi/msi_database.h"
#include "platform/base/shared_library.h"

#include <dlfcn.h>
#include <sys/types.h>

#include <mutex>
#include <system_error>

namespace platform::msi {

namespace {

// Follows the layout of glib's GError, which libmsi hands back through a pointer. The code here
// only tests and frees that pointer and reads no field, so the Win32 codes below are chosen from
// return values alone.
struct GErrorStub {
    unsigned domain;
    int code;
    char* message;
};
using GErrorP = GErrorStub*;

constexpr unsigned kReadOnly = 1;       // LIBMSI_DB_FLAGS_READONLY
constexpr int kPropertyPageCount = 14;  // LIBMSI_PROPERTY_VERSION, the page count

// The entry points, bound once and never unbound.
struct Entries {
    void* (*databaseNew)(const char*, unsigned, const char*, GErrorP*) = nullptr;
    void* (*queryNew)(void*, const char*, GErrorP*) = nullptr;
    int (*queryExecute)(void*, void*, GErrorP*) = nullptr;
    void* (*queryFetch)(void*, GErrorP*) = nullptr;
    int (*queryClose)(void*, GErrorP*) = nullptr;
    void* (*recordNew)(unsigned) = nullptr;
    int (*recordSetString)(void*, unsigned, const char*) = nullptr;
    unsigned (*recordFieldCount)(const void*) = nullptr;
    int (*recordIsNull)(const void*, unsigned) = nullptr;
    char* (*recordGetString)(const void*, unsigned) = nullptr;
    void* (*recordGetStream)(void*, unsigned) = nullptr;
    void* (*summaryNew)(void*, unsigned, GErrorP*) = nullptr;
    int (*summaryGetInt)(void*, int, GErrorP*) = nullptr;
    ssize_t (*streamRead)(void*, void*, size_t, void*, GErrorP*) = nullptr;
    void (*objectUnref)(void*) = nullptr;
    void (*free)(void*) = nullptr;
    void (*errorFree)(GErrorP) = nullptr;
};

// Written by BindPackageLibrary under g_bindLock but read elsewhere without it. That works because
// a PackageDatabase comes only from Open, which binds first, and the table does not change once
// g_bound is set.
Entries g_entries;
bool g_bound = false;
std::mutex g_bindLock;

// Frees the error and sets the pointer back to null, which glib requires before the same variable
// goes into another call. A null error is skipped, so callers run this after success and failure
// alike.
void Clear(GErrorP& error) {
    if (error != nullptr) {
        g_entries.errorFree(error);
        error = nullptr;
    }
}

// Releases a GObject when it goes out of scope.
struct Object {
    void* p = nullptr;
    explicit Object(void* object) : p(object) {}
    ~Object() {
        if (p != nullptr) {
            g_entries.objectUnref(p);
        }
    }
    // Each Object holds one reference; a copy would release it twice.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

// libmsi allocates the returned string for the caller, so it is copied and then released with
// g_free. A null field and a null string both give the empty text.
std::string FieldText(void* record, unsigned field) {
    if (g_entries.recordIsNull(record, field)) {
        return {};
    }
    char* text = g_entries.recordGetString(record, field);
    if (text == nullptr) {
        return {};
    }
    std::string value(text);
    g_entries.free(text);
    return value;
}

// Runs a query with its parameters; the query object, or null.
void* Execute(void* database, std::string_view sql, const std::vector<std::string>& parameters) {
    GErrorP error = nullptr;
    // A string_view need not end in a null byte, so `sql` is copied into a temporary string, which
    // lives until this call returns.
    void* query = g_entries.queryNew(database, std::string(sql).c_str(), &error);
    Clear(error);
    if (query == nullptr) {
        return nullptr;
    }
    // Without parameters libmsi gets a null record. Otherwise record fields count from 1:
    // parameters[0] goes into field 1 and so fills the first "?". The record is released on
    // return, whichever way the function ends.
    Object record(parameters.empty() ? nullptr
                                     : g_entries.recordNew(static_cast<unsigned>(parameters.size())));
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        g_entries.recordSetString(record.p, static_cast<unsigned>(i + 1), parameters[i].c_str());
    }
    const bool ok = g_entries.queryExecute(query, record.p, &error) != 0;
    Clear(error);
    if (!ok) {
        // Until it is returned the query belongs to this function, so the failure path must
        // release it. On success the caller takes it over and wraps it in an Object.
        g_entries.objectUnref(query);
        return nullptr;
    }
    return query;
}

// The caller owns the record that comes back and takes null as no further row.
void* Fetch(void* query) {
    GErrorP error = nullptr;
    void* record = g_entries.queryFetch(query, &error);
    Clear(error);
    return record;
}

}  // namespace

DWORD BindPackageLibrary() {
    std::lock_guard lock(g_bindLock);
    if (g_bound) {
        return ERROR_SUCCESS;
    }
    // RTLD_NOW resolves the library's undefined functions here, so a broken dependency fails the
    // load and not some later call. The handle is not closed after success, since g_entries points
    // into the module.
    void* module = dlopen("libmsi.so.0", RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return ERROR_MOD_NOT_FOUND;
    }
    // Filled locally and copied to g_entries only when every name was found, so a half-bound table
    // is never in use.
    Entries e;
    // glib's and gio's functions come from libmsi's own dependencies.
    const bool all = BindFunction(module, "libmsi_database_new", e.databaseNew) &&
                     BindFunction(module, "libmsi_query_new", e.queryNew) &&
                     BindFunction(module, "libmsi_query_execute", e.queryExecute) &&
                     BindFunction(module, "libmsi_query_fetch", e.queryFetch) &&
                     BindFunction(module, "libmsi_query_close", e.queryClose) &&
                     BindFunction(module, "libmsi_record_new", e.recordNew) &&
                     BindFunction(module, "libmsi_record_set_string", e.recordSetString) &&
                     BindFunction(module, "libmsi_record_get_field_count", e.recordFieldCount) &&
                     BindFunction(module, "libmsi_record_is_null", e.recordIsNull) &&
                     BindFunction(module, "libmsi_record_get_string", e.recordGetString) &&
                     BindFunction(module, "libmsi_record_get_stream", e.recordGetStream) &&
                     BindFunction(module, "libmsi_summary_info_new", e.summaryNew) &&
                     BindFunction(module, "libmsi_summary_info_get_int", e.summaryGetInt) &&
                     BindFunction(module, "g_input_stream_read", e.streamRead) &&
                     BindFunction(module, "g_object_unref", e.objectUnref) &&
                     BindFunction(module, "g_free", e.free) &&
                     BindFunction(module, "g_error_free", e.errorFree);
    if (!all) {
        // The module stays loaded; a later call tries again and finds the same.
        return ERROR_PROC_NOT_FOUND;
    }
    g_entries = e;
    g_bound = true;
    return ERROR_SUCCESS;
}

bool PackageLibraryBound() {
    std::lock_guard lock(g_bindLock);
    return g_bound;
}

PackageDatabase::~PackageDatabase() {
    // handle_ is not null here, because Open builds an object only around a handle that libmsi
    // returned.
    g_entries.objectUnref(handle_);
}

DWORD PackageDatabase::Open(const std::filesystem::path& path, std::unique_ptr<PackageDatabase>& database) {
    // Any package the caller still held is closed first, and after a failure `database` is null.
    database.reset();
    // A library that lacks an entry point is also reported as ERROR_MOD_NOT_FOUND here; only
    // BindPackageLibrary itself tells the two apart.
    if (BindPackageLibrary() != ERROR_SUCCESS) {
        return ERROR_MOD_NOT_FOUND;
    }
    std::error_code ec;
    // With `ec` given, a path that cannot be examined yields false and throws nothing. Directories
    // are turned away here too, before libmsi sees them.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return ERROR_INSTALL_PACKAGE_OPEN_FAILED;
    }
    GErrorP error = nullptr;
    void* handle = g_entries.databaseNew(path.c_str(), kReadOnly, nullptr, &error);
    Clear(error);
    if (handle == nullptr) {
        return ERROR_INSTALL_PACKAGE_OPEN_FAILED;
    }
    // The constructor is private, so std::make_unique could not call it.
    database.reset(new PackageDatabase(handle));
    return ERROR_SUCCESS;
}

DWORD PackageDatabase::Query(std::string_view sql, const std::vector<std::string>& parameters,
                             std::vector<Row>& rows) {
    rows.clear();
    Object query(Execute(handle_, sql, parameters));
    if (query.p == nullptr) {
        return ERROR_BAD_QUERY_SYNTAX;
    }
    while (void* fetched = Fetch(query.p)) {
        // Owned per pass, so each row's record is released before the next one is fetched.
        Object record(fetched);
        Row row;
        const unsigned count = g_entries.recordFieldCount(record.p);
        // Fields run from 1 to `count` inclusive, while the Row counts from 0: field 1 lands in
        // row[0].
        for (unsigned field = 1; field <= count; ++field) {
            row.push_back(FieldText(record.p, field));
        }
        rows.push_back(std::move(row));
    }
    GErrorP error = nullptr;
    g_entries.queryClose(query.p, &error);
    Clear(error);
    return ERROR_SUCCESS;
}

DWORD PackageDatabase::ReadStream(std::string_view sql, const std::vector<std::string>& parameters,
                                  unsigned field, std::string& bytes) {
    bytes.clear();
    Object query(Execute(handle_, sql, parameters));
    if (query.p == nullptr) {
        return ERROR_BAD_QUERY_SYNTAX;
    }
    // Only the first row is fetched. The Objects are destroyed in reverse order, so the stream
    // goes before its record and the record before the query.
    Object record(Fetch(query.p));
    if (record.p == nullptr) {
        return ERROR_NO_MORE_ITEMS;
    }
    Object stream(g_entries.recordGetStream(record.p, field));
    if (stream.p == nullptr) {
        return ERROR_INVALID_DATA;
    }
    char buffer[65536];
    while (true) {
        GErrorP error = nullptr;
        // A read may return less than the buffer holds; only 0 means the end. With full reads, a
        // stream of 150000 bytes arrives as 65536, 65536 and 18928, then 0.
        const ssize_t got = g_entries.streamRead(stream.p, buffer, sizeof buffer, nullptr, &error);
        Clear(error);
        if (got < 0) {
            // Drops what was read so far, so a caller never takes a truncated stream for a whole
            // one.
            bytes.clear();
            return ERROR_CANTREAD;
        }
        if (got == 0) {
            return ERROR_SUCCESS;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool PackageDatabase::HasStorage(std::string_view name) {
    // The name travels as a parameter, so quotes in it cannot change the query. A refused query
    // counts as no such storage.
    Object query(Execute(handle_, "SELECT `Name` FROM `_Storages` WHERE `Name`=?", {std::string(name)}));
    if (query.p == nullptr) {
        return false;
    }
    Object record(Fetch(query.p));
    return record.p != nullptr;
}

int PackageDatabase::SchemaVersion() {
    GErrorP error = nullptr;
    Object summary(g_entries.summaryNew(handle_, 0, &error));
    Clear(error);
    if (summary.p == nullptr) {
        return 0;
    }
    const int version = g_entries.summaryGetInt(summary.p, kPropertyPageCount, &error);
    Clear(error);
    return version;
}

}  // namespace platform::msi
