// The desktop shortcut to the PDF creator program, made and deleted by two custom actions that
// log nothing and always answer success.
#include "printer_setup/hollin_internal.h"

#include "platform/folders.h"
#include "platform/shortcut.h"

namespace hollin {

namespace fs = std::filesystem;

namespace {

// The program the product installs beside the component's key file. It is started without
// arguments: its "/h" would show the help text and end.
constexpr char kCreatorProgram[] = "penvale";
constexpr int kCreatorIcon = 5;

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

fs::path ShortcutFile(bool allUsers) {
    using platform::folders::SpecialFolder;
    // Every system here is of the NT family, so the all-users flag alone decides.
    const fs::path desktop =
        platform::folders::Get(allUsers ? SpecialFolder::CommonDesktop : SpecialFolder::Desktop);
    return desktop / (PrinterName() + platform::shortcut::kExtension);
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
    link.SetIconLocation(*keyPath, kCreatorIcon);
    if (SUCCEEDED(link.SetPath(fs::path(*keyPath).parent_path() / kCreatorProgram))) {
        link.Save(ShortcutFile(allUsers));
    }
    return ERROR_SUCCESS;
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
    platform::shortcut::DeleteLink(ShortcutFile(elements[0] == "1"));
    return ERROR_SUCCESS;
}

}  // namespace hollin
