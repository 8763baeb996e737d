// The desktop shortcut to the PDF creator program, made and deleted by two custom actions. A
// user's shortcut goes on that user's desktop, quietly as ever; an all-users shortcut goes where
// every user's desktop lists it (the machine's applications folders), and when none takes it the
// action logs why and fails.
#include "printer_setup/hollin_internal.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/shortcut.h"

namespace hollin {

namespace fs = std::filesystem;

namespace {

// The program the product installs beside the component's key file. It is started without
// arguments: its "/h" would show the help text and end.
constexpr char kCreatorProgram[] = "penvale";
// The program's icon as the icon theme installs it (hicolor); a desktop finds it by this name.
constexpr char kCreatorIcon[] = "penvale";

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
    platform::shortcut::ShellLink link;
    link.SetIconLocation(kCreatorIcon, 0);
    if (FAILED(link.SetPath(fs::path(*keyPath).parent_path() / kCreatorProgram))) {
        return ERROR_SUCCESS;
    }
    if (!allUsers) {
        link.Save(ShortcutFiles(false).front());
        return ERROR_SUCCESS;
    }
    // The first applications folder that takes the entry; a fresh machine may lack the folder.
    const std::vector<fs::path> files = ShortcutFiles(true);
    for (const auto& file : files) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        const HRESULT saved =
            ec ? HRESULT_FROM_WIN32(platform::Win32ErrorFromErrno(ec.value())) : link.Save(file);
        if (SUCCEEDED(saved)) {
            return ERROR_SUCCESS;
        }
        WriteSetupLog("\nInstallDesctopShortcut: Unable to write %s. Error code: %u", file.c_str(),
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
    for (const auto& file : ShortcutFiles(elements[0] == "1")) {
        platform::shortcut::DeleteLink(file);
    }
    return ERROR_SUCCESS;
}

}  // namespace hollin
