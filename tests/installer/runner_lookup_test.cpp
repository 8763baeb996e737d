// The set-up program copied alone to another folder, as a user might copy it, started without a
// display: it names the package runner it could not find, not a library package.
#include "tests/support/temp_scope.h"

#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;

class RunnerLookupTest : public penvale::test::ScopedTest {};

TEST_F(RunnerLookupTest, ACopyWithoutItsRunnerNamesTheRunner) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const fs::path alone = scope_.Root() / "alone";
    fs::create_directories(alone);
    fs::copy_file(fs::path(bin) / "quenby", alone / "quenby");
    ASSERT_FALSE(fs::exists("/usr/bin/msiexec") || fs::exists("/bin/msiexec"));

    const struct {
        const char* language;
        std::string expected;
        const char* notExpected;
    } cases[] = {
        {"C",
         "The package runner msiexec was not found beside the set-up program in " + alone.string() +
             ", in the product's folder or on the search path. Copy msiexec, which comes with the set-up "
             "program, into " +
             alone.string() + " and start the installation again.",
         "Install the Debian package"},
        {"ru_RU.UTF-8",
         "Программа установки пакетов msiexec не найдена ни рядом с программой установки в " +
             alone.string() + ", ни в папке продукта, ни в путях поиска.",
         "Установите пакет Debian"},
    };
    for (const auto& c : cases) {
        const fs::path errors = scope_.Root() / (std::string(c.language) + ".err");
        platform::Process process;
        // No display, so the box's text goes to standard error; a search path without a runner.
        ASSERT_EQ(process.Start("/usr/bin/env",
                                {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "PATH=/usr/bin:/bin",
                                 std::string("LC_ALL=") + c.language, "sh", "-c", "exec \"$0\" 2>\"$1\"",
                                 (alone / "quenby").string(), errors.string()}),
                  ERROR_SUCCESS);
        ASSERT_EQ(process.Wait(platform::INFINITE), platform::WAIT_OBJECT_0);
        DWORD code = 0;
        ASSERT_TRUE(process.ExitCode(code));
        EXPECT_EQ(code, 3u) << c.language;
        const std::string text = ReadFile(errors);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_EQ(text.find(c.notExpected), std::string::npos) << text;
        EXPECT_EQ(text.find("libmsi0"), std::string::npos) << text;
    }
}

}  // namespace
