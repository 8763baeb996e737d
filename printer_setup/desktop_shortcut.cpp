// The desktop shortcut to the PDF creator program, made and deleted by two custom actions. A
// user's shortcut goes on that user's desktop, quietly as ever; an all-users shortcut goes where
// every user's desktop lists it (the machine's applications folders), and when none takes it the
// action logs why and fails. The program's icon goes into the icon theme beside the entry.
#include "printer_setup/hollin_internal.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/shortcut.h"

#include <cerrno>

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
                     std::vector<fs::path>& made) {
    for (const auto& [source, place] : CarriedIcons(programFolder)) {
        failed = dataFolder / place;
        std::error_code ec;
        fs::create_directories(failed.parent_path(), ec);
        if (ec) {
            return HRESULT_FROM_WIN32(platform::Win32ErrorFromErrno(ec.value()));
        }
        const bool existed = fs::exists(failed, ec);
        if (!platform::files::CopyFileReplacing(source, failed)) {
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

// The data folder whose theme goes with a desktop entry: the user's for the desktop, else the one
// holding the applications folder.
fs::path DataFolderOf(const fs::path& entry, bool allUsers) {
    return allUsers ? entry.parent_path().parent_path()
                    : platform::folders::Get(platform::folders::SpecialFolder::LocalAppData);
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
        return {platform::folders::Get(platform::folders::SpecialFolder::Desktop) / name};
    }
    std::vector<fs::path> files;
    for (const auto& folder : platform::shortcut::CommonApplicationFolders()) {
        files.push_back(folder / name);
    }
    return files;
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
    fs::path failed;
    std::vector<fs::path> made;
    if (!allUsers) {
        const fs::path file = ShortcutFiles(false).front();
        InstallIcons(programFolder, DataFolderOf(file, false), failed, made);
        if (FAILED(link.Save(file))) {
            RemoveMadeIcons(made);
        }
        return ERROR_SUCCESS;
    }
    // The first applications folder that takes the entry and whose data folder takes the icon; a
    // fresh machine may lack the folders.
    const std::vector<fs::path> files = ShortcutFiles(true);
    for (const auto& file : files) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        failed = file;
        HRESULT saved = ec ? HRESULT_FROM_WIN32(platform::Win32ErrorFromErrno(ec.value()))
                           : InstallIcons(programFolder, DataFolderOf(file, true), failed, made);
        if (SUCCEEDED(saved)) {
            failed = file;
            saved = link.Save(file);
        }
        if (SUCCEEDED(saved)) {
            RegisterEntries(file.parent_path());
            return ERROR_SUCCESS;
        }
        RemoveMadeIcons(made);
        WriteSetupLog("\nInstallDesctopShortcut: Unable to write %s. Error code: %u", failed.c_str(),
                      static_cast<unsigned>(saved) & 0xFFFFu);
    }
    if (files.empty()) {
        WriteSetupLog("\nInstallDesctopShortcut: XDG_DATA_DIRS names no folder for the desktop entry.");
    }
    WriteSetupLog("\nInstallDesctopShortcut: The shortcut for all users could not be written.");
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
    for (const auto& file : ShortcutFiles(allUsers)) {
        if (platform::shortcut::DeleteLink(file) == ERROR_SUCCESS) {
            RemoveIcons(DataFolderOf(file, allUsers));
            if (allUsers) {
                RegisterEntries(file.parent_path());
            }
        }
    }
    return ERROR_SUCCESS;
}

}  // namespace hollin
