/*
 * Builds the paths of the program's files from the environment, the password database and the
 * folders module. Per-user files hang from ConfigurationRoot, which rests on $XDG_CONFIG_HOME or
 * the home; the machine registry hangs from MachineFolder instead. The only state is a test's
 * account home, kept under a mutex.
 */
#include "platform/storage_paths.h"

#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace platform::storage_paths {

namespace fs = std::filesystem;

namespace {

std::mutex g_accountHomeMutex;
fs::path g_testAccountHome;

fs::path AccountHome() {
    {
        // Held just for the copy, not during the password lookup below.
        std::lock_guard lock(g_accountHomeMutex);
        if (!g_testAccountHome.empty())
            return g_testAccountHome;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a zero result and a null found, so both are tested. The
    // returned path copies pw_dir before the buffer is freed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/";
}

}  // namespace

fs::path HomeFolder() {
    // A service started with a bare environment has no $HOME; a relative one would move with the
    // working folder. The password database knows the account's home either way.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    return AccountHome();
}

fs::path ConfigurationFolder() {
    // With HOME=/home/ann, a relative value such as "conf" is ignored and the result is
    // /home/ann/.config.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    return HomeFolder() / ".config";
}

fs::path ConfigurationRoot() {
    return ConfigurationFolder() / kCompany;
}

fs::path SettingsFolder() {
    return ConfigurationRoot() / kProduct;
}

fs::path UserRegistryFile() {
    return ConfigurationRoot() / "registry.db";
}

fs::path MachineRegistryFile() {
    return MachineFolder() / "registry.db";
}

fs::path KeyFile() {
    return ConfigurationRoot() / "protect.key";
}

fs::path CacheFolder() {
    return TemporaryFolder(folders::CacheFolder());
}

fs::path TemporaryFolder(const fs::path& base) {
    return base / kCompany / kProduct;
}

fs::path MachineFolder() {
    // Set and not empty, the variable names the whole folder, with nothing appended; a relative
    // name is resolved against the working folder at each call.
    if (const char* dir = std::getenv(kMachineFolderVariable); dir && *dir) {
        std::error_code ec;
        fs::path absolute = fs::absolute(dir, ec);
        return ec ? fs::path(dir) : absolute;
    }
    return folders::Get(folders::SpecialFolder::LocalAppData) / kCompany / "machine";
}

void Tests_SetAccountHome(const fs::path& home) {
    std::lock_guard lock(g_accountHomeMutex);
    g_testAccountHome = home;
}

}  // namespace platform::storage_paths
