// The package run: tables read through libmsi, folders resolved inside TARGETDIR, and an undo
// list that rolls every change back when a step fails.
#include "installer/package_runner/package_run_internal.h"

#include "platform/storage/folders.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage_paths.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <system_error>

namespace quenby::runner {

using platform::RegHive;
using platform::RegKey;

namespace {

// The newest package schema this runner reads (Windows Installer 5.0).
constexpr int kSupportedSchema = kRunnerSchema;

}  // namespace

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
    // A NUL would cut the name short wherever the path is handed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Compares the paths part by part after folding "." and "..", without looking at the disk. So
// "/opt/pq" is not inside "/opt/p", as a comparison of plain text would have it, while a folder
// does count as inside itself.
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
    // Renaming fails between file systems, so after an error the bytes are copied instead.
    // CopyFileBytes() returns an error code, and true here means that the copy failed; the source
    // is then still in place.
    if (CopyFileBytes(from, to)) {
        return false;
    }
    // The copy is complete by now, so a source that cannot be removed still counts as moved.
    fs::remove(from, ec);
    return true;
}

// Overwrites the target if it exists. A new one gets mode 0644 less the umask, whatever the source
// had. After an error the target may hold part of the bytes, and the caller has to deal with it.
std::error_code CopyFileBytes(const fs::path& from, const fs::path& to) {
    // Reads errno, so it must be called right after the failing call, before another one can
    // change the value.
    const auto failed = [] { return std::error_code(errno, std::system_category()); };
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return failed();
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        // Taken before close(), which may set errno itself.
        const std::error_code error = failed();
        close(in);
        return error;
    }
    std::error_code error;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got < 0) {
                error = failed();
            }
            break;
        }
        // write() may take fewer bytes than it was given. Of 65536 it may take 40000, and the next
        // turn then offers the remaining 25536. An interrupted write changes nothing and is tried
        // again.
        for (ssize_t done = 0; done < got && !error;) {
            const ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                error = failed();
            } else if (put > 0) {
                done += put;
            }
        }
        if (error) {
            break;
        }
    }
    close(in);
    // Some file systems report a failed write as late as close(), so its result counts too, unless
    // an earlier error is already known.
    if (close(out) != 0 && !error) {
        error = failed();
    }
    return error;
}

// Tells whether the product is installed by whether its key opens. The results of reading the
// values are not looked at, so true does not promise that the lists are filled.
bool ReadProductRecord(const std::string& product, ProductRecord& record) {
    RegKey key;
    if (RegKey::Open(RegHive::LocalMachine, ProductKey(product), key) != ERROR_SUCCESS) {
        return false;
    }
    key.GetMultiString("Files", record.files);
    key.GetMultiString("Folders", record.folders);
    key.GetMultiString("Components", record.components);
    key.GetString("LocalPackage", record.package);
    key.GetString("SetupFolder", record.setupFolder);
    return true;
}

// Carries out the command and then settles it one way: Commit() after success, with or without a
// needed restart, or Rollback() when a failed run has something to undo. The temporary files go
// after that, so the steps of either can still use them.
DWORD PackageRun::Run() {
    const DWORD result = command_.action == RunnerCommand::kRemove ? Remove() : Install();
    if (result == ERROR_SUCCESS || result == ERROR_SUCCESS_REBOOT_REQUIRED) {
        Commit();
    } else if (!undo_.empty()) {
        Rollback();
    }
    CleanTemporary();
    // The run's properties at its end, as a verbose log lists them.
    for (const auto& [name, value] : properties_) {
        Log("Property(S): " + name + " = " + value);
    }
    return result;
}

// The order matters. Properties come first, then the folders made from them, then the components,
// whose conditions may test both. The product's records are written last, so a failure in the
// sequence or in the runner's copy returns before WriteProductRecords() is called.
DWORD PackageRun::Install() {
    const fs::path package = fs::absolute(command_.package);
    if (const DWORD err = OpenPackage(package); err != ERROR_SUCCESS) {
        return err;
    }
    if (const DWORD err = Prepare(); err != ERROR_SUCCESS) {
        return err;
    }
    // The old record is read before this run changes anything, because it lists what the previous
    // installation left.
    installed_ = ReadProductRecord(product_, previous_);
    if (installed_) {
        // Set before ReadComponentsAndFiles(), so that component conditions can ask for it.
        properties_["Installed"] = "1";
        Log("The product " + product_ + " is installed already: installing again over it.");
    }
    if (const DWORD err = ResolveDirectories(); err != ERROR_SUCCESS) {
        return err;
    }
    if (const DWORD err = ReadComponentsAndFiles(); err != ERROR_SUCCESS) {
        return err;
    }
    SweepInterruptedRun(true);
    if (installed_) {
        std::string location;
        RegKey key;
        if (RegKey::Open(RegHive::LocalMachine, ProductKey(product_), key) == ERROR_SUCCESS) {
            key.GetString("InstallLocation", location);
        }
        const fs::path before = fs::path(location).lexically_normal();
        // A normalised path keeps a trailing separator, so "/opt/p/" and "/opt/p" differ as paths.
        // Both spellings are compared with targetDir_, which has had its separator taken off.
        sameLocation_ = before == targetDir_ || before == targetDir_ / "";
        // Into another folder: the first folder's files go, and the folder with them when empty.
        if (!sameLocation_) {
            moved_ = true;
            Log("The product moves from " + location + " to " + targetDir_.string() + ".");
            if (const DWORD err = RemoveFiles(); err != ERROR_SUCCESS) {
                return err;
            }
            filesRemoved_ = false;
            // Put off until Commit(), since a run that fails must not have cleared away the folder
            // its files return to.
            afterCommit_.push_back([this] { RemoveEmptyPreviousFolders(); });
        }
    }
    if (const DWORD err = RunSequence(); err != ERROR_SUCCESS) {
        return err;
    }
    if (const DWORD err = InstallRunnerCopy(); err != ERROR_SUCCESS) {
        return err;
    }
    if (const DWORD err = WriteProductRecords(package); err != ERROR_SUCCESS) {
        return err;
    }
    // Both results are success to Run(), which commits either way.
    return rebootNeeded_ ? ERROR_SUCCESS_REBOOT_REQUIRED : ERROR_SUCCESS;
}

DWORD PackageRun::OpenPackage(const fs::path& package) {
    Log("Opening package: " + package.string());
    const DWORD err = msi::PackageDatabase::Open(package, db_);
    // A missing library is told apart from a bad package, because another copy of the package
    // would not help.
    if (err == ERROR_MOD_NOT_FOUND) {
        Fail("The package library (libmsi) cannot be loaded.");
        return ERROR_INSTALL_FAILURE;
    }
    if (err != ERROR_SUCCESS) {
        std::error_code ec;
        Log("Note: 1: 2203 2: " + package.string() + " 3: the package cannot be opened.");
        // The reason depends on whether the file exists, and ENOENT goes with it when it does not;
        // otherwise the error number is 0.
        Fail("The package " + package.string() +
                 (fs::exists(package, ec)
                      ? " cannot be read: it is damaged or is not a Windows Installer package."
                      : " cannot be opened: there is no such file."),
             fs::exists(package, ec) ? 0 : ENOENT);
        return err;
    }
    const int schema = db_->SchemaVersion();
    if (schema > kSupportedSchema) {
        Fail("The package needs Windows Installer " + std::to_string(schema) + "; this runner reads up to " +
             std::to_string(kSupportedSchema) + ".");
        return msi::ERROR_INSTALL_PACKAGE_VERSION;
    }
    return ERROR_SUCCESS;
}

// Fills properties_ from the package's table and then from the command line, so a value given
// there replaces the package's own. ProductCode is read after both.
DWORD PackageRun::Prepare() {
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
        Fail("The package has no valid ProductCode.");
        return ERROR_INSTALL_FAILURE;
    }
    const auto transforms = properties_.find("TRANSFORMS");
    if (transforms != properties_.end() && !transforms->second.empty()) {
        std::string list = transforms->second;
        std::size_t from = 0;
        // Splits the list at semicolons. For ":1031;:1036" the first turn takes 0 to 5 and goes on
        // at 6; the second finds no semicolon, takes the rest up to 11 and sets `from` to 12,
        // which ends the loop. Empty entries are passed over.
        while (from <= list.size()) {
            const std::size_t semi = std::min(list.find(';', from), list.size());
            const std::string name = list.substr(from, semi - from);
            from = semi + 1;
            if (name.empty()) {
                continue;
            }
            // A leading colon marks a transform stored inside the package. One named as a separate
            // file is refused.
            if (name.front() != ':' || !db_->HasStorage(name.substr(1))) {
                Fail("The transform " + name + " cannot be found in the package.");
                return msi::ERROR_INSTALL_TRANSFORM_FAILURE;
            }
            // An embedded language transform changes only the texts a user interface shows;
            // this runner shows none, so it is checked and noted, not applied.
            Log("The embedded transform " + name + " is present; its texts are for the user interface.");
        }
    }
    return ERROR_SUCCESS;
}

// Turns the Directory table into paths below TARGETDIR and writes them back as properties. It has
// to run before conditions are evaluated and files are placed, since both use the result.
DWORD PackageRun::ResolveDirectories() {
    std::string target = properties_["TARGETDIR"];
    if (const TargetFolderProblem problem = CheckTargetFolder(target); problem != TargetFolderProblem::None) {
        if (target.empty())
            Fail(
                "No TARGETDIR was given: the package is installed into the folder TARGETDIR=<folder> names.");
        else
            Fail("TARGETDIR cannot be '" + target + "': it " + TargetFolderProblemText(problem) + ".");
        return ERROR_INSTALL_FAILURE;
    }
    targetDir_ = fs::path(target).lexically_normal();
    // "/opt/p/" is the folder "/opt/p": its folders' properties end in one separator.
    if (!targetDir_.has_filename() && targetDir_ != targetDir_.root_path()) {
        targetDir_ = targetDir_.parent_path();
    }
    std::vector<msi::Row> rows;
    db_->Query("SELECT `Directory`,`Directory_Parent`,`DefaultDir` FROM `Directory`", {}, rows);
    std::map<std::string, std::pair<std::string, std::string>> table;
    for (const msi::Row& row : rows) {
        if (row.size() >= 3) {
            table[row[0]] = {row[1], row[2]};
        }
    }
    // Resolves the parent first and keeps each finished folder in directories_, so rows can come
    // in whatever order. The depth limit ends a circle, such as A under B and B under A, which
    // would otherwise recurse without end.
    std::function<bool(const std::string&, int)> resolve = [&](const std::string& id, int depth) {
        if (directories_.count(id) != 0) {
            return true;
        }
        const auto it = table.find(id);
        if (it == table.end() || depth > 64) {
            return false;
        }
        const auto& [parent, defaultDir] = it->second;
        // A row without a parent, or one that is its own parent, is a root and becomes TARGETDIR
        // itself, whatever name the table gives it.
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
            Fail("The folder " + id + " cannot be resolved.");
            return ERROR_INSTALL_FAILURE;
        }
    }
    for (const auto& [id, path] : directories_) {
        if (id != "TARGETDIR" && properties_.count(id) != 0 && command_.action == RunnerCommand::kInstall &&
            properties_[id] != path.string() + "/") {
            Log("The folder property " + id + " is ignored: every folder stays inside TARGETDIR.");
        }
        // The resolved path replaces a folder given on the command line. The separator at the end
        // lets a file name be added directly, as in "/opt/p/" followed by "a.txt".
        properties_[id] = path.string() + "/";
    }
    return ERROR_SUCCESS;
}

// Reads the components before the files, because each file takes its folder and its selection from
// its component. A broken reference ends the installation here, before RunSequence() starts.
DWORD PackageRun::ReadComponentsAndFiles() {
    std::vector<msi::Row> rows;
    db_->Query("SELECT `Component`,`ComponentId`,`Directory_`,`Condition`,`KeyPath` FROM `Component`", {},
               rows);
    for (const msi::Row& row : rows) {
        if (row.size() < 5) {
            continue;
        }
        // The condition is decided once, here, and kept in the component; properties changed later
        // do not select it anew.
        Component component{row[1], row[2], row[4], EvaluateCondition(row[3], properties_)};
        // Without this check the [] on directories_ further down would quietly add an empty path
        // for an unknown folder.
        if (directories_.count(component.directory) == 0) {
            Fail("The component " + row[0] + " names an unknown folder.");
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
            Fail("The file " + row[0] + " belongs to no component.");
            return ERROR_INSTALL_FAILURE;
        }
        // A file of an unselected component is left out of files_, though the component itself
        // stays in components_.
        if (!component->second.selected) {
            continue;
        }
        const std::string name = LongName(row[2]);
        if (!IsPlainName(name)) {
            Fail("The file name '" + name + "' is refused.");
            return ERROR_INSTALL_FAILURE;
        }
        File file{row[0], row[1], directories_[component->second.directory] / name,
                  std::atoi(row[3].c_str())};
        // The name and each folder were checked alone; this looks at the joined path once more
        // before it is kept.
        if (!IsInside(file.target, targetDir_)) {
            Fail("The file " + file.target.string() + " would leave TARGETDIR.");
            return ERROR_INSTALL_FAILURE;
        }
        files_[row[0]] = file;
    }
    return ERROR_SUCCESS;
}

// The undo list is dropped between the two groups: after that the run can no longer be rolled
// back, so steps that must not happen in a failed run belong in afterCommit_.
void PackageRun::Commit() {
    for (auto& action : commitActions_) {
        action();
    }
    undo_.clear();
    for (auto& step : afterCommit_) {
        step();
    }
}

void PackageRun::Rollback() {
    Log("Rolling back the run.");
    // Rollback actions run before the files go back: they undo what came after them.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        (*it)();
    }
    // Cleared so that no step can be undone twice. The loop above goes from the newest step to the
    // oldest: a file put into a new folder is dealt with before the folder.
    undo_.clear();
    Log("Rollback finished.");
}

// Gives a name and does not create the file. The counter keeps names apart within a run: suffix
// ".bak" gives "f0.bak" first, and the next call starts with "f1".
fs::path PackageRun::TemporaryFile(const std::string& suffix) {
    const fs::path folder = Scratch();
    return folder / ("f" + std::to_string(counter_++) + suffix);
}

// Made at the first call, so a run that needs no temporary file leaves the disk alone. mkdtemp()
// writes the final name over the X's in `pattern`. If it fails, the general temporary folder
// serves instead.
fs::path PackageRun::Scratch() {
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

void PackageRun::CleanTemporary() {
    // After that fallback scratch_ is the system's own temporary folder, and remove_all() would
    // empty it of other programs' files.
    if (!scratch_.empty() && scratch_ != platform::folders::TempPath()) {
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }
}

RunLog::RunLog(const fs::path& file) {
    if (!file.empty()) {
        // Opened for appending, so the log of an earlier run stays. If the file cannot be opened,
        // Line() does nothing and the run goes on without a log.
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
    // Microseconds are cut to milliseconds: 45678 is printed as 045. The length is passed along
    // with the text because a string_view need not end in a NUL.
    std::fprintf(file_, "MSI (s) (%d) [%02d:%02d:%02d:%03d]: %.*s\n", static_cast<int>(getpid()),
                 local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000),
                 static_cast<int>(text.size()), text.data());
    // Flushed line by line, so that the log reaches up to the last step if the process is ended.
    std::fflush(file_);
}

// Wraps a run in its log's opening and closing lines and returns its result unchanged. The reason
// for a failure is written when the run has named one; a needed restart is no failure.
DWORD RunPackageCommand(const RunnerCommand& command, RunLog& log) {
    log.Line(std::string("=== Verbose logging started: ") +
             (command.action == RunnerCommand::kRemove ? "removal of " : "installation of ") +
             command.package + " ===");
    PackageRun run(command, log);
    const DWORD result = run.Run();
    if (result != ERROR_SUCCESS && result != ERROR_SUCCESS_REBOOT_REQUIRED && !run.Reason().empty()) {
        // The tag, the error number, a blank and the reason make up one line, so a reader of the
        // log can find and split it.
        log.Line(kFailureReasonTag + std::to_string(run.ReasonError()) + " " + run.Reason());
        // Whoever ran it without a log learns why as well.
        std::fprintf(stderr, "msiexec: %s\n", run.Reason().c_str());
    }
    log.Line("MainEngineThread is returning " + std::to_string(result));
    log.Line("=== Verbose logging stopped ===");
    return result;
}

// Names the folder without creating it.
fs::path KeptPackageFolder() {
    return platform::storage_paths::MachineFolder() / "Installer";
}

}  // namespace quenby::runner
