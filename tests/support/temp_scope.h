#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace penvale::test {

// Points HOME, the XDG folders, TMPDIR and VELBROOK_MACHINE_DIR at a fresh temporary folder for
// as long as it lives, and puts the previous values back afterwards. Nothing a test does then
// reaches the real user's files, and tests in separate processes never share state.
class TempScope {
public:
    TempScope();
    ~TempScope();
    TempScope(const TempScope&) = delete;
    TempScope& operator=(const TempScope&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Home() const { return root_ / "home"; }
    std::filesystem::path Config() const { return root_ / "config"; }
    std::filesystem::path Data() const { return root_ / "data"; }
    std::filesystem::path Cache() const { return root_ / "cache"; }
    std::filesystem::path Runtime() const { return root_ / "run"; }
    std::filesystem::path Temp() const { return root_ / "tmp"; }
    std::filesystem::path Machine() const { return root_ / "machine"; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Base fixture: every test gets its own user and machine scope.
class ScopedTest : public ::testing::Test {
protected:
    TempScope scope_;
};

// Folder of checked-in test fixtures (tests/data).
std::filesystem::path DataDir();

// Writes text to a file, creating its folder.
void WriteFile(const std::filesystem::path& path, const std::string& text);
// Reads a whole file; empty when it is missing.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace penvale::test
