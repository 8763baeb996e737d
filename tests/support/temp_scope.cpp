/*
 * Gives a test its own folder tree and environment, beside small helpers for files and exit codes.
 * A TempScope makes its root, saves the variables it will change, points them into the root, and
 * on destruction restores them before deleting the tree. The environment belongs to the whole
 * process, so scopes must nest: the last one made ends first.
 */
#include "tests/support/temp_scope.h"
#include "tests/support/test_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace penvale::test {

namespace {
// Holds every variable the constructor sets, since only these are saved: one left out would keep
// pointing into the deleted root.
const char* const kVariables[] = {
    "HOME",   "XDG_CONFIG_HOME",      "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
    "TMPDIR", "VELBROOK_MACHINE_DIR", "CUPS_SERVER",   "XDG_DATA_DIRS"};

std::filesystem::path MakeTempRoot() {
    const char* base = std::getenv("PENVALE_TEST_TMP");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/penvale-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so the pattern must be writable and holds the real
    // folder name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary test folder");
    return pattern;
}
}  // namespace

TempScope::TempScope() : root_(MakeTempRoot()) {
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    const std::pair<const char*, std::filesystem::path> values[] = {{"HOME", Home()},
                                                                    {"XDG_CONFIG_HOME", Config()},
                                                                    {"XDG_DATA_HOME", Data()},
                                                                    {"XDG_CACHE_HOME", Cache()},
                                                                    {"XDG_RUNTIME_DIR", Runtime()},
                                                                    {"TMPDIR", Temp()},
                                                                    {"VELBROOK_MACHINE_DIR", Machine()}};
    for (const auto& [name, path] : values) {
        std::filesystem::create_directories(path);
        setenv(name, path.c_str(), 1);
    }
    // The machine's shared data folder comes first, so an all-users desktop entry lands there and
    // never in the system's applications folder; the toolkit still finds its own data after it.
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string systemData = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    std::filesystem::create_directories(Machine() / "share");
    // For a scope inside another the inner folder comes first: with the variable unset at the
    // start, inner/machine/share:outer/machine/share:/usr/local/share:/usr/share.
    setenv("XDG_DATA_DIRS", ((Machine() / "share").string() + ":" + systemData).c_str(), 1);
    // No CUPS server answers unless a test starts its own: the machine's is never reached.
    setenv("CUPS_SERVER", (root_ / "no-cups.sock").c_str(), 1);
    // create_directories leaves the mode to the umask (0755 under 022), while a runtime folder has
    // to be its owner's alone, 0700.
    std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

TempScope::~TempScope() {
    for (const auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::error_code ec;
    // The error_code form reports a file-system error instead of throwing, which would end the
    // program from a destructor.
    std::filesystem::remove_all(root_, ec);
}

std::filesystem::path DataDir() {
    const char* dir = std::getenv("PENVALE_TEST_DATA");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(PENVALE_SOURCE_DIR) / "tests/data";
}

// A failure outranks a skip: rc 1 stays 1, while rc 0 with nine passes and one skip becomes 77.
int SkippedOr(int rc) {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    // One skip among passes is a skip too: ctest shows the run as passed otherwise.
    if (rc == 0 && unit.skipped_test_count() > 0) {
        std::fprintf(stderr, "%d of the tests that ran skipped, so the run counts as skipped\n",
                     unit.skipped_test_count());
        return kSkipped;
    }
    return rc;
}

std::filesystem::path SourceDir() {
    return PENVALE_SOURCE_DIR;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // A bare file name has an empty parent path, which create_directories would refuse.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace penvale::test
