// The custom action's session (a property map) and the installed components' key paths, kept in
// the HKLM database.
#include "platform/msi/msi.h"

#include "platform/registry/registry.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::msi {

namespace {

// One key per component, holding one value per product: the value's name is the product code and
// its data the key path. Products that share a component therefore share its key.
constexpr char kComponentsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Components";

}  // namespace

// The only names the tables take, so a name can never reach another key.
bool IsBracedGuid(std::string_view text) {
    // 38 is 32 digits, 4 dashes and 2 braces. Testing the size first also keeps front() and back()
    // off an empty text.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') {
        return false;
    }
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        // The groups have 8, 4, 4, 4 and 12 digits after the brace at 0, which puts the dashes at
        // 9, 14, 19 and 24.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        // The cast matters: isxdigit is undefined for the negative values a plain char can take.
        // Both letter cases pass.
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

namespace {

// Copies `text` and a terminator into `buffer` of `*size` bytes when it fits; otherwise as many
// whole characters as fit (when there is room for the terminator). `*size` becomes the length.
bool CopyOut(const std::string& text, char* buffer, DWORD* size) {
    // The capacity has to be read before `*size` is overwritten with the length.
    const DWORD room = *size;
    *size = static_cast<DWORD>(text.size());
    // Strictly greater, to leave a byte for the terminator: a text of 5 bytes needs room for 6.
    if (room > text.size()) {
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
        return true;
    }
    if (room > 0) {
        // text[fit] is the first byte left out, and it exists because room is at most the text's
        // size. For "abé" (61 62 C3 A9) and room 4, fit starts at 3, finds the continuation byte
        // A9 and drops to 2, where C3 starts a character. The buffer gets "ab" and `*size` is 4.
        std::size_t fit = room - 1;
        // Not into the middle of a UTF-8 sequence.
        while (fit > 0 && (static_cast<unsigned char>(text[fit]) & 0xC0) == 0x80) {
            --fit;
        }
        std::memcpy(buffer, text.data(), fit);
        buffer[fit] = '\0';
    }
    return false;
}

// Does no checking of its own; callers pass the component through IsBracedGuid first.
std::string ComponentKey(std::string_view component) {
    return std::string(kComponentsKey) + "\\" + std::string(component);
}

}  // namespace

std::string Session::GetProperty(std::string_view name) const {
    // The map's std::less<> compares a string_view directly, so the lookup builds no temporary
    // string.
    const auto it = properties_.find(name);
    return it != properties_.end() ? it->second : std::string();
}

// Replaces an earlier value. Setting the empty text keeps an entry, but GetProperty answers the
// same as for an unset name.
void Session::SetProperty(std::string_view name, std::string_view value) {
    properties_.insert_or_assign(std::string(name), std::string(value));
}

UINT MsiGetProperty(MSIHANDLE handle, std::string_view name, char* value, DWORD* size) {
    if (handle == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    if (size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::string text = handle->GetProperty(name);
    if (value == nullptr) {
        *size = static_cast<DWORD>(text.size());
        return ERROR_SUCCESS;
    }
    return CopyOut(text, value, size) ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

INSTALLSTATE MsiGetComponentPath(std::string_view product, std::string_view component, char* path,
                                 DWORD* size) {
    // A path buffer needs a size, but both may be null when the caller wants only the state.
    if (!IsBracedGuid(product) || !IsBracedGuid(component) || (path != nullptr && size == nullptr)) {
        return INSTALLSTATE_INVALIDARG;
    }
    RegKey key;
    std::string keyPath;
    // A missing component key, no value for this product and an empty path all count as not
    // installed.
    if (RegKey::Open(RegHive::LocalMachine, ComponentKey(component), key) != ERROR_SUCCESS ||
        key.GetString(product, keyPath) != ERROR_SUCCESS || keyPath.empty()) {
        return INSTALLSTATE_UNKNOWN;
    }
    std::error_code ec;
    const INSTALLSTATE state =
        std::filesystem::exists(keyPath, ec) ? INSTALLSTATE_LOCAL : INSTALLSTATE_ABSENT;
    if (size == nullptr) {
        return state;
    }
    if (path == nullptr) {
        *size = static_cast<DWORD>(keyPath.size());
        return state;
    }
    // A short buffer hides whether the file exists: MOREDATA takes the place of LOCAL or ABSENT.
    return CopyOut(keyPath, path, size) ? state : INSTALLSTATE_MOREDATA;
}

INSTALLSTATE MsiQueryProductState(std::string_view product) {
    if (!IsBracedGuid(product)) {
        return INSTALLSTATE_INVALIDARG;
    }
    RegKey key;
    // The key's existence alone decides. RegisterComponentPath does not write here, so registered
    // components do not make a product installed.
    return RegKey::Open(RegHive::LocalMachine, std::string(kProductsKey) + "\\" + std::string(product),
                        key) == ERROR_SUCCESS
               ? INSTALLSTATE_DEFAULT
               : INSTALLSTATE_UNKNOWN;
}

DWORD RegisterComponentPath(std::string_view product, std::string_view component, std::string_view keyPath) {
    if (!IsBracedGuid(product) || !IsBracedGuid(component) || keyPath.empty()) {
        return ERROR_INVALID_PARAMETER;
    }
    RegKey key;
    const DWORD err = RegKey::Create(RegHive::LocalMachine, ComponentKey(component), key);
    return err != ERROR_SUCCESS ? err : key.SetString(product, keyPath);
}

DWORD UnregisterComponentPath(std::string_view product, std::string_view component) {
    if (!IsBracedGuid(product) || !IsBracedGuid(component)) {
        return ERROR_INVALID_PARAMETER;
    }
    RegKey key;
    DWORD err = RegKey::Open(RegHive::LocalMachine, ComponentKey(component), key);
    if (err == ERROR_SUCCESS) {
        err = key.DeleteValue(product);
    }
    // Also taken when the product's value could not be deleted; the component's key is then left
    // alone.
    if (err != ERROR_SUCCESS) {
        return err;
    }
    // The component's key goes with its last product.
    std::string other;
    // Index 0 is the first value left. With products A and B registered, removing A still finds B
    // and keeps the key; removing B then finds none and deletes it.
    if (key.EnumValue(0, other) == ERROR_NO_MORE_ITEMS) {
        RegKey::DeleteKey(RegHive::LocalMachine, ComponentKey(component));
    }
    return ERROR_SUCCESS;
}

}  // namespace platform::msi
