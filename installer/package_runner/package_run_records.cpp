// The product record and uninstall entry of an installation, and the removal of what it recorded.
#include "installer/package_runner/package_run_internal.h"

#include "platform/storage/folders.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage_paths.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace quenby::runner {

using platform::RegHive;
using platform::RegKey;

namespace {

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

// The product keeps a copy of the runner in its folder, recorded as one of its files: its
// uninstall entry runs that copy, so the removal works once the set-up folder is gone. The removal
// moves the copy aside with the other files and deletes it when the run ends.
DWORD PackageRun::InstallRunnerCopy() {
    const fs::path self = platform::folders::ModulePath();
    const fs::path copy = targetDir_ / kRunnerCopyName;
    std::error_code ec;
    if (!fs::equivalent(self, copy, ec)) {
        if (fs::exists(fs::symlink_status(copy, ec))) {
            const fs::path aside = BackupPath();
            if (!MoveFile(copy, aside)) {
                Fail("The file " + copy.string() + " cannot be replaced.");
                return ERROR_INSTALL_FAILURE;
            }
            undo_.push_back([aside, copy] { MoveFile(aside, copy); });
        }
        undo_.push_back([copy] {
            std::error_code e;
            fs::remove(copy, e);
        });
        ec = CopyFileBytes(self, copy);
        if (!ec) {
            fs::permissions(copy,
                            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec,
                            fs::perm_options::replace, ec);
        }
        if (ec) {
            Fail("The package runner cannot be copied to " + copy.string() + ": " + ec.message(), ec.value());
            return ERROR_INSTALL_FAILURE;
        }
    }
    installedFiles_.push_back(copy.string());
    Log("File: " + copy.string() + "; installed.");
    return ERROR_SUCCESS;
}

DWORD PackageRun::WriteProductRecords(const fs::path& package) {
    // The package is kept for the removal, which runs its removal actions.
    const fs::path kept = KeptPackageFolder() / (product_ + ".msi");
    if (!CreateKeptFolder()) {
        return ERROR_INSTALL_FAILURE;
    }
    std::error_code ec;
    if (fs::weakly_canonical(package, ec) != fs::weakly_canonical(kept, ec)) {
        const fs::path temp = kept.string() + ".new";
        ec = CopyFileBytes(package, temp);
        if (!ec) {
            fs::rename(temp, kept, ec);
        }
        if (ec) {
            std::error_code left;
            fs::remove(temp, left);
            Fail("The package cannot be kept in " + kept.string() + ": " + ec.message(), ec.value());
            return ERROR_INSTALL_FAILURE;
        }
    }
    // A second installation into the same folder adds to what the first recorded; one into another
    // folder has removed the first one's files.
    auto merge = [this](std::vector<std::string> a, const std::vector<std::string>& b) {
        if (moved_) {
            a.clear();
        }
        for (const std::string& item : b) {
            if (std::find(a.begin(), a.end(), item) == a.end()) {
                a.push_back(item);
            }
        }
        return a;
    };
    RegKey key;
    DWORD err = RegKey::Create(RegHive::LocalMachine, ProductKey(product_), key);
    if (err == ERROR_SUCCESS) {
        key.SetString("ProductName", properties_["ProductName"]);
        key.SetString("VersionString", properties_["ProductVersion"]);
        key.SetString("InstallLocation", properties_["TARGETDIR"]);
        key.SetString("LocalPackage", kept.string());
        // The removal makes the same per-machine or per-user choices as the installation.
        key.SetString("AllUsers", properties_["ALLUSERS"]);
        if (const std::string setup = CommandSetupFolder(); !setup.empty())
            key.SetString("SetupFolder", setup);
        key.SetMultiString("Files", merge(previous_.files, installedFiles_));
        key.SetMultiString("Folders", merge(previous_.folders, createdFolders_));
        err = key.SetMultiString("Components", merge(previous_.components, installedComponents_));
    }
    RegKey uninstall;
    if (err == ERROR_SUCCESS) {
        err = RegKey::Create(RegHive::LocalMachine, UninstallKey(product_), uninstall);
    }
    if (err == ERROR_SUCCESS) {
        uninstall.SetString("DisplayName", properties_["ProductName"]);
        uninstall.SetString("DisplayVersion", properties_["ProductVersion"]);
        uninstall.SetString("Publisher", properties_["Manufacturer"]);
        uninstall.SetString("InstallLocation", properties_["TARGETDIR"]);
        // A shell runs the entry's command: the product's own runner by its full path, quoted for
        // the shell.
        uninstall.SetString("UninstallString", ShellQuoted((targetDir_ / kRunnerCopyName).string()) + " " +
                                                   ShellQuoted("/x" + product_));
        err = uninstall.SetDword("WindowsInstaller", 1);
    }
    if (err != ERROR_SUCCESS) {
        Log("The product record cannot be written (error " + std::to_string(err) + ").");
        // A first installation leaves no half record; an earlier one keeps what it had, so
        // that its removal still finds its files.
        if (!installed_) {
            RegKey::DeleteTree(RegHive::LocalMachine, ProductKey(product_));
            RegKey::DeleteTree(RegHive::LocalMachine, UninstallKey(product_));
            fs::remove(kept, ec);
        }
        return ERROR_INSTALL_FAILURE;
    }
    Log("Product: " + properties_["ProductName"] + " -- Installation completed successfully.");
    return ERROR_SUCCESS;
}

bool PackageRun::CreateKeptFolder() {
    std::error_code ec;
    fs::create_directories(KeptPackageFolder(), ec);
    if (ec) {
        Log("The folder " + KeptPackageFolder().string() + " cannot be created: " + ec.message());
        return false;
    }
    return true;
}

DWORD PackageRun::Remove() {
    std::string product = command_.package;
    if (!msi::IsBracedGuid(product)) {
        // A package path: its product is removed.
        std::unique_ptr<msi::PackageDatabase> package;
        if (const DWORD err = msi::PackageDatabase::Open(fs::absolute(product), package);
            err != ERROR_SUCCESS) {
            Log("The package " + product + " cannot be opened.");
            return err == ERROR_MOD_NOT_FOUND ? ERROR_INSTALL_FAILURE : err;
        }
        std::vector<msi::Row> rows;
        package->Query("SELECT `Value` FROM `Property` WHERE `Property`='ProductCode'", {}, rows);
        product = rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
    }
    for (char& c : product) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    ProductRecord record;
    if (!msi::IsBracedGuid(product) || !ReadProductRecord(product, record)) {
        Fail("The product " + product + " is not installed.");
        return ERROR_UNKNOWN_PRODUCT;
    }
    product_ = product;
    previous_ = record;
    // The removal actions of the kept package run; without it the recorded files still go.
    if (!record.package.empty() && msi::PackageDatabase::Open(record.package, db_) == ERROR_SUCCESS) {
        if (const DWORD err = Prepare(); err != ERROR_SUCCESS) {
            return err;
        }
        properties_["Installed"] = "1";
        properties_["REMOVE"] = "ALL";
        RegKey key;
        std::string location;
        if (RegKey::Open(RegHive::LocalMachine, ProductKey(product_), key) == ERROR_SUCCESS) {
            key.GetString("InstallLocation", location);
        }
        properties_["TARGETDIR"] = location;
        std::string allUsers;
        if (key.IsOpen() && key.GetString("AllUsers", allUsers) == ERROR_SUCCESS) {
            properties_["ALLUSERS"] = allUsers;
        }
        if (const DWORD err = ResolveDirectories(); err != ERROR_SUCCESS) {
            return err;
        }
        if (const DWORD err = RunSequence(); err != ERROR_SUCCESS) {
            return err;
        }
    } else {
        Log("The kept package " + record.package + " cannot be opened; the recorded files are removed.");
        if (const DWORD err = RemoveFiles(); err != ERROR_SUCCESS) {
            return err;
        }
    }
    SweepInterruptedRun(false);
    if (!filesRemoved_) {
        if (const DWORD err = RemoveFiles(); err != ERROR_SUCCESS) {
            return err;
        }
    }
    // What cannot fail any more: records, folders and the kept package.
    afterCommit_.push_back([this] { DropRecords(); });
    Log("Product: " + product_ + " -- Removal completed successfully.");
    return rebootNeeded_ ? ERROR_SUCCESS_REBOOT_REQUIRED : ERROR_SUCCESS;
}

void PackageRun::DropRecords() {
    for (const std::string& component : previous_.components) {
        msi::UnregisterComponentPath(product_, component);
    }
    RemoveSetupFolder();
    RemoveEmptyPreviousFolders();
    SweepInterruptedRun(true);
    std::error_code ec;
    fs::remove(KeptPackageFolder() / (product_ + ".msi"), ec);
    fs::remove(KeptPackageFolder(), ec);
    RegKey::DeleteTree(RegHive::LocalMachine, ProductKey(product_));
    RegKey::DeleteTree(RegHive::LocalMachine, UninstallKey(product_));
}

std::string PackageRun::CommandSetupFolder() const {
    std::string folder;
    for (const auto& [name, value] : command_.properties) {
        if (name == kSetupFolderProperty)
            folder = value;
    }
    if (folder.empty() || !fs::path(folder).is_absolute())
        return {};
    std::string normal = fs::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

void PackageRun::RemoveSetupFolder() {
    const fs::path folder = fs::path(previous_.setupFolder).lexically_normal();
    if (previous_.setupFolder.empty())
        return;
    // The set-up that runs this removal works in that folder: it stays.
    if (folder == fs::path(CommandSetupFolder())) {
        Log("The set-up folder " + folder.string() + " is in use by the set-up that runs the removal; kept.");
        return;
    }
    struct stat info {};
    if (!folder.is_absolute() || folder.filename() != kWorkingFolderName ||
        lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    // Only what the set-up made for this user: its folder is closed to everyone else.
    if (info.st_uid != geteuid() || (info.st_mode & 0022) != 0) {
        Log("The set-up folder " + folder.string() + " is not private to this user; kept.");
        return;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) {
        Log("The set-up folder " + folder.string() + " cannot be removed: " + ec.message());
        return;
    }
    Log("Removed the set-up folder " + folder.string());
    // The folders above it that held nothing else, up to the machine folder.
    const fs::path machine = platform::storage_paths::MachineFolder().lexically_normal();
    for (fs::path parent = folder.parent_path(); IsInside(parent, machine) && parent != machine;
         parent = parent.parent_path()) {
        if (!fs::is_empty(parent, ec) || ec || !fs::remove(parent, ec))
            break;
    }
}

void PackageRun::RemoveEmptyPreviousFolders() {
    std::vector<std::string> folders = previous_.folders;
    // Deepest first; a folder that still holds something of someone else's stays.
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return a > b; });
    for (const std::string& folder : folders) {
        std::error_code ec;
        fs::remove(folder, ec);
        if (ec) {
            Log("The folder " + folder + " is kept: " + ec.message());
        }
    }
}

}  // namespace quenby::runner
