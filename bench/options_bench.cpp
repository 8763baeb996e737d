// Loads and saves the whole PDF-creation option tree through the registry and compares the time
// per load with a plain SQLite read of as many values. Runs in a temporary user and machine scope.
#include "options/model/opt.h"
#include "options/model/print_options.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start, int runs) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / runs;
}

int CountValues(const COpt& node) {
    int n = node.GetValue().type != OptionValue::kNone ? 1 : 0;
    for (const auto& child : node.GetChildren()) {
        n += CountValues(*child);
    }
    return n;
}

// One SELECT per value from a table of `count` values, as a reader with no layer of its own would.
double PlainSqliteRead(const std::filesystem::path& file, int count, int runs) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        return -1;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE v(name TEXT PRIMARY KEY, type INT, data BLOB);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO v VALUES(?1, 4, ?2)", -1, &insert, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string name = "Value" + std::to_string(i);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, &i, sizeof i, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, data FROM v WHERE name = ?1", -1, &select, nullptr);
    long long sum = 0;
    const auto start = Clock::now();
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "Value" + std::to_string(i);
            sqlite3_bind_text(select, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) {
                sum += sqlite3_column_bytes(select, 1);
            }
            sqlite3_reset(select);
        }
    }
    const double ms = MillisecondsSince(start, runs);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return sum > 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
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

    CTarvoPDFCreatorOptions options(u"", u"SOFTWARE\\Velbrook\\Penvale");  // writes every default once
    const int values = CountValues(options);

    auto start = Clock::now();
    for (int run = 0; run < runs; ++run) {
        options.Load();
    }
    const double load = MillisecondsSince(start, runs);

    start = Clock::now();
    bool saved = true;
    for (int run = 0; run < runs; ++run) {
        saved = options.Save() && saved;
    }
    const double save = MillisecondsSince(start, runs);

    const double plain = PlainSqliteRead(root / "plain.db", values, runs);

    std::printf("option tree: %d values, %d runs\n", values, runs);
    std::printf("load through the registry: %8.3f ms per load\n", load);
    std::printf("save through the registry: %8.3f ms per save%s\n", save, saved ? "" : " (a write failed)");
    std::printf("plain SQLite read of %d values: %8.3f ms\n", values, plain);
    std::filesystem::remove_all(root);
    return saved ? 0 : 1;
}
