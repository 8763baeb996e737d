#pragma once
// The Windows Installer as a custom action sees it: the session handle with its property map
// (MsiGetProperty) and the installed components' key paths (MsiGetComponentPath). Strings are
// UTF-8 and sizes count its bytes, where the wide original counts UTF-16 units; the sizing rules
// are the original's. Nothing here logs.

#include "platform/base/wintypes.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform::msi {

// Results of package runs and queries, as Windows Installer numbers them.
constexpr DWORD ERROR_INSTALL_PACKAGE_VERSION = 1613;
constexpr DWORD ERROR_BAD_QUERY_SYNTAX = 1615;
constexpr DWORD ERROR_INSTALL_PACKAGE_OPEN_FAILED = 1619;
constexpr DWORD ERROR_INSTALL_TRANSFORM_FAILURE = 1624;
constexpr DWORD ERROR_INVALID_COMMAND_LINE = 1639;

// A running installation's properties. The installer owns the session and hands custom actions
// a handle to it; the virtual lookup lets a library with its own copy of this layer read the
// installer's session.
class Session {
public:
    virtual ~Session() = default;
    // The property's value; the empty text when it is not set, as the original answers.
    virtual std::string GetProperty(std::string_view name) const;
    virtual void SetProperty(std::string_view name, std::string_view value);

private:
    std::map<std::string, std::string, std::less<>> properties_;
};

// A custom action's handle: the session, or null (the original's 0) for none. Not owned.
using MSIHANDLE = Session*;

// The property's value into `value` (`*size` bytes). With `value` null: ERROR_SUCCESS and `*size`
// the value's length. When `*size` cannot hold the value and its terminator: ERROR_MORE_DATA,
// `*size` the length without the terminator and, when `*size` was not 0, the buffer filled with
// as much as fits (whole characters) and a terminator. Otherwise ERROR_SUCCESS with `*size` the
// length. ERROR_INVALID_HANDLE for a null handle, ERROR_INVALID_PARAMETER for a null `size`.
UINT MsiGetProperty(MSIHANDLE handle, std::string_view name, char* value, DWORD* size);

using INSTALLSTATE = int;
constexpr INSTALLSTATE INSTALLSTATE_MOREDATA = -3;
constexpr INSTALLSTATE INSTALLSTATE_INVALIDARG = -2;
constexpr INSTALLSTATE INSTALLSTATE_UNKNOWN = -1;
constexpr INSTALLSTATE INSTALLSTATE_ABSENT = 2;
constexpr INSTALLSTATE INSTALLSTATE_LOCAL = 3;
constexpr INSTALLSTATE INSTALLSTATE_DEFAULT = 5;

// Where package runs keep their records in the HKLM database: per product (by its braced code)
// what the run installed, and the uninstall entry that names the product to the system.
inline constexpr char kProductsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Products";
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits.
bool IsBracedGuid(std::string_view text);

// INSTALLSTATE_DEFAULT when a package run installed the product on this machine,
// INSTALLSTATE_UNKNOWN when not, INSTALLSTATE_INVALIDARG when the code is no braced GUID.
INSTALLSTATE MsiQueryProductState(std::string_view product);

// The key path of an installed component of a product, from the installed-product table in the
// HKLM database. Product and component are GUIDs in braces ("{XXXXXXXX-XXXX-...}"), else
// INSTALLSTATE_INVALIDARG. INSTALLSTATE_UNKNOWN when the product has no such component;
// INSTALLSTATE_LOCAL when the key file exists, INSTALLSTATE_ABSENT when it is gone. With `path`
// null only `*size` is set; a buffer too small gives INSTALLSTATE_MOREDATA with `*size` the length
// needed without the terminator, and as much as fits.
INSTALLSTATE MsiGetComponentPath(std::string_view product, std::string_view component, char* path,
                                 DWORD* size);

// What a package run does when it installs or removes a component: records or drops the key path
// of the component for the product. ERROR_INVALID_PARAMETER for names that are not braced GUIDs
// or an empty key path; registry errors as they come.
DWORD RegisterComponentPath(std::string_view product, std::string_view component, std::string_view keyPath);
DWORD UnregisterComponentPath(std::string_view product, std::string_view component);

}  // namespace platform::msi
