#pragma once
// The package run's state and steps, shared by its files: the run (tables, folders, commit and
// rollback), the files, the sequence with its custom actions, and the product records.

#include "installer/package_runner/package_condition.h"
#include "installer/package_runner/package_run.h"

#include "platform/msi/msi.h"
#include "platform/msi/msi_database.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quenby::runner {

namespace fs = std::filesystem;
namespace msi = platform::msi;

// Custom action type bits.
constexpr int kTypeMask = 0x3F;
constexpr int kTypeDllInBinary = 1;
constexpr int kTypeSetProperty = 51;
constexpr int kTypeSetDirectory = 35;
constexpr int kFlagContinue = 0x40;
constexpr int kFlagRollback = 0x100;
constexpr int kFlagCommit = 0x200;
constexpr int kFlagInScript = 0x400;

// The name of the runner's own copy in an installed product's folder, where the set-up program
// looks for it too.
constexpr char kRunnerCopyName[] = "msiexec";

// What a custom action answers to end the sequence early, successfully.
constexpr UINT kActionNoMoreItems = 259;

// The keys of a product's record and of its uninstall entry.
std::string ProductKey(const std::string& product);
std::string UninstallKey(const std::string& product);
// The long name of "short|long", or the whole text.
std::string LongName(const std::string& name);
// A single name that stays where it is put: no separators, not "." or "..".
bool IsPlainName(const std::string& name);
// Whether `path` lies in `folder` (lexically).
bool IsInside(const fs::path& path, const fs::path& folder);
// Moves a file, across file systems when need be.
bool MoveFile(const fs::path& from, const fs::path& to);
// Copies a file's bytes over `to` (made 0644 when new). The error is the system's own (ENOSPC for
// a full disk), where the library's copy answers a short write with EIO.
std::error_code CopyFileBytes(const fs::path& from, const fs::path& to);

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

// What an installation recorded of a product.
struct ProductRecord {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> components;
    std::string package;
    std::string setupFolder;  // the set-up's working folder, or empty
};
bool ReadProductRecord(const std::string& product, ProductRecord& record);

class PackageRun {
public:
    PackageRun(const RunnerCommand& command, RunLog& log) : command_(command), log_(log) {}

    // The command's run, committed or rolled back; msiexec's exit code.
    DWORD Run();
    // Why the run failed, in words, and the errno value behind it (0 when none); empty when no
    // step named a cause.
    const std::string& Reason() const { return reason_; }
    int ReasonError() const { return reasonError_; }

private:
    friend class CabinetNotify;

    // package_run.cpp: the installation's preparation, commit and rollback.
    DWORD Install();
    DWORD OpenPackage(const fs::path& package);
    DWORD Prepare();
    DWORD ResolveDirectories();
    DWORD ReadComponentsAndFiles();
    void Commit();
    void Rollback();
    fs::path TemporaryFile(const std::string& suffix);
    fs::path Scratch();
    void CleanTemporary();

    // package_run_actions.cpp: the sequence and the custom actions.
    DWORD RunSequence();
    DWORD DoAction(const std::string& action);
    DWORD CustomAction(const msi::Row& row);
    UINT CallDll(const std::string& name, const std::string& binary, const std::string& entry,
                 const std::map<std::string, std::string>& properties);

    // package_run_files.cpp: components, folders and files.
    DWORD RegisterComponents();
    bool CreateFolders(const fs::path& folder);
    DWORD InstallFiles();
    DWORD ExtractCabinet(const std::string& cabinet, std::set<std::string>& done);
    DWORD RemoveFiles();
    // The previous installation's folders that are left empty, deepest first.
    void RemoveEmptyPreviousFolders();
    // The package's folders and those an installation recorded, deepest first.
    std::vector<fs::path> ProductFolders() const;
    // A killed run's leftovers: the partial files the cabinet layer writes beside their targets,
    // and with `emptyFolders` the product's folders it left empty.
    void SweepInterruptedRun(bool emptyFolders);

    // package_run_records.cpp: the product records and the removal.
    DWORD InstallRunnerCopy();
    DWORD WriteProductRecords(const fs::path& package);
    bool CreateKeptFolder();
    DWORD Remove();
    void DropRecords();
    // The set-up folder the command names, normalised; empty when none.
    std::string CommandSetupFolder() const;
    // Takes the recorded set-up folder and the empty folders above it in the machine folder.
    void RemoveSetupFolder();

    // Scratch files (kept until the run ends) and the log.
    fs::path BackupPath() { return TemporaryFile(".bak"); }
    void Log(const std::string& text) { log_.Line(text); }
    // Logs a failed step; the first one is the run's reason, which the set-up program shows.
    void Fail(const std::string& text, int error = 0) {
        Log(text);
        if (reason_.empty()) {
            reason_ = text;
            reasonError_ = error;
        }
    }

    const RunnerCommand& command_;
    RunLog& log_;
    std::string reason_;
    int reasonError_ = 0;
    // What the last DLL custom action said about its failure, if anything.
    std::string actionFailure_;
    int actionFailureError_ = 0;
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
    // Files there before this run, by target, and where they wait until the run is committed.
    std::map<std::string, fs::path> replaced_;
    // Installed again into the folder it is in (a repair), rather than into another one.
    bool sameLocation_ = false;
    // Installed again into another folder: the previous files go and the records start afresh.
    bool moved_ = false;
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

}  // namespace quenby::runner
