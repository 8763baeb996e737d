// The desktop shortcut to the PDF creator program, made and deleted by two custom actions. The
// entry goes where the desktop's menu lists it and offers it for PDF files: the user's
// applications folder for one user (with a copy on the desktop where the user has one), the
// machine's for all users. When no folder takes it the action logs why and fails. The program's
// icon goes into the icon theme beside the entry.
//
// An entry is shared by every installation that wrote it (one per machine folder, of any user), so
// it records them, with the folders the first one made for it; a removal deletes it only when no
// other installation is left in the record.
#include "printer_setup/hollin_internal.h"

#include "platform/base/errors.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/process/process.h"
#include "platform/desktop/shortcut.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hollin {

namespace fs = std::filesystem;

namespace {

// The program the product installs beside the component's key file. The entry opens PDF files
// with its "-i"; its "/h" would show the help text and end.
constexpr char kCreatorProgram[] = "penvale";
constexpr char kOpenArgument[] = "-i";
constexpr char kOpenedTypes[] = "application/pdf;";
// The desktop's index of which entries open which file types, kept in each applications folder.
constexpr char kMimeCache[] = "mimeinfo.cache";
constexpr DWORD kRegisterTimeoutMs = 20000;
// The program's icon as the icon theme keeps it (hicolor); a desktop finds it by this name. The
// package carries it beside the program as icons/penvale-<size>.png and icons/penvale.svg.
constexpr char kCreatorIcon[] = "penvale";
constexpr char kIconTheme[] = "icons/hicolor";

// The icon files the program folder carries, each with its place in the theme of a data folder.
std::vector<std::pair<fs::path, fs::path>> CarriedIcons(const fs::path& programFolder) {
    std::vector<std::pair<fs::path, fs::path>> icons;
    const std::string prefix = std::string(kCreatorIcon) + "-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(programFolder / "icons", ec)) {
        const std::string name = entry.path().filename().string();
        std::string size;
        if (name == std::string(kCreatorIcon) + ".svg") {
            size = "scalable";
        } else if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".png") {
            const std::string digits = entry.path().stem().string().substr(prefix.size());
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            size = digits + "x" + digits;
        } else {
            continue;
        }
        icons.emplace_back(entry.path(), fs::path(kIconTheme) / size / "apps" /
                                             (kCreatorIcon + entry.path().extension().string()));
    }
    return icons;
}

// Puts the carried icons into the theme of `dataFolder`; S_OK, or the first failure with the file
// it concerns. The files it made (not those it replaced) are added to `made`.
HRESULT InstallIcons(const fs::path& programFolder, const fs::path& dataFolder, fs::path& failed,
                     std::vector<fs::path>& made, int& error) {
    for (const auto& [source, place] : CarriedIcons(programFolder)) {
        failed = dataFolder / place;
        std::error_code ec;
        fs::create_directories(failed.parent_path(), ec);
        if (ec) {
            error = ec.value();
            return HRESULT_FROM_WIN32(platform::Win32ErrorFromErrno(ec.value()));
        }
        const bool existed = fs::exists(failed, ec);
        if (!platform::files::CopyFileReplacing(source, failed)) {
            error = errno;
            return HRESULT_FROM_WIN32(platform::Win32ErrorFromErrno(errno));
        }
        if (!existed) {
            made.push_back(failed);
        }
    }
    return S_OK;
}

// Takes back the icons an install made when its entry could not be written: a failed action
// leaves nothing of its own behind.
void RemoveMadeIcons(std::vector<fs::path>& made) {
    std::error_code ec;
    for (const auto& file : made) {
        fs::remove(file, ec);
    }
    made.clear();
}

// Deletes the program's icon from the theme of `dataFolder`, in every size, and the theme's
// folders that are left empty (the installation made them for the icon; a desktop's theme
// keeps its index file and stays).
void RemoveIcons(const fs::path& dataFolder) {
    const fs::path theme = dataFolder / kIconTheme;
    std::error_code ec;
    std::vector<fs::path> sizes;
    for (const auto& size : fs::directory_iterator(theme, ec)) {
        sizes.push_back(size.path());
    }
    for (const fs::path& size : sizes) {
        for (const char* extension : {".png", ".svg"}) {
            fs::remove(size / "apps" / (kCreatorIcon + std::string(extension)), ec);
        }
        fs::remove(size / "apps", ec);  // only when empty
        fs::remove(size, ec);
    }
    fs::remove(theme, ec);
    fs::remove(theme.parent_path(), ec);
}

// Brings the applications folder's file-type index up to date, so that file managers offer the
// entry for the types it opens; without update-desktop-database there is nothing to update. An
// index left with no entry to name is the install's own and goes.
void RegisterEntries(const fs::path& applications) {
    DWORD code = 0;
    platform::RunAndWait("update-desktop-database", {applications.string()}, kRegisterTimeoutMs, code);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(applications, ec)) {
        if (entry.path().extension() == platform::shortcut::kExtension) {
            return;
        }
    }
    fs::remove(applications / kMimeCache, ec);
}

// The component's key path; none when the component is unknown or has no key path (the original
// then made a shortcut to a bare program name).
std::optional<std::string> ComponentKeyPath(const std::string& product, const std::string& component) {
    namespace msi = platform::msi;
    DWORD size = 0;
    if (msi::MsiGetComponentPath(product, component, nullptr, &size) < 0 || size == 0) {
        return std::nullopt;
    }
    std::string path(size + 1, '\0');
    size = static_cast<DWORD>(path.size());
    if (msi::MsiGetComponentPath(product, component, path.data(), &size) < 0) {
        return std::nullopt;
    }
    path.resize(size);
    return path;
}

// The keys an entry records its installations with: their machine folders and, in the same order,
// the programs they installed; and the folders the entry's first installation made for it.
constexpr char kOwnersKey[] = "X-Velbrook-Installations";
constexpr char kProgramsKey[] = "X-Velbrook-Programs";
constexpr char kMadeFoldersKey[] = "X-Velbrook-Made-Folders";

// A desktop-entry string list: elements ended by ';', with '\' and ';' escaped.
std::string JoinList(const std::vector<std::string>& elements) {
    std::string text;
    for (const auto& element : elements) {
        for (const char c : element) {
            if (c == '\\' || c == ';') {
                text += '\\';
            }
            text += c == '\n' ? ' ' : c;
        }
        text += ';';
    }
    return text;
}

std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> elements;
    std::string element;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            element += text[++i];
        } else if (text[i] == ';') {
            elements.push_back(std::move(element));
            element.clear();
        } else {
            element += text[i];
        }
    }
    if (!element.empty()) {
        elements.push_back(std::move(element));
    }
    return elements;
}

struct EntryRecord {
    bool recorded = false;  // the entry carries a record of its installations
    std::vector<std::string> owners;
    std::vector<std::string> programs;
    std::vector<std::string> madeFolders;
};

EntryRecord ReadRecord(const fs::path& entry) {
    EntryRecord record;
    std::ifstream in(entry, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, eq);
        const std::string_view value = std::string_view(line).substr(eq + 1);
        if (key == kOwnersKey) {
            record.recorded = true;
            record.owners = SplitList(value);
        } else if (key == kProgramsKey) {
            record.programs = SplitList(value);
        } else if (key == kMadeFoldersKey) {
            record.madeFolders = SplitList(value);
        }
    }
    record.programs.resize(record.owners.size());
    return record;
}

// Saves the link with the record after its own keys.
HRESULT SaveWithRecord(const platform::shortcut::ShellLink& link, const fs::path& file,
                       const EntryRecord& record) {
    HRESULT saved = link.Save(file);
    if (FAILED(saved)) {
        return saved;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string bytes = text.str();
    bytes += std::string(kOwnersKey) + "=" + JoinList(record.owners) + "\n";
    bytes += std::string(kProgramsKey) + "=" + JoinList(record.programs) + "\n";
    if (!record.madeFolders.empty()) {
        bytes += std::string(kMadeFoldersKey) + "=" + JoinList(record.madeFolders) + "\n";
    }
    platform::files::ReplaceOptions options;
    options.mode = 0755;
    if (!platform::files::ReplaceFile(file, bytes, options)) {
        return HRESULT_FROM_WIN32(platform::Win32ErrorFromErrno(errno));
    }
    return S_OK;
}

// This installation's name in a record: its machine folder, one per installation of the product.
std::string ThisOwner() {
    return platform::storage_paths::MachineFolder().lexically_normal().string();
}

// Makes a folder and its missing parents; the ones it made are added to `made`, outermost first.
std::error_code MakeFolders(const fs::path& folder, std::vector<std::string>& made) {
    const std::vector<fs::path> missing = platform::files::MissingFolders(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return ec;
    }
    for (const fs::path& p : missing) {
        made.push_back(p.string());
    }
    return {};
}

// Takes the made folders back, innermost first, each only when empty.
void RemoveMadeFolders(const std::vector<std::string>& made) {
    std::error_code ec;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        fs::remove(*it, ec);  // only when empty
    }
}

// Writes the entry into `applications` (made where missing) with the icons into the data folder
// above it, recording this installation beside the ones already there. On failure nothing of this
// attempt is left, and `failed` names the file or folder that could not be written.
HRESULT WriteEntry(const platform::shortcut::ShellLink& link, const fs::path& programFolder,
                   const fs::path& applications, fs::path& failed, int& error) {
    const fs::path file = applications / (PrinterName() + platform::shortcut::kExtension);
    std::error_code ec;
    EntryRecord record = fs::exists(file, ec) ? ReadRecord(file) : EntryRecord{};
    std::vector<std::string> madeFolders;
    failed = file;
    ec = MakeFolders(applications, madeFolders);
    if (ec) {
        error = ec.value();
        return HRESULT_FROM_WIN32(platform::Win32ErrorFromErrno(ec.value()));
    }
    std::vector<fs::path> madeIcons;
    HRESULT saved = InstallIcons(programFolder, applications.parent_path(), failed, madeIcons, error);
    if (SUCCEEDED(saved)) {
        const std::string owner = ThisOwner();
        const std::string program = (programFolder / kCreatorProgram).string();
        const auto found = std::find(record.owners.begin(), record.owners.end(), owner);
        if (found == record.owners.end()) {
            record.owners.push_back(owner);
            record.programs.push_back(program);
        } else {
            record.programs[static_cast<std::size_t>(found - record.owners.begin())] = program;
        }
        if (!record.recorded) {
            record.madeFolders = madeFolders;
        }
        failed = file;
        saved = SaveWithRecord(link, file, record);
        error = FAILED(saved) ? errno : 0;
    }
    if (FAILED(saved)) {
        RemoveMadeIcons(madeIcons);
        RemoveIcons(applications.parent_path());
        RemoveMadeFolders(madeFolders);
        return saved;
    }
    RegisterEntries(applications);
    return S_OK;
}

// Takes this installation out of the entry's record. The entry, its icons and the folders made
// for it go when no other installation is left; one that another installation still uses is kept,
// pointing at a program that is still there. An entry without a record is not known to be this
// installation's alone: it stays, and the log says why. Answers whether the entry went.
bool ReleaseEntry(const fs::path& applications) {
    const fs::path file = applications / (PrinterName() + platform::shortcut::kExtension);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return false;
    }
    EntryRecord record = ReadRecord(file);
    const std::string owner = ThisOwner();
    if (!record.recorded) {
        WriteSetupLog("\nUninstallDesctopShortcut: %s records no installation; it is left as it is.",
                      file.c_str());
        return false;
    }
    const auto found = std::find(record.owners.begin(), record.owners.end(), owner);
    if (found == record.owners.end()) {
        WriteSetupLog(
            "\nUninstallDesctopShortcut: %s does not record this installation (%s); it is left as it is.",
            file.c_str(), owner.c_str());
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(found - record.owners.begin());
    const std::string removedProgram = record.programs[index];
    record.owners.erase(found);
    record.programs.erase(record.programs.begin() + static_cast<std::ptrdiff_t>(index));
    if (!record.owners.empty()) {
        platform::shortcut::ShellLink link;
        HRESULT kept = link.Load(file);
        if (SUCCEEDED(kept) && link.Path() == fs::path(removedProgram) && !record.programs.back().empty()) {
            link.SetPath(record.programs.back());
        }
        kept = SUCCEEDED(kept) ? SaveWithRecord(link, file, record) : kept;
        WriteSetupLog(
            "\nUninstallDesctopShortcut: %s is still used by %zu other installation(s) (%s); it is kept.",
            file.c_str(), record.owners.size(), record.owners.back().c_str());
        if (FAILED(kept)) {
            WriteSetupLog("\nUninstallDesctopShortcut: Unable to write %s. Error code: %u", file.c_str(),
                          static_cast<unsigned>(kept) & 0xFFFFu);
        }
        return false;
    }
    if (platform::shortcut::DeleteLink(file) != ERROR_SUCCESS) {
        WriteSetupLog("\nUninstallDesctopShortcut: Unable to delete %s.", file.c_str());
        return false;
    }
    RemoveIcons(applications.parent_path());
    RegisterEntries(applications);
    RemoveMadeFolders(record.madeFolders);
    return true;
}

// Tells the package runner why the action failed, for the user to read.
void TellFailure(platform::msi::MSIHANDLE handle, const std::string& why, int error) {
    if (handle != nullptr) {
        handle->SetProperty("CustomActionFailure", why);
        handle->SetProperty("CustomActionFailureError", std::to_string(error));
    }
}

// The user's applications folder, where the menu of the user's desktop finds entries.
fs::path UserApplications() {
    return platform::folders::Get(platform::folders::SpecialFolder::LocalAppData) / "applications";
}

}  // namespace

std::optional<std::string> ReadCustomActionData(platform::msi::MSIHANDLE handle) {
    char empty[1] = {'\0'};
    DWORD size = 0;
    if (platform::msi::MsiGetProperty(handle, "CustomActionData", empty, &size) != ERROR_MORE_DATA) {
        return std::nullopt;
    }
    std::string value(size + 1, '\0');
    size = static_cast<DWORD>(value.size());
    if (platform::msi::MsiGetProperty(handle, "CustomActionData", value.data(), &size) != ERROR_SUCCESS ||
        size == 0) {
        return std::nullopt;
    }
    value.resize(size);
    return value;
}

std::vector<std::string> SplitCustomActionData(std::string_view text) {
    std::vector<std::string> elements;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find('(', from);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find(')', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        elements.emplace_back(text.substr(open + 1, close - open - 1));
        from = close + 1;
    }
    return elements;
}

std::vector<fs::path> ShortcutFiles(bool allUsers) {
    const std::string name = PrinterName() + platform::shortcut::kExtension;
    if (!allUsers) {
        return {UserApplications() / name};
    }
    std::vector<fs::path> files;
    for (const auto& folder : platform::shortcut::CommonApplicationFolders()) {
        files.push_back(folder / name);
    }
    return files;
}

fs::path DesktopCopy() {
    return platform::folders::Get(platform::folders::SpecialFolder::Desktop) /
           (PrinterName() + platform::shortcut::kExtension);
}

UINT InstallDesctopShortcut(platform::msi::MSIHANDLE handle) {
    const std::optional<std::string> data = ReadCustomActionData(handle);
    if (!data) {
        return ERROR_SUCCESS;
    }
    const std::vector<std::string> elements = SplitCustomActionData(*data);
    if (elements.size() < 3) {
        return ERROR_SUCCESS;
    }
    const std::optional<std::string> keyPath = ComponentKeyPath(elements[1], elements[2]);
    if (!keyPath) {
        return ERROR_SUCCESS;
    }
    const bool allUsers = elements[0] == "1";
    const fs::path programFolder = fs::path(*keyPath).parent_path();
    platform::shortcut::ShellLink link;
    link.SetIconLocation(kCreatorIcon, 0);
    link.SetArguments(kOpenArgument);
    link.SetMimeTypes(kOpenedTypes);
    if (FAILED(link.SetPath(programFolder / kCreatorProgram))) {
        return ERROR_SUCCESS;
    }
    // For all users, the first applications folder that takes the entry and whose data folder
    // takes the icon; a fresh machine may lack the folders.
    const std::vector<fs::path> files = ShortcutFiles(allUsers);
    for (const auto& file : files) {
        fs::path failed;
        int error = 0;
        const HRESULT saved = WriteEntry(link, programFolder, file.parent_path(), failed, error);
        if (SUCCEEDED(saved)) {
            // A user's desktop folder shows the entry too, where the user has one; the menu's entry
            // is what matters.
            std::error_code ec;
            if (!allUsers && fs::is_directory(DesktopCopy().parent_path(), ec)) {
                const HRESULT copied = link.Save(DesktopCopy());
                if (FAILED(copied)) {
                    WriteSetupLog("\nInstallDesctopShortcut: Unable to write %s. Error code: %u",
                                  DesktopCopy().c_str(), static_cast<unsigned>(copied) & 0xFFFFu);
                }
            }
            return ERROR_SUCCESS;
        }
        WriteSetupLog("\nInstallDesctopShortcut: Unable to write %s. Error code: %u", failed.c_str(),
                      static_cast<unsigned>(saved) & 0xFFFFu);
        // The first folder tried is the one the user expects it in.
        if (file == files.front()) {
            TellFailure(handle,
                        "the desktop entry cannot be written to " + failed.string() + ": " +
                            std::strerror(error) + ".",
                        error);
        }
    }
    if (files.empty()) {
        WriteSetupLog("\nInstallDesctopShortcut: XDG_DATA_DIRS names no folder for the desktop entry.");
        TellFailure(handle, "XDG_DATA_DIRS names no folder for the desktop entry.", 0);
    }
    WriteSetupLog(allUsers ? "\nInstallDesctopShortcut: The shortcut for all users could not be written."
                           : "\nInstallDesctopShortcut: The shortcut for this user could not be written.");
    return ERROR_INSTALL_FAILURE;
}

UINT UninstallDesctopShortcut(platform::msi::MSIHANDLE handle) {
    const std::optional<std::string> data = ReadCustomActionData(handle);
    if (!data) {
        return ERROR_SUCCESS;
    }
    const std::vector<std::string> elements = SplitCustomActionData(*data);
    if (elements.empty()) {
        return ERROR_SUCCESS;
    }
    // The icon goes with the entry it was installed for.
    const bool allUsers = elements[0] == "1";
    bool went = false;
    for (const auto& file : ShortcutFiles(allUsers)) {
        went = ReleaseEntry(file.parent_path()) || went;
    }
    std::error_code ec;
    const bool noEntryLeft = !fs::exists(ShortcutFiles(false).front(), ec);
    if (!allUsers && (went || noEntryLeft)) {
        platform::shortcut::DeleteLink(DesktopCopy());
    }
    return ERROR_SUCCESS;
}

}  // namespace hollin
