// Components, folders and files: the key paths recorded, the cabinets extracted into their
// targets, and the recorded files moved aside for a removal.
#include "installer/package_runner/package_run_internal.h"

#include "platform/archives/cabinet.h"
#include "platform/storage/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sys/stat.h>
#include <system_error>

namespace quenby::runner {

namespace {

// Packages carry no execute bit, so the content decides: ELF programs and libraries and "#!"
// scripts are installed executable, every other file not. A file the cabinet marks read-only
// stays without write permission.
void SetInstalledMode(const fs::path& target) {
    char head[4] = {};
    std::ifstream in(target, std::ios::binary);
    in.read(head, sizeof head);
    const std::streamsize got = in.gcount();
    // The byte count guards short files: a file of only "#!" counts as a script, while three bytes
    // of an ELF header do not count as ELF.
    const bool elf = got == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
    const bool script = got >= 2 && head[0] == '#' && head[1] == '!';
    std::error_code ec;
    // This must be read before the mode is replaced below, since the owner's write bit is what
    // still shows the read-only mark.
    const bool writable = (fs::status(target, ec).permissions() & fs::perms::owner_write) != fs::perms::none;
    // The result is 0755 or 0644, and 0555 or 0444 once the write bit is taken away for a
    // read-only file.
    fs::perms mode = elf || script ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec
                                   : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read;
    if (!writable) {
        mode &= ~fs::perms::owner_write;
    }
    fs::permissions(target, mode, fs::perm_options::replace | fs::perm_options::nofollow, ec);
}

// Whether an installed file was changed after the installation wrote it: its time is no longer
// the package's stamp.
bool ChangedSinceInstalled(const fs::path& file, const platform::cabinet::FileInfo& info) {
    struct stat st {};
    const std::time_t stamp = platform::cabinet::LocalTime(info);
    // A stamp of -1, a file that cannot be examined and anything but a regular file all count as
    // unchanged, so the package's copy is installed. lstat looks at a link itself, not at what it
    // points to.
    return stamp != static_cast<std::time_t>(-1) && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_mtime != stamp;
}

}  // namespace

// The cabinet's file names are File keys; each goes to its file's target.
class CabinetNotify : public platform::cabinet::CopyNotify {
public:
    CabinetNotify(PackageRun& run, std::set<std::string>& done) : run_(run), done_(done) {}
    platform::cabinet::CopyAction CopyFile(const platform::cabinet::FileInfo& info) override {
        // Cabinet entries without a File row are passed over. Because done_ is shared by all
        // cabinets of the run, a key found in two of them is taken from the first.
        const auto it = run_.files_.find(info.name);
        if (it == run_.files_.end() || done_.count(info.name) != 0) {
            return platform::cabinet::CopyAction::SkipFile();
        }
        // Installed again over itself, a file changed since the first installation (the printer
        // set-up fills in its .inf) keeps that change, as Windows Installer keeps a changed file
        // without a version.
        const fs::path& target = it->second.target;
        if (const auto aside = run_.replaced_.find(target.string());
            aside != run_.replaced_.end() && run_.sameLocation_ &&
            ChangedSinceInstalled(aside->second, info) && MoveFile(aside->second, target)) {
            // A skipped file never reaches FileClosed, so it has to be marked here or InstallFiles
            // would report it as absent from the cabinets. No removal is added to undo_, because
            // the file at the target is the user's changed one and must survive a rollback. If the
            // move back fails, the condition above is false and the package's copy is extracted.
            done_.insert(info.name);
            run_.installedFiles_.push_back(target.string());
            run_.Log("File: " + target.string() + "; kept: changed since it was installed.");
            return platform::cabinet::CopyAction::SkipFile();
        }
        return platform::cabinet::CopyAction::ExtractTo(target);
    }
    void Refused(const platform::cabinet::FileInfo& info, const fs::path& target,
                 const std::string& why) override {
        run_.Log("The file " + info.name + " is refused at " + target.string() + ": " + why);
    }
    void OpenFailed(const platform::cabinet::FileInfo& info, const fs::path& target, int error) override {
        run_.Fail("The file " + info.name + " cannot be written to " + target.string() + ": " +
                      std::strerror(error) + ".",
                  error);
    }
    // Runs once the file's content is complete. Its undo entry comes after the one InstallFiles
    // added for the same target, so undoing from last to first deletes the new file before the old
    // one is moved back.
    bool FileClosed(const platform::cabinet::FileInfo& info, const fs::path& target) override {
        SetInstalledMode(target);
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

// Records where each selected component lives and saves the path recorded before, so that a failed
// repair can put it back. Components without a braced GUID are left out.
DWORD PackageRun::RegisterComponents() {
    for (const auto& [name, component] : components_) {
        if (!component.selected || !msi::IsBracedGuid(component.id)) {
            continue;
        }
        fs::path keyPath = directories_[component.directory];
        if (!component.keyPath.empty()) {
            const auto file = files_.find(component.keyPath);
            // A key file that is not among the files to install leaves the component unrecorded,
            // without failing the run.
            if (file == files_.end()) {
                continue;
            }
            keyPath = file->second.target;
        }
        DWORD size = 0;
        // The first call has no buffer and asks only for the state and the length. A path of 8
        // characters then gets a buffer of 9, with room for the terminator, and is cut back to the
        // length the second call reports.
        const bool had =
            msi::MsiGetComponentPath(product_, component.id, nullptr, &size) != msi::INSTALLSTATE_UNKNOWN;
        std::string before;
        if (had) {
            before.resize(size + 1);
            size = static_cast<DWORD>(before.size());
            msi::MsiGetComponentPath(product_, component.id, before.data(), &size);
            before.resize(size);
        }
        // The trailing slash marks a key path that is a folder: "/opt/app" is recorded as
        // "/opt/app/".
        const std::string path = component.keyPath.empty() ? keyPath.string() + "/" : keyPath.string();
        if (const DWORD err = msi::RegisterComponentPath(product_, component.id, path);
            err != ERROR_SUCCESS) {
            Fail("The component " + component.id + " cannot be recorded (error " + std::to_string(err) +
                 ").");
            return ERROR_INSTALL_FAILURE;
        }
        const std::string product = product_;
        const std::string id = component.id;
        // A component that was known before gets its earlier path back; a new one loses its entry.
        // The closure holds its own strings because the loop's variables are gone when it runs.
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

bool PackageRun::CreateFolders(const fs::path& folder) {
    std::error_code ec;
    for (const fs::path& created : platform::files::MissingFolders(folder)) {
        // create_directory makes a single level, so the list has to run from the outermost folder
        // inwards. A false answer without an error means the folder exists by now, which is no
        // failure.
        if (!fs::create_directory(created, ec) && ec) {
            Fail("The folder " + created.string() + " cannot be created: " + ec.message() + ".", ec.value());
            return false;
        }
        // Recorded one by one, so that a failure at a deeper level still leaves undo entries for
        // the folders already made.
        createdFolders_.push_back(created.string());
        undo_.push_back([created] {
            std::error_code e;
            fs::remove(created, e);  // only when empty
        });
    }
    return true;
}

// Works in three passes: make folders and set old files aside, extract the cabinets, then check
// that each file arrived. The first pass has to finish before extraction, because CopyFile looks
// in replaced_ to decide whether a changed file is kept.
DWORD PackageRun::InstallFiles() {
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
                Fail("The file " + file.target.string() + " cannot be replaced.");
                return ERROR_INSTALL_FAILURE;
            }
            const fs::path target = file.target;
            replaced_[target.string()] = aside;
            undo_.push_back([aside, target] {
                std::error_code e;
                // CopyFile may already have moved the file back, and then there is nothing to
                // restore. symlink_status does not follow links, so a link set aside counts even
                // if it no longer resolves from there.
                if (fs::exists(fs::symlink_status(aside, e))) {
                    MoveFile(aside, target);
                }
            });
        }
    }
    std::vector<msi::Row> media;
    db_->Query("SELECT `DiskId`,`LastSequence`,`Cabinet` FROM `Media` ORDER BY `DiskId`", {}, media);
    std::set<std::string> done;
    for (const msi::Row& row : media) {
        // Media rows may name no cabinet. Skipping them also guarantees ExtractCabinet a non-empty
        // name, whose first character it reads unchecked.
        if (row.size() < 3 || row[2].empty()) {
            continue;
        }
        if (const DWORD err = ExtractCabinet(row[2], done); err != ERROR_SUCCESS) {
            return err;
        }
    }
    // Refused only writes to the log and unknown entries are skipped silently, so this is where a
    // file that did not arrive becomes a failure.
    for (const auto& [key, file] : files_) {
        if (done.count(key) == 0) {
            Fail("The file " + key + " is not in the package's cabinets.");
            return ERROR_INSTALL_FAILURE;
        }
    }
    return ERROR_SUCCESS;
}

DWORD PackageRun::ExtractCabinet(const std::string& cabinet, std::set<std::string>& done) {
    fs::path cabinetPath;
    // A leading "#" means the cabinet is a stream inside the package: "#data.cab" reads the stream
    // "data.cab". Any other name is a file beside the package.
    if (cabinet.front() == '#') {
        std::string bytes;
        if (db_->ReadStream("SELECT `Data` FROM `_Streams` WHERE `Name`=?", {cabinet.substr(1)}, 1, bytes) !=
            ERROR_SUCCESS) {
            Fail("The embedded cabinet " + cabinet + " cannot be read.");
            return ERROR_INSTALL_FAILURE;
        }
        cabinetPath = TemporaryFile(".cab");
        // The stream closes at the end of this branch, before the decompressor opens the file by
        // its path.
        std::ofstream out(cabinetPath, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            // Saved at once, because building the message and logging it may change errno.
            const int error = errno;
            Fail("The cabinet cannot be written to " + cabinetPath.string() + ": " + std::strerror(error) +
                     ".",
                 error);
            return ERROR_INSTALL_FAILURE;
        }
    } else {
        // Only a single name is accepted, so "../data.cab" cannot lead out of the package's
        // folder.
        if (!IsPlainName(cabinet)) {
            Fail("The cabinet name '" + cabinet + "' is refused.");
            return ERROR_INSTALL_FAILURE;
        }
        // Made absolute first, so that a package given as a bare file name still has a parent
        // folder.
        cabinetPath = fs::absolute(command_.package).parent_path() / cabinet;
    }
    Log("Extracting cabinet " + cabinet);
    platform::cabinet::Decompressor decompressor;
    CabinetNotify notify(*this, done);
    if (!decompressor.Copy(cabinetPath, targetDir_, notify)) {
        const auto& error = decompressor.LastError();
        // A systemError of 0 adds no system text. When OpenFailed has already named the file, its
        // message remains the run's reason and this one is only logged.
        Fail(std::string("The cabinet cannot be extracted: ") + platform::cabinet::ErrorName(error.oper) +
                 (error.systemError != 0 ? std::string(": ") + std::strerror(error.systemError) : "") + ".",
             error.systemError);
        return ERROR_INSTALL_FAILURE;
    }
    return ERROR_SUCCESS;
}

// Moves the recorded files to scratch names instead of deleting them, so that a later failure can
// bring them back. The flag is set before the first move, so it also holds when the step fails
// halfway.
DWORD PackageRun::RemoveFiles() {
    filesRemoved_ = true;
    for (const std::string& name : previous_.files) {
        std::error_code ec;
        // A file that is already gone does not stop the removal.
        if (!fs::exists(name, ec)) {
            continue;
        }
        const fs::path aside = BackupPath();
        if (!MoveFile(name, aside)) {
            Fail("The file " + name + " cannot be removed.");
            return ERROR_INSTALL_FAILURE;
        }
        const fs::path target = name;
        undo_.push_back([aside, target] { MoveFile(aside, target); });
        Log("File: " + name + "; removed.");
    }
    return ERROR_SUCCESS;
}

std::vector<fs::path> PackageRun::ProductFolders() const {
    std::set<fs::path> unique;
    for (const auto& [id, folder] : directories_) {
        // Normalised so that two spellings of one folder, such as "/opt/app/./lib" and
        // "/opt/app/lib", appear once.
        unique.insert(folder.lexically_normal());
    }
    for (const std::string& folder : previous_.folders) {
        unique.insert(fs::path(folder).lexically_normal());
    }
    std::vector<fs::path> folders(unique.begin(), unique.end());
    // Sorted by the number of path elements: "/opt/app/lib" has four with the root and comes
    // before "/opt/app" with three. A caller that removes folders in this order empties a parent
    // before testing it.
    std::stable_sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
    });
    return folders;
}

void PackageRun::SweepInterruptedRun(bool emptyFolders) {
    // Deepest first, so a folder that held only empty folders is itself empty when its turn comes.
    for (const fs::path& folder : ProductFolders()) {
        std::error_code ec;
        // Names are collected first and deleted afterwards, so the folder does not change while it
        // is being listed. A folder that cannot be opened yields no entries, because the error
        // goes to ec instead of being thrown.
        std::vector<fs::path> partial;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (platform::cabinet::IsPartialFileName(entry.path().filename().string()) &&
                !entry.is_directory(ec)) {
                partial.push_back(entry.path());
            }
        }
        for (const fs::path& file : partial) {
            if (fs::remove(file, ec)) {
                Log("File: " + file.string() + "; removed: left by an interrupted run.");
            }
        }
        // A folder the run makes is recorded when it is made again; one emptied by the removal
        // goes with the records.
        if (emptyFolders && fs::is_empty(folder, ec) && !ec && fs::remove(folder, ec)) {
            Log("Folder: " + folder.string() + "; removed: empty.");
        }
    }
}

}  // namespace quenby::runner
