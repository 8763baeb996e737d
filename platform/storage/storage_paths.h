#pragma once
// Where the programs keep their files: the only place that names the company's and the product's
// folders and registry keys, and the only rule for the user's home. Every call reads the
// environment afresh; nothing here creates a folder.
//   home                $HOME when it is absolute, else the account's home in the password
//                       database (a relative $HOME would send each file somewhere else with
//                       the working folder)
//   configuration       $XDG_CONFIG_HOME when it is absolute, else <home>/.config
//   configuration root  <configuration>/Velbrook: registry.db (HKCU), protect.key
//   settings folder     <configuration root>/Penvale: options.ini, workspace.xml, AppLog.txt
//   machine folder      $VELBROOK_MACHINE_DIR (made absolute), else for an administrator (root)
//                       /var/opt/Velbrook, else <XDG data>/Velbrook/machine
//   programs folder     <machine folder>/Program Files, but /opt for an administrator whose
//                       machine folder the variable does not name
// An administrator's machine folder and programs folder are the file-system hierarchy's places
// for add-on software (its variable data under /var/opt, its programs under /opt): what root
// installs there for all users, every user can read and run.

#include <filesystem>
#include <optional>

namespace platform::storage_paths {

inline constexpr char kCompany[] = "Velbrook";
inline constexpr char kProduct[] = "Penvale";
// The runtime folder's name: <XDG runtime>/velbrook, or <temp>/velbrook-runtime-<uid> without one.
inline constexpr char kRuntimeFolder[] = "velbrook";
// The program's settings file in the settings folder.
inline constexpr char kOptionsFile[] = "options.ini";
// The environment variable that names the machine folder.
inline constexpr char kMachineFolderVariable[] = "VELBROOK_MACHINE_DIR";
// The company's and the product's registry keys below a hive's root. Key names compare without
// regard to case; each keeps the spelling its readers and writers have always used, as a key is
// stored with the case it was created with.
inline constexpr char kCompanyKey[] = "Software\\Velbrook";
inline constexpr char kProductKey[] = "Software\\Velbrook\\Penvale";
// The PDF options' key (the printer environment's registry key).
inline constexpr char16_t kOptionsKey[] = u"SOFTWARE\\Velbrook\\Penvale";

// The user's home folder; "/" when neither $HOME nor the password database names one.
std::filesystem::path HomeFolder();
// The user's configuration folder ($XDG_CONFIG_HOME or <home>/.config).
std::filesystem::path ConfigurationFolder();
// <configuration>/Velbrook.
std::filesystem::path ConfigurationRoot();
// <configuration>/Velbrook/Penvale.
std::filesystem::path SettingsFolder();
// The current user's registry database: <configuration>/Velbrook/registry.db.
std::filesystem::path UserRegistryFile();
// The machine's registry database: <machine folder>/registry.db.
std::filesystem::path MachineRegistryFile();
// The key that seals the user's stored passwords: <configuration>/Velbrook/protect.key.
std::filesystem::path KeyFile();
// The product's cache: <XDG cache>/Velbrook/Penvale.
std::filesystem::path CacheFolder();
// The product's folder below a temporary folder `base`: <base>/Velbrook/Penvale.
std::filesystem::path TemporaryFolder(const std::filesystem::path& base);
// Where documents closed with unsaved changes are kept: <local application data>/Velbrook/Penvale/Recovered.
std::filesystem::path RecoveryFolder();
// What the original keeps for all users.
std::filesystem::path MachineFolder();
// Where the original's program files folder is.
std::filesystem::path ProgramsFolder();

// The home the password database would give, for tests that run without $HOME; an empty path
// puts the real lookup back.
void Tests_SetAccountHome(const std::filesystem::path& home);
// Whether the process counts as an administrator for the two folders above; empty puts the real
// answer (effective user 0) back.
void Tests_SetAdministrator(std::optional<bool> administrator);

}  // namespace platform::storage_paths
