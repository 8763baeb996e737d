/*
 * Builds the paths of the program's files by joining fixed names onto a few roots. Per-user paths
 * run from HomeFolder through ConfigurationFolder to ConfigurationRoot, so one change of
 * environment moves settings, registry and key together. Machine-wide paths start at
 * MachineFolder, which weighs a variable, then the user's rights. The only state is two test
 * overrides under one mutex.
 */
#include "platform/storage/storage_paths.h"

#include "platform/storage/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace platform::storage_paths {

namespace fs = std::filesystem;

namespace {

// Guards both overrides below.
std::mutex g_testMutex;
fs::path g_testAccountHome;
std::optional<bool> g_testAdministrator;

bool Administrator() {
    {
        std::lock_guard lock(g_testMutex);
        if (g_testAdministrator)
            return *g_testAdministrator;
    }
    // The effective user counts here, while AccountHome looks up the real one; a set-user-ID
    // program has two different ones.
    return geteuid() == 0;
}

// An empty variable counts as unset, so it cannot turn the machine folder into the working folder.
const char* NamedMachineFolder() {
    const char* dir = std::getenv(kMachineFolderVariable);
    return dir && *dir ? dir : nullptr;
}

fs::path AccountHome() {
    {
        std::lock_guard lock(g_testMutex);
        if (!g_testAccountHome.empty())
            return g_testAccountHome;
    }
    // Holds the strings that entry points to, so pw_dir must be copied into the returned path
    // before this goes. An entry too big for it makes the lookup fail, which yields "/".
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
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

fs::path RecoveryFolder() {
    return folders::Get(folders::SpecialFolder::LocalAppData) / kCompany / kProduct / "Recovered";
}

fs::path MachineFolder() {
    if (const char* dir = NamedMachineFolder()) {
        // With the working folder /srv, "data" gives /srv/data; the company's name is not added.
        std::error_code ec;
        fs::path absolute = fs::absolute(dir, ec);
        return ec ? fs::path(dir) : absolute;
    }
    // Root's home is closed to other users: what an administrator installs for all of them
    // lives where each of them can read it.
    if (Administrator())
        return fs::path("/var/opt") / kCompany;
    return folders::Get(folders::SpecialFolder::LocalAppData) / kCompany / "machine";
}

fs::path ProgramsFolder() {
    // The variable outranks the administrator's place: set to /srv/m, it gives root /srv/m/Program
    // Files, beside that folder's registry.db.
    if (!NamedMachineFolder() && Administrator())
        return "/opt";
    return MachineFolder() / "Program Files";
}

void Tests_SetAccountHome(const fs::path& home) {
    std::lock_guard lock(g_testMutex);
    g_testAccountHome = home;
}

void Tests_SetAdministrator(std::optional<bool> administrator) {
    std::lock_guard lock(g_testMutex);
    g_testAdministrator = administrator;
}

}  // namespace platform::storage_paths
