#include "platform/storage/storage_paths.h"

#include "platform/desktop/autostart.h"
#include "platform/storage/profile.h"
#include "platform/storage/protect.h"
#include "platform/registry/registry.h"

#include "tests/support/temp_scope.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace paths = platform::storage_paths;
using platform::RegHive;
using platform::RegKey;

// Which variables a case sets; "@" stands for the scope's root, "-" for unset.
struct Environment {
    const char* home;
    const char* config;
};

// Runs in a scope of its own, from a working folder inside it, with the password database's home
// inside it too, so a file that went anywhere else is seen.
class StorageScope {
public:
    explicit StorageScope(const Environment& env) : previous_(fs::current_path()) {
        fs::create_directories(Root() / "work");
        fs::current_path(Root() / "work");
        paths::Tests_SetAccountHome(Root() / "account");
        paths::Tests_SetAdministrator(false);
        Set("HOME", env.home);
        Set("XDG_CONFIG_HOME", env.config);
        // The machine folder and the data folder follow the home as well.
        unsetenv("XDG_DATA_HOME");
        unsetenv(paths::kMachineFolderVariable);
    }
    ~StorageScope() {
        paths::Tests_SetAccountHome({});
        paths::Tests_SetAdministrator(std::nullopt);
        fs::current_path(previous_);
    }

    const fs::path& Root() const { return scope_.Root(); }

    // Every file below the scope's root, relative to it, sorted; a database's log files beside it
    // are left out (they come and go with its connection).
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Root())) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.ends_with("-wal") || name.ends_with("-shm"))
                continue;
            files.push_back(fs::relative(entry.path(), Root()).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

private:
    void Set(const char* name, const char* value) {
        const std::string text = value;
        if (text == "-")
            unsetenv(name);
        else if (text.starts_with("@"))
            setenv(name, (Root().string() + text.substr(1)).c_str(), 1);
        else
            setenv(name, value, 1);
    }

    penvale::test::TempScope scope_;
    fs::path previous_;
};

// What the program stores for a user: a registry value in each hive, a password sealed with the
// user's key and kept in the registry, a setting in options.ini (and the lock its writers take),
// a RunOnce entry.
void RunTheStores() {
    std::vector<std::uint8_t> sealed;
    ASSERT_TRUE(platform::protect::Protect({'p', 'w'}, sealed));
    RegKey user;
    ASSERT_EQ(RegKey::Create(RegHive::CurrentUser, paths::kProductKey, user), ERROR_SUCCESS);
    ASSERT_EQ(user.SetBinary("Password", sealed.data(), sealed.size()), ERROR_SUCCESS);
    RegKey machine;
    ASSERT_EQ(RegKey::Create(RegHive::LocalMachine, paths::kProductKey, machine), ERROR_SUCCESS);
    ASSERT_EQ(machine.SetDword("Installed", 1), ERROR_SUCCESS);

    fs::create_directories(paths::SettingsFolder());
    ASSERT_TRUE(platform::profile::WriteString(paths::SettingsFolder() / "options.ini", "Settings",
                                               "Language", "de"));
    ASSERT_EQ(platform::autostart::SetRunOnce("resume", "/bin/true", "--resume"), ERROR_SUCCESS);

    // Read back through the same lookups: the sealed password opens with the key beside it.
    RegKey reopened;
    ASSERT_EQ(RegKey::Open(RegHive::CurrentUser, paths::kProductKey, reopened), ERROR_SUCCESS);
    std::vector<std::uint8_t> stored, plain;
    ASSERT_EQ(reopened.GetBinary("Password", stored), ERROR_SUCCESS);
    ASSERT_TRUE(platform::protect::Unprotect(stored, plain));
    EXPECT_EQ(plain, (std::vector<std::uint8_t>{'p', 'w'}));
}

// A relative or missing HOME once sent the registry to the working folder while the key went to
// the account's home, so the sealed passwords lost their key.
TEST(StoragePaths, EveryStoreWritesIntoOneConfigurationFolder) {
    const struct {
        const char* label;
        Environment env;
        std::vector<std::string> files;
    } cases[] = {
        {"relative HOME",
         {"home", "-"},
         {"account/.config/Velbrook/Penvale/options.ini", "account/.config/Velbrook/Penvale/options.ini.lock",
          "account/.config/Velbrook/protect.key", "account/.config/Velbrook/registry.db",
          "account/.config/autostart/resume.desktop", "account/.local/share/Velbrook/machine/registry.db"}},
        {"HOME unset",
         {"-", "-"},
         {"account/.config/Velbrook/Penvale/options.ini", "account/.config/Velbrook/Penvale/options.ini.lock",
          "account/.config/Velbrook/protect.key", "account/.config/Velbrook/registry.db",
          "account/.config/autostart/resume.desktop", "account/.local/share/Velbrook/machine/registry.db"}},
        {"HOME empty",
         {"", "-"},
         {"account/.config/Velbrook/Penvale/options.ini", "account/.config/Velbrook/Penvale/options.ini.lock",
          "account/.config/Velbrook/protect.key", "account/.config/Velbrook/registry.db",
          "account/.config/autostart/resume.desktop", "account/.local/share/Velbrook/machine/registry.db"}},
        {"absolute HOME",
         {"@/home", "-"},
         {"home/.config/Velbrook/Penvale/options.ini", "home/.config/Velbrook/Penvale/options.ini.lock",
          "home/.config/Velbrook/protect.key", "home/.config/Velbrook/registry.db",
          "home/.config/autostart/resume.desktop", "home/.local/share/Velbrook/machine/registry.db"}},
        {"XDG_CONFIG_HOME set",
         {"@/home", "@/config"},
         {"config/Velbrook/Penvale/options.ini", "config/Velbrook/Penvale/options.ini.lock",
          "config/Velbrook/protect.key", "config/Velbrook/registry.db", "config/autostart/resume.desktop",
          "home/.local/share/Velbrook/machine/registry.db"}},
        {"XDG_CONFIG_HOME set, relative HOME",
         {"home", "@/config"},
         {"account/.local/share/Velbrook/machine/registry.db", "config/Velbrook/Penvale/options.ini",
          "config/Velbrook/Penvale/options.ini.lock", "config/Velbrook/protect.key",
          "config/Velbrook/registry.db", "config/autostart/resume.desktop"}},
        {"relative XDG_CONFIG_HOME ignored",
         {"@/home", "config"},
         {"home/.config/Velbrook/Penvale/options.ini", "home/.config/Velbrook/Penvale/options.ini.lock",
          "home/.config/Velbrook/protect.key", "home/.config/Velbrook/registry.db",
          "home/.config/autostart/resume.desktop", "home/.local/share/Velbrook/machine/registry.db"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StorageScope scope(c.env);
        RunTheStores();
        EXPECT_EQ(scope.Files(), c.files);
    }
}

TEST(StoragePaths, EachPlaceHasItsName) {
    StorageScope scope({"@/home", "-"});
    const fs::path root = scope.Root();
    const std::pair<fs::path, fs::path> cases[] = {
        {paths::HomeFolder(), root / "home"},
        {paths::ConfigurationFolder(), root / "home/.config"},
        {paths::ConfigurationRoot(), root / "home/.config/Velbrook"},
        {paths::SettingsFolder(), root / "home/.config/Velbrook/Penvale"},
        {paths::UserRegistryFile(), root / "home/.config/Velbrook/registry.db"},
        {paths::KeyFile(), root / "home/.config/Velbrook/protect.key"},
        {paths::CacheFolder(), root / "cache/Velbrook/Penvale"},
        {paths::TemporaryFolder("/tmp"), "/tmp/Velbrook/Penvale"},
        {paths::RecoveryFolder(), root / "home/.local/share/Velbrook/Penvale/Recovered"},
        {paths::MachineFolder(), root / "home/.local/share/Velbrook/machine"},
        {paths::MachineRegistryFile(), root / "home/.local/share/Velbrook/machine/registry.db"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(path, expected);
    setenv("VELBROOK_MACHINE_DIR", "machine", 1);  // relative: taken from the working folder
    EXPECT_EQ(paths::MachineFolder(), fs::canonical(root / "work") / "machine");
    EXPECT_EQ(scope.Files(), std::vector<std::string>{});  // nothing is created
}

}  // namespace
