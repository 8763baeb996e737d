// Loads and saves the whole PDF-creation option tree through the registry, and reads single
// values, next to plain SQLite doing the same reads and writes: the same values in a table of
// its own, each load in one read transaction and each save in one write transaction (WAL mode,
// as the registry), each single read one prepared statement. Prints the medians of the ratios
// of runs taken in pairs. Runs in a temporary user and machine scope.
//
//   build/default/bin/options_bench [runs]
#include "options/model/opt.h"
#include "options/model/print_options.h"
#include "platform/registry/registry.h"
#include "platform/base/utf16.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's vector in run order. With an even count it
// picks the upper of the two middle values (index 100 of 200 runs), not their mean; an empty
// vector gives -1.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// One stored value as the registry keeps it.
struct Stored {
    // A number Collect gives each distinct key path, counted from 1; together with the name it is
    // the primary key of the plain table.
    std::int64_t key;
    std::string keyPath;
    std::string name;
    int type;
    // A number's raw bytes as they lie in memory, a binary value unchanged, or text as UTF-8 with
    // a terminating zero that counts towards the size.
    std::string bytes;
};

// Walks the tree depth first, a node before its children, and appends one entry for each node that
// has a value. `keys` is shared by the whole recursion, so a path met again in another branch
// keeps its number.
void Collect(const COpt& node, const std::u16string& keyPath, std::map<std::string, std::int64_t>& keys,
             std::vector<Stored>& out) {
    const OptionValue& value = node.GetValue();
    // A node without a value adds no entry and no key number, but its children are still visited
    // below.
    if (value.type != OptionValue::kNone) {
        const std::string path = platform::Utf16ToUtf8(keyPath);
        // The size is read before the insertion: the first path gets 1, and a new path after three
        // others gets 4. For a known path try_emplace inserts nothing and returns the existing
        // entry, so the number offered is dropped.
        const auto key = keys.try_emplace(path, static_cast<std::int64_t>(keys.size() + 1)).first->second;
        std::string bytes;
        if (value.type == OptionValue::kNumber)
            bytes.assign(reinterpret_cast<const char*>(&value.number), sizeof value.number);
        else if (value.type == OptionValue::kBinary)
            bytes.assign(value.bytes.begin(), value.bytes.end());
        else
            bytes = platform::Utf16ToUtf8(value.text) + '\0';
        out.push_back(
            {key, path, platform::Utf16ToUtf8(node.GetName()), static_cast<int>(value.type), bytes});
    }
    const std::u16string childPath = node.ChildKeyPath(keyPath);
    for (const auto& child : node.GetChildren())
        Collect(*child, childPath, keys, out);
}

// Plain SQLite: the same values in one table, read and written by key id and name.
class Plain {
public:
    explicit Plain(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE v(key INTEGER NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL,"
                     " data BLOB NOT NULL, PRIMARY KEY(key, name));",
                     nullptr, nullptr, nullptr);
        // Prepared after the table is created, as SQLite looks up the table's columns when it
        // compiles a statement.
        sqlite3_prepare_v2(db_, "SELECT type, data FROM v WHERE key = ?1 AND name = ?2", -1, &select_,
                           nullptr);
        // The first save inserts the rows; later saves of the same values hit the conflict branch
        // and overwrite them, so the table does not grow from run to run.
        sqlite3_prepare_v2(db_,
                           "INSERT INTO v VALUES(?1, ?2, ?3, ?4)"
                           " ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
                           -1, &upsert_, nullptr);
    }
    ~Plain() {
        // Both statements go before the connection: sqlite3_close refuses to close one that still
        // has statements.
        sqlite3_finalize(select_);
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }

    // Returns the bytes read, so nothing is optimised away.
    std::size_t Read(const Stored& value) {
        std::size_t bytes = 0;
        sqlite3_bind_int64(select_, 1, value.key);
        sqlite3_bind_text(select_, 2, value.name.data(), static_cast<int>(value.name.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(select_) == SQLITE_ROW) {
            // Copied out before the reset below, which ends the life of the column's pointer. The
            // type is added to the size so that both columns are read: 4 bytes of type 4 count as
            // 8. A missing row counts as 0.
            std::string data(static_cast<const char*>(sqlite3_column_blob(select_, 1)),
                             sqlite3_column_bytes(select_, 1));
            bytes = data.size() + static_cast<std::size_t>(sqlite3_column_int(select_, 0));
        }
        // A statement that has been stepped must be reset before it takes new bindings, so the
        // next Read depends on this.
        sqlite3_reset(select_);
        return bytes;
    }
    std::size_t Load(const std::vector<Stored>& values) {
        // Holds all the reads in one transaction; without it each SELECT would begin and end its
        // own.
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        std::size_t bytes = 0;
        for (const auto& value : values)
            bytes += Read(value);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        return bytes;
    }
    bool Save(const std::vector<Stored>& values) {
        // IMMEDIATE takes the write lock here and not at the first row.
        bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const auto& value : values) {
            sqlite3_bind_int64(upsert_, 1, value.key);
            sqlite3_bind_text(upsert_, 2, value.name.data(), static_cast<int>(value.name.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(upsert_, 3, value.type);
            sqlite3_bind_blob(upsert_, 4, value.bytes.data(), static_cast<int>(value.bytes.size()),
                              SQLITE_TRANSIENT);
            // The step stands left of `&&` so that a row is still written after an earlier one has
            // failed.
            ok = sqlite3_step(upsert_) == SQLITE_DONE && ok;
            sqlite3_reset(upsert_);
        }
        // COMMIT comes first for the same reason: it is tried even when a row failed, and that
        // failure still shows in the result.
        return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and so becomes one run.
    const int runs = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 10000) : 200;
    // A writable array, because mkdtemp puts the name it chose over the X's.
    char pattern[] = "/tmp/options-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path root = pattern;
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
        const auto dir = root / var;
        std::filesystem::create_directories(dir);
        ::setenv(var, dir.c_str(), 1);
    }
    std::filesystem::create_directories(root / "machine");
    ::setenv("VELBROOK_MACHINE_DIR", (root / "machine").c_str(), 1);

    const std::u16string rootKey = u"SOFTWARE\\Velbrook\\Penvale";
    CTarvoPDFCreatorOptions options(u"", rootKey);  // writes every default once
    std::map<std::string, std::int64_t> keys;
    std::vector<Stored> values;
    Collect(options, rootKey, keys, values);
    Plain plain(root / "plain.db");
    // Fills the table outside the timing, so the timed loads find every row and the timed saves
    // update existing ones.
    plain.Save(values);

    // Whole trees, in pairs.
    std::vector<double> loadRatio, saveRatio, loadMs, saveMs, plainLoadMs, plainSaveMs;
    bool ok = true;
    std::size_t sink = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        // The call stands before `&& ok`, so a failure in one run does not skip the work timed in
        // later ones.
        ok = options.Load() == 0 && ok;
        const double load = MillisecondsSince(start);
        start = Clock::now();
        sink += plain.Load(values);
        const double plainLoad = MillisecondsSince(start);
        start = Clock::now();
        ok = options.Save() && ok;
        const double save = MillisecondsSince(start);
        start = Clock::now();
        ok = plain.Save(values) && ok;
        const double plainSave = MillisecondsSince(start);
        loadMs.push_back(load);
        plainLoadMs.push_back(plainLoad);
        saveMs.push_back(save);
        plainSaveMs.push_back(plainSave);
        // Divided within a run, where both sides ran back to back under much the same load; the
        // median is taken of these quotients. 3 ms against 2 ms gives 1.50: above 1 the registry
        // is the slower.
        loadRatio.push_back(load / plainLoad);
        saveRatio.push_back(save / plainSave);
    }

    // Single value reads through an open key against one prepared statement each.
    std::vector<std::pair<platform::RegKey, const Stored*>> opened;
    // One entry per value, not per key, so a path with several values is opened several times. The
    // entries point into `values`, which must not change from here on.
    for (const auto& value : values) {
        platform::RegKey key;
        if (platform::RegKey::Open(platform::RegHive::CurrentUser, value.keyPath, key) == ERROR_SUCCESS)
            opened.emplace_back(key, &value);
    }
    std::vector<double> readRatio, readUs, plainReadUs;
    std::vector<std::uint8_t> data;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        for (const auto& [key, value] : opened) {
            DWORD type = 0;
            ok = key.GetValue(value->name, type, data) == ERROR_SUCCESS && ok;
            sink += data.size() + type;
        }
        // Milliseconds for the whole pass turned into microseconds per read: 2 ms over 400 values
        // is 5 us.
        const double registry = MillisecondsSince(start) * 1000 / opened.size();
        start = Clock::now();
        for (const auto& [key, value] : opened)
            sink += plain.Read(*value);
        // These reads run outside BEGIN and COMMIT, so each includes the cost of its own implicit
        // read transaction.
        const double own = MillisecondsSince(start) * 1000 / opened.size();
        readUs.push_back(registry);
        plainReadUs.push_back(own);
        readRatio.push_back(registry / own);
    }

    std::printf("option tree: %zu values in %zu keys; medians of %d paired runs\n", values.size(),
                keys.size(), runs);
    std::printf("                          registry     plain SQLite   ratio\n");
    std::printf("load, one transaction  %9.3f ms  %9.3f ms  %6.2f\n", Median(loadMs), Median(plainLoadMs),
                Median(loadRatio));
    std::printf("save, one transaction  %9.3f ms  %9.3f ms  %6.2f\n", Median(saveMs), Median(plainSaveMs),
                Median(saveRatio));
    std::printf("read of one value      %9.3f us  %9.3f us  %6.2f\n", Median(readUs), Median(plainReadUs),
                Median(readRatio));
    if (!ok)
        std::printf("(a registry call failed)\n");
    std::filesystem::remove_all(root);
    return ok && sink > 0 ? 0 : 1;
}
