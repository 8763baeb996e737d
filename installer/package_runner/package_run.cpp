// The package run: tables read through libmsi, files through the cabinet layer, records in the
// HKLM database, and an undo list that rolls every change back when a step fails.
#include "installer/package_runner/package_run.h"

#include "installer/package_runner/package_condition.h"

#include "platform/cabinet.h"
#include "platform/folders.h"
#include "platform/msi.h"
#include "platform/msi_database.h"
#include "platform/registry.h"

#include <dlfcn.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace quenby::runner {

namespace fs = std::filesystem;
namespace msi = platform::msi;
using platform::RegHive;
using platform::RegKey;

namespace {

// The newest package schema this runner reads (Windows Installer 5.0).
constexpr int kSupportedSchema = 500;

// Custom action type bits.
constexpr int kTypeMask = 0x3F;
constexpr int kTypeDllInBinary = 1;
constexpr int kTypeSetProperty = 51;
constexpr int kTypeSetDirectory = 35;
constexpr int kFlagContinue = 0x40;
constexpr int kFlagRollback = 0x100;
constexpr int kFlagCommit = 0x200;
constexpr int kFlagInScript = 0x400;

// What a custom action answers.
constexpr UINT kActionNoMoreItems = 259;

std::string ProductKey(const std::string& product) {
    return std::string(msi::kProductsKey) + "\\" + product;
}
std::string UninstallKey(const std::string& product) {
    return std::string(msi::kUninstallKey) + "\\" + product;
}

// The long name of "short|long", or the whole text.
std::string LongName(const std::string& name) {
    const std::size_t bar = name.find('|');
    return bar == std::string::npos ? name : name.substr(bar + 1);
}

// A single name that stays where it is put: no separators, not "." or "..".
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path p = path.lexically_normal();
    const fs::path f = folder.lexically_normal();
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) {
            continue;  // the trailing separator of a folder
        }
        if (pi == p.end() || *pi != *fi) {
            return false;
        }
    }
    return true;
}

// Moves a file, across file systems when need be.
bool MoveFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) {
        return true;
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        return false;
    }
    fs::remove(from, ec);
    return true;
}

struct Component {
    std::string id;         // the component's GUID in braces, or empty
    std::string directory;  // Directory_ key
    std::string keyPath;    // File key, or empty for the folder
    bool selected = true;
};

struct File {
    std::string key;
    std::string component;
    fs::path target;
    int sequence = 0;
};

struct ProductRecord {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> components;
    std::string package;
};

bool ReadProductRecord(const std::string& product, ProductRecord& record) {
    RegKey key;
    if (RegKey::Open(RegHive::LocalMachine, ProductKey(product), key) != ERROR_SUCCESS) {
        return false;
    }
    key.GetMultiString("Files", record.files);
    key.GetMultiString("Folders", record.folders);
    key.GetMultiString("Components", record.components);
    key.GetString("LocalPackage", record.package);
    return true;
}

class PackageRun {
public:
    PackageRun(const RunnerCommand& command, RunLog& log) : command_(command), log_(log) {}

    DWORD Run() {
        const DWORD result = command_.action == RunnerCommand::kRemove ? Remove() : Install();
        if (result == ERROR_SUCCESS || result == ERROR_SUCCESS_REBOOT_REQUIRED) {
            Commit();
        } else if (!undo_.empty()) {
            Rollback();
        }
        CleanTemporary();
        return result;
    }

private:
    // ---- installation ----

    DWORD Install() {
        const fs::path package = fs::absolute(command_.package);
        if (const DWORD err = OpenPackage(package); err != ERROR_SUCCESS) {
            return err;
        }
        if (const DWORD err = Prepare(); err != ERROR_SUCCESS) {
            return err;
        }
        installed_ = ReadProductRecord(product_, previous_);
        if (installed_) {
            properties_["Installed"] = "1";
            Log("The product " + product_ + " is installed already: installing again over it.");
        }
        if (const DWORD err = ResolveDirectories(); err != ERROR_SUCCESS) {
            return err;
        }
        if (const DWORD err = ReadComponentsAndFiles(); err != ERROR_SUCCESS) {
            return err;
        }
        if (const DWORD err = RunSequence(); err != ERROR_SUCCESS) {
            return err;
        }
        if (const DWORD err = WriteProductRecords(package); err != ERROR_SUCCESS) {
            return err;
        }
        return rebootNeeded_ ? ERROR_SUCCESS_REBOOT_REQUIRED : ERROR_SUCCESS;
    }

    DWORD OpenPackage(const fs::path& package) {
        Log("Opening package: " + package.string());
        const DWORD err = msi::PackageDatabase::Open(package, db_);
        if (err == ERROR_MOD_NOT_FOUND) {
            Log("The package library (libmsi) cannot be loaded.");
            return ERROR_INSTALL_FAILURE;
        }
        if (err != ERROR_SUCCESS) {
            Log("Note: 1: 2203 2: " + package.string() + " 3: the package cannot be opened.");
            return err;
        }
        const int schema = db_->SchemaVersion();
        if (schema > kSupportedSchema) {
            Log("The package needs Windows Installer " + std::to_string(schema) +
                "; this runner reads up to " + std::to_string(kSupportedSchema) + ".");
            return msi::ERROR_INSTALL_PACKAGE_VERSION;
        }
        return ERROR_SUCCESS;
    }

    // Properties of the package, then of the command line; the transform check.
    DWORD Prepare() {
        std::vector<msi::Row> rows;
        db_->Query("SELECT `Property`,`Value` FROM `Property`", {}, rows);
        for (const msi::Row& row : rows) {
            if (row.size() >= 2) {
                properties_[row[0]] = row[1];
            }
        }
        for (const auto& [name, value] : command_.properties) {
            properties_[name] = value;
            Log("Command line property: " + name + " = " + value);
        }
        product_ = properties_["ProductCode"];
        if (!msi::IsBracedGuid(product_)) {
            Log("The package has no valid ProductCode.");
            return ERROR_INSTALL_FAILURE;
        }
        const auto transforms = properties_.find("TRANSFORMS");
        if (transforms != properties_.end() && !transforms->second.empty()) {
            std::string list = transforms->second;
            std::size_t from = 0;
            while (from <= list.size()) {
                const std::size_t semi = std::min(list.find(';', from), list.size());
                const std::string name = list.substr(from, semi - from);
                from = semi + 1;
                if (name.empty()) {
                    continue;
                }
                if (name.front() != ':' || !db_->HasStorage(name.substr(1))) {
                    Log("The transform " + name + " cannot be found in the package.");
                    return msi::ERROR_INSTALL_TRANSFORM_FAILURE;
                }
                // An embedded language transform changes only the texts a user interface shows;
                // this runner shows none, so it is checked and noted, not applied.
                Log("The embedded transform " + name + " is present; its texts are for the user interface.");
            }
        }
        return ERROR_SUCCESS;
    }

    // Every folder of the Directory table under TARGETDIR; a directory property given on the
    // command line is taken only for TARGETDIR, so nothing is placed outside it.
    DWORD ResolveDirectories() {
        std::string target = properties_["TARGETDIR"];
        if (target.empty() || !fs::path(target).is_absolute()) {
            Log("TARGETDIR must name an absolute folder; it is '" + target + "'.");
            return ERROR_INSTALL_FAILURE;
        }
        targetDir_ = fs::path(target).lexically_normal();
        std::vector<msi::Row> rows;
        db_->Query("SELECT `Directory`,`Directory_Parent`,`DefaultDir` FROM `Directory`", {}, rows);
        std::map<std::string, std::pair<std::string, std::string>> table;
        for (const msi::Row& row : rows) {
            if (row.size() >= 3) {
                table[row[0]] = {row[1], row[2]};
            }
        }
        std::function<bool(const std::string&, int)> resolve = [&](const std::string& id, int depth) {
            if (directories_.count(id) != 0) {
                return true;
            }
            const auto it = table.find(id);
            if (it == table.end() || depth > 64) {
                return false;
            }
            const auto& [parent, defaultDir] = it->second;
            if (parent.empty() || parent == id) {
                directories_[id] = targetDir_;
                return true;
            }
            if (!resolve(parent, depth + 1)) {
                return false;
            }
            // "target:source"; the target's long name; "." stays in the parent.
            std::string name = LongName(defaultDir.substr(0, defaultDir.find(':')));
            if (name == ".") {
                directories_[id] = directories_[parent];
                return true;
            }
            if (!IsPlainName(name)) {
                Log("The folder name '" + name + "' of " + id + " is refused.");
                return false;
            }
            directories_[id] = directories_[parent] / name;
            return true;
        };
        for (const auto& [id, row] : table) {
            if (!resolve(id, 0)) {
                Log("The folder " + id + " cannot be resolved.");
                return ERROR_INSTALL_FAILURE;
            }
        }
        for (const auto& [id, path] : directories_) {
            if (id != "TARGETDIR" && properties_.count(id) != 0 &&
                command_.action == RunnerCommand::kInstall && properties_[id] != path.string() + "/") {
                Log("The folder property " + id + " is ignored: every folder stays inside TARGETDIR.");
            }
            properties_[id] = path.string() + "/";
        }
        return ERROR_SUCCESS;
    }

    DWORD ReadComponentsAndFiles() {
        std::vector<msi::Row> rows;
        db_->Query("SELECT `Component`,`ComponentId`,`Directory_`,`Condition`,`KeyPath` FROM `Component`", {},
                   rows);
        for (const msi::Row& row : rows) {
            if (row.size() < 5) {
                continue;
            }
            Component component{row[1], row[2], row[4], EvaluateCondition(row[3], properties_)};
            if (directories_.count(component.directory) == 0) {
                Log("The component " + row[0] + " names an unknown folder.");
                return ERROR_INSTALL_FAILURE;
            }
            components_[row[0]] = component;
        }
        db_->Query("SELECT `File`,`Component_`,`FileName`,`Sequence` FROM `File`", {}, rows);
        for (const msi::Row& row : rows) {
            if (row.size() < 4) {
                continue;
            }
            const auto component = components_.find(row[1]);
            if (component == components_.end()) {
                Log("The file " + row[0] + " belongs to no component.");
                return ERROR_INSTALL_FAILURE;
            }
            if (!component->second.selected) {
                continue;
            }
            const std::string name = LongName(row[2]);
            if (!IsPlainName(name)) {
                Log("The file name '" + name + "' is refused.");
                return ERROR_INSTALL_FAILURE;
            }
            File file{row[0], row[1], directories_[component->second.directory] / name,
                      std::atoi(row[3].c_str())};
            if (!IsInside(file.target, targetDir_)) {
                Log("The file " + file.target.string() + " would leave TARGETDIR.");
                return ERROR_INSTALL_FAILURE;
            }
            files_[row[0]] = file;
        }
        return ERROR_SUCCESS;
    }

    // ---- the sequence ----

    DWORD RunSequence() {
        std::vector<msi::Row> rows;
        if (db_->Query(
                "SELECT `Action`,`Condition`,`Sequence` FROM `InstallExecuteSequence` ORDER BY `Sequence`",
                {}, rows) != ERROR_SUCCESS) {
            Log("The package has no InstallExecuteSequence.");
            return ERROR_INSTALL_FAILURE;
        }
        std::vector<msi::Row> actions;
        db_->Query("SELECT `Action`,`Type`,`Source`,`Target` FROM `CustomAction`", {}, actions);
        for (const msi::Row& action : actions) {
            if (action.size() >= 4) {
                customActions_[action[0]] = action;
            }
        }
        for (const msi::Row& row : rows) {
            if (row.size() < 3 || std::atoi(row[2].c_str()) <= 0) {
                continue;
            }
            const std::string& action = row[0];
            bool valid = true;
            if (!EvaluateCondition(row[1], properties_, &valid)) {
                if (!valid) {
                    Log("The condition of " + action + " cannot be read: " + row[1]);
                    return ERROR_INSTALL_FAILURE;
                }
                Log("Skipping action: " + action + " (condition is false)");
                continue;
            }
            Log("Doing action: " + action);
            const DWORD result = DoAction(action);
            Log("Action ended: " + action + ". Return value " +
                std::to_string(result == ERROR_SUCCESS ? 1 : 3) + ".");
            if (result == kActionNoMoreItems) {
                break;
            }
            if (result != ERROR_SUCCESS) {
                return result;
            }
        }
        return ERROR_SUCCESS;
    }

    DWORD DoAction(const std::string& action) {
        const bool removing = command_.action == RunnerCommand::kRemove;
        if (action == "ProcessComponents") {
            return removing ? ERROR_SUCCESS : RegisterComponents();
        }
        if (action == "InstallFiles") {
            return removing ? ERROR_SUCCESS : InstallFiles();
        }
        if (action == "RemoveFiles") {
            return removing ? RemoveFiles() : ERROR_SUCCESS;
        }
        if (action == "ScheduleReboot") {
            rebootNeeded_ = true;
            return ERROR_SUCCESS;
        }
        const auto custom = customActions_.find(action);
        if (custom != customActions_.end()) {
            return CustomAction(custom->second);
        }
        // Costing, validation, publishing and the other standard actions have nothing to do here.
        return ERROR_SUCCESS;
    }

    DWORD RegisterComponents() {
        for (const auto& [name, component] : components_) {
            if (!component.selected || !msi::IsBracedGuid(component.id)) {
                continue;
            }
            fs::path keyPath = directories_[component.directory];
            if (!component.keyPath.empty()) {
                const auto file = files_.find(component.keyPath);
                if (file == files_.end()) {
                    continue;
                }
                keyPath = file->second.target;
            }
            DWORD size = 0;
            const bool had =
                msi::MsiGetComponentPath(product_, component.id, nullptr, &size) != msi::INSTALLSTATE_UNKNOWN;
            std::string before;
            if (had) {
                before.resize(size + 1);
                size = static_cast<DWORD>(before.size());
                msi::MsiGetComponentPath(product_, component.id, before.data(), &size);
                before.resize(size);
            }
            const std::string path = component.keyPath.empty() ? keyPath.string() + "/" : keyPath.string();
            if (const DWORD err = msi::RegisterComponentPath(product_, component.id, path);
                err != ERROR_SUCCESS) {
                Log("The component " + component.id + " cannot be recorded (error " + std::to_string(err) +
                    ").");
                return ERROR_INSTALL_FAILURE;
            }
            const std::string product = product_;
            const std::string id = component.id;
            undo_.push_back([product, id, had, before] {
                if (had) {
                    msi::RegisterComponentPath(product, id, before);
                } else {
                    msi::UnregisterComponentPath(product, id);
                }
            });
            installedComponents_.push_back(component.id);
            Log("Component " + component.id + " key path: " + path);
        }
        return ERROR_SUCCESS;
    }

    // Creates a folder and its missing parents, recording each for the undo list and the record.
    bool CreateFolders(const fs::path& folder) {
        std::vector<fs::path> missing;
        std::error_code ec;
        for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.parent_path()) {
                break;
            }
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (!fs::create_directory(*it, ec) && ec) {
                Log("The folder " + it->string() + " cannot be created: " + ec.message());
                return false;
            }
            createdFolders_.push_back(it->string());
            const fs::path created = *it;
            undo_.push_back([created] {
                std::error_code e;
                fs::remove(created, e);  // only when empty
            });
        }
        return true;
    }

    DWORD InstallFiles() {
        if (!CreateFolders(targetDir_)) {
            return ERROR_INSTALL_FAILURE;
        }
        for (const auto& [key, file] : files_) {
            if (!CreateFolders(file.target.parent_path())) {
                return ERROR_INSTALL_FAILURE;
            }
            // A file there already is kept aside until the run is committed.
            std::error_code ec;
            if (fs::exists(file.target, ec)) {
                const fs::path aside = BackupPath();
                if (!MoveFile(file.target, aside)) {
                    Log("The file " + file.target.string() + " cannot be replaced.");
                    return ERROR_INSTALL_FAILURE;
                }
                const fs::path target = file.target;
                undo_.push_back([aside, target] { MoveFile(aside, target); });
            }
        }
        std::vector<msi::Row> media;
        db_->Query("SELECT `DiskId`,`LastSequence`,`Cabinet` FROM `Media` ORDER BY `DiskId`", {}, media);
        std::set<std::string> done;
        for (const msi::Row& row : media) {
            if (row.size() < 3 || row[2].empty()) {
                continue;
            }
            if (const DWORD err = ExtractCabinet(row[2], done); err != ERROR_SUCCESS) {
                return err;
            }
        }
        for (const auto& [key, file] : files_) {
            if (done.count(key) == 0) {
                Log("The file " + key + " is not in the package's cabinets.");
                return ERROR_INSTALL_FAILURE;
            }
        }
        return ERROR_SUCCESS;
    }

    // The cabinet's file names are File keys; each goes to its file's target.
    class Notify : public platform::cabinet::CopyNotify {
    public:
        Notify(PackageRun& run, std::set<std::string>& done) : run_(run), done_(done) {}
        platform::cabinet::CopyAction CopyFile(const platform::cabinet::FileInfo& info) override {
            const auto it = run_.files_.find(info.name);
            if (it == run_.files_.end() || done_.count(info.name) != 0) {
                return platform::cabinet::CopyAction::SkipFile();
            }
            return platform::cabinet::CopyAction::ExtractTo(it->second.target);
        }
        void Refused(const platform::cabinet::FileInfo& info, const fs::path& target,
                     const std::string& why) override {
            run_.Log("The file " + info.name + " is refused at " + target.string() + ": " + why);
        }
        void OpenFailed(const platform::cabinet::FileInfo& info, const fs::path& target, int error) override {
            run_.Log("The file " + info.name + " cannot be written to " + target.string() + " (errno " +
                     std::to_string(error) + ").");
        }
        bool FileClosed(const platform::cabinet::FileInfo& info, const fs::path& target) override {
            done_.insert(info.name);
            run_.installedFiles_.push_back(target.string());
            run_.undo_.push_back([target] {
                std::error_code ec;
                fs::remove(target, ec);
            });
            run_.Log("File: " + target.string() + "; installed.");
            return true;
        }

    private:
        PackageRun& run_;
        std::set<std::string>& done_;
    };

    DWORD ExtractCabinet(const std::string& cabinet, std::set<std::string>& done) {
        fs::path cabinetPath;
        if (cabinet.front() == '#') {
            std::string bytes;
            if (db_->ReadStream("SELECT `Data` FROM `_Streams` WHERE `Name`=?", {cabinet.substr(1)}, 1,
                                bytes) != ERROR_SUCCESS) {
                Log("The embedded cabinet " + cabinet + " cannot be read.");
                return ERROR_INSTALL_FAILURE;
            }
            cabinetPath = TemporaryFile(".cab");
            std::ofstream out(cabinetPath, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                Log("The cabinet cannot be written to " + cabinetPath.string());
                return ERROR_INSTALL_FAILURE;
            }
        } else {
            if (!IsPlainName(cabinet)) {
                Log("The cabinet name '" + cabinet + "' is refused.");
                return ERROR_INSTALL_FAILURE;
            }
            cabinetPath = fs::absolute(command_.package).parent_path() / cabinet;
        }
        Log("Extracting cabinet " + cabinet);
        platform::cabinet::Decompressor decompressor;
        Notify notify(*this, done);
        if (!decompressor.Copy(cabinetPath, targetDir_, notify)) {
            const auto& error = decompressor.LastError();
            Log(std::string("The cabinet cannot be extracted: ") + platform::cabinet::ErrorName(error.oper));
            return ERROR_INSTALL_FAILURE;
        }
        return ERROR_SUCCESS;
    }

    // ---- custom actions ----

    DWORD CustomAction(const msi::Row& row) {
        const std::string& name = row[0];
        const int type = std::atoi(row[1].c_str());
        const std::string& source = row[2];
        const std::string& target = row[3];
        switch (type & kTypeMask) {
            case kTypeSetProperty:
                properties_[source] = FormatText(target, properties_);
                Log("PROPERTY CHANGE: Adding " + source + " property. Its value is '" + properties_[source] +
                    "'.");
                return ERROR_SUCCESS;
            case kTypeSetDirectory:
                Log("The folder " + source +
                    " stays where the package placed it: every folder stays inside TARGETDIR.");
                return ERROR_SUCCESS;
            case kTypeDllInBinary:
                break;
            default:
                Log("Custom action " + name + " of type " + std::to_string(type) + " is not supported here.");
                return ERROR_INSTALL_FAILURE;
        }
        const bool inScript = (type & kFlagInScript) != 0;
        // Deferred actions see their data as CustomActionData, as the original hands it over.
        std::map<std::string, std::string> session;
        if (inScript) {
            session["CustomActionData"] = properties_[name];
            session["ProductCode"] = product_;
        } else {
            session.insert(properties_.begin(), properties_.end());
        }
        auto call = [this, name, source, target, session, type] {
            UINT result = CallDll(name, source, target, session);
            if ((type & kFlagContinue) != 0 && result != ERROR_SUCCESS) {
                Log("Custom action " + name + " answered " + std::to_string(result) + "; the run goes on.");
                result = ERROR_SUCCESS;
            }
            return result;
        };
        if (inScript && (type & kFlagRollback) != 0) {
            Log("Rollback action " + name + " is kept for a failure.");
            undo_.push_back([call] { call(); });
            return ERROR_SUCCESS;
        }
        if (inScript && (type & kFlagCommit) != 0) {
            commitActions_.push_back(call);
            return ERROR_SUCCESS;
        }
        const UINT result = call();
        if (result == ERROR_SUCCESS || result == kActionNoMoreItems) {
            return result;
        }
        return result == ERROR_INSTALL_USEREXIT ? ERROR_INSTALL_USEREXIT : ERROR_INSTALL_FAILURE;
    }

    UINT CallDll(const std::string& name, const std::string& binary, const std::string& entry,
                 const std::map<std::string, std::string>& properties) {
        std::string bytes;
        if (db_ == nullptr || db_->ReadStream("SELECT `Data` FROM `Binary` WHERE `Name`=?", {binary}, 1,
                                              bytes) != ERROR_SUCCESS) {
            Log("Custom action " + name + ": the library " + binary + " is not in the package.");
            return ERROR_INSTALL_FAILURE;
        }
        const fs::path library = TemporaryFile(".so");
        {
            std::ofstream out(library, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                Log("Custom action " + name + ": the library cannot be written.");
                return ERROR_INSTALL_FAILURE;
            }
        }
        void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            Log("Custom action " + name + ": the library cannot be loaded: " + dlerror());
            return ERROR_INSTALL_FAILURE;
        }
        using Entry = UINT (*)(msi::MSIHANDLE);
        auto function = reinterpret_cast<Entry>(dlsym(module, entry.c_str()));
        if (function == nullptr) {
            Log("Custom action " + name + ": the library has no entry point " + entry + ".");
            dlclose(module);
            return ERROR_INSTALL_FAILURE;
        }
        msi::Session session;
        for (const auto& [key, value] : properties) {
            session.SetProperty(key, value);
        }
        Log("Invoking custom action " + name + ": " + entry);
        const UINT result = function(&session);
        dlclose(module);
        Log("Custom action " + name + " returned " + std::to_string(result) + ".");
        return result;
    }

    // ---- records ----

    DWORD WriteProductRecords(const fs::path& package) {
        // The package is kept for the removal, which runs its removal actions.
        const fs::path kept = KeptPackageFolder() / (product_ + ".msi");
        if (!CreateKeptFolder()) {
            return ERROR_INSTALL_FAILURE;
        }
        std::error_code ec;
        if (fs::weakly_canonical(package, ec) != fs::weakly_canonical(kept, ec)) {
            const fs::path temp = kept.string() + ".new";
            fs::copy_file(package, temp, fs::copy_options::overwrite_existing, ec);
            if (!ec) {
                fs::rename(temp, kept, ec);
            }
            if (ec) {
                Log("The package cannot be kept in " + kept.string() + ": " + ec.message());
                return ERROR_INSTALL_FAILURE;
            }
        }
        // A second installation adds to what the first recorded.
        auto merge = [](std::vector<std::string> a, const std::vector<std::string>& b) {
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
            uninstall.SetString("UninstallString", "msiexec /x" + product_);
            err = uninstall.SetDword("WindowsInstaller", 1);
        }
        if (err != ERROR_SUCCESS) {
            Log("The product record cannot be written (error " + std::to_string(err) + ").");
            RegKey::DeleteTree(RegHive::LocalMachine, ProductKey(product_));
            RegKey::DeleteTree(RegHive::LocalMachine, UninstallKey(product_));
            if (!installed_) {
                fs::remove(kept, ec);
            }
            return ERROR_INSTALL_FAILURE;
        }
        Log("Product: " + properties_["ProductName"] + " -- Installation completed successfully.");
        return ERROR_SUCCESS;
    }

    bool CreateKeptFolder() {
        std::error_code ec;
        fs::create_directories(KeptPackageFolder(), ec);
        if (ec) {
            Log("The folder " + KeptPackageFolder().string() + " cannot be created: " + ec.message());
            return false;
        }
        return true;
    }

    // ---- removal ----

    DWORD Remove() {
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
            Log("The product " + product + " is not installed.");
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

    // Moves the recorded files aside; they are deleted when the run is committed.
    DWORD RemoveFiles() {
        filesRemoved_ = true;
        for (const std::string& name : previous_.files) {
            std::error_code ec;
            if (!fs::exists(name, ec)) {
                continue;
            }
            const fs::path aside = BackupPath();
            if (!MoveFile(name, aside)) {
                Log("The file " + name + " cannot be removed.");
                return ERROR_INSTALL_FAILURE;
            }
            const fs::path target = name;
            undo_.push_back([aside, target] { MoveFile(aside, target); });
            Log("File: " + name + "; removed.");
        }
        return ERROR_SUCCESS;
    }

    void DropRecords() {
        for (const std::string& component : previous_.components) {
            msi::UnregisterComponentPath(product_, component);
        }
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
        std::error_code ec;
        fs::remove(KeptPackageFolder() / (product_ + ".msi"), ec);
        fs::remove(KeptPackageFolder(), ec);
        RegKey::DeleteTree(RegHive::LocalMachine, ProductKey(product_));
        RegKey::DeleteTree(RegHive::LocalMachine, UninstallKey(product_));
    }

    // ---- commit and rollback ----

    void Commit() {
        for (auto& action : commitActions_) {
            action();
        }
        undo_.clear();
        for (auto& step : afterCommit_) {
            step();
        }
    }

    void Rollback() {
        Log("Rolling back the run.");
        // Rollback actions run before the files go back: they undo what came after them.
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
            (*it)();
        }
        undo_.clear();
        Log("Rollback finished.");
    }

    fs::path TemporaryFile(const std::string& suffix) {
        const fs::path folder = Scratch();
        return folder / ("f" + std::to_string(counter_++) + suffix);
    }
    fs::path BackupPath() { return TemporaryFile(".bak"); }

    fs::path Scratch() {
        if (scratch_.empty()) {
            std::string pattern = (platform::folders::TempPath() / "msi-run-XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr) {
                scratch_ = pattern;
            } else {
                scratch_ = platform::folders::TempPath();
            }
        }
        return scratch_;
    }

    void CleanTemporary() {
        if (!scratch_.empty() && scratch_ != platform::folders::TempPath()) {
            std::error_code ec;
            fs::remove_all(scratch_, ec);
        }
    }

    void Log(const std::string& text) { log_.Line(text); }

    const RunnerCommand& command_;
    RunLog& log_;
    std::unique_ptr<msi::PackageDatabase> db_;
    PropertyMap properties_;
    std::string product_;
    bool installed_ = false;
    ProductRecord previous_;
    fs::path targetDir_;
    std::map<std::string, fs::path> directories_;
    std::map<std::string, Component> components_;
    std::map<std::string, File> files_;
    std::map<std::string, msi::Row> customActions_;
    std::vector<std::string> installedFiles_;
    std::vector<std::string> createdFolders_;
    std::vector<std::string> installedComponents_;
    std::vector<std::function<void()>> undo_;
    std::vector<std::function<UINT()>> commitActions_;
    std::vector<std::function<void()>> afterCommit_;
    bool rebootNeeded_ = false;
    bool filesRemoved_ = false;
    fs::path scratch_;
    unsigned counter_ = 0;
};

}  // namespace

RunLog::RunLog(const fs::path& file) {
    if (!file.empty()) {
        file_ = std::fopen(file.c_str(), "a");
    }
}

RunLog::~RunLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void RunLog::Line(std::string_view text) {
    if (file_ == nullptr) {
        return;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    std::fprintf(file_, "MSI (s) (%d) [%02d:%02d:%02d:%03d]: %.*s\n", static_cast<int>(getpid()),
                 local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000),
                 static_cast<int>(text.size()), text.data());
    std::fflush(file_);
}

DWORD RunPackageCommand(const RunnerCommand& command, RunLog& log) {
    log.Line(std::string("=== Verbose logging started: ") +
             (command.action == RunnerCommand::kRemove ? "removal of " : "installation of ") +
             command.package + " ===");
    PackageRun run(command, log);
    const DWORD result = run.Run();
    log.Line("MainEngineThread is returning " + std::to_string(result));
    log.Line("=== Verbose logging stopped ===");
    return result;
}

fs::path KeptPackageFolder() {
    return platform::folders::MachineFolder() / "Installer";
}

}  // namespace quenby::runner
