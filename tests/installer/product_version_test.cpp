// The set-up program's built-in configuration and the product package carry the version of the
// build, written in one place (the project's version): the wizard's header, the package and the
// program's -Info show the same version.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The Property table of an MSI package as msiinfo prints it; empty when it cannot.
std::string PackageProperties(const fs::path& package) {
    const std::string command = "msiinfo export '" + package.string() + "' Property 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, read);
        pclose(pipe);
    }
    return text;
}

TEST(ProductVersion, ThePackageCarriesTheBuildsVersion) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const fs::path package = fs::path(bin) / "penvale.msi";
    ASSERT_TRUE(fs::exists(package)) << package;
    if (std::system("command -v msiinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "msiinfo (msitools) is not installed";
    const std::string properties = PackageProperties(package);
    EXPECT_NE(properties.find("\nProductVersion\t4.0.0\r\n"), std::string::npos) << properties;
}

}  // namespace
