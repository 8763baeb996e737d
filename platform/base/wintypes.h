/*
 * Gives portable code the integer types and numeric constants of the Win32 interfaces. The types
 * have fixed widths, so LONG and DWORD stay 32 bits even where the compiler's long has 64.
 * Failures come in two forms, plain error numbers and HRESULTs, and HRESULT_FROM_WIN32 leads from
 * the first to the second. Everything is a compile-time constant or a constexpr function.
 */
#pragma once
// Scalar types, result codes and message numbers of the original platform's interfaces, written
// from their documented values. Stored formats and callers compare against these numbers.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WCHAR16 = char16_t;

#ifndef TRUE
// Guarded because other system or toolkit headers may define the same macros.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// HRESULT values.
constexpr HRESULT S_OK = 0;
// A success code although it is not S_OK: SUCCEEDED accepts it, so comparing with S_OK asks a
// narrower question.
constexpr HRESULT S_FALSE = 1;
// The literal has its top bit set, so the cast to a signed 32-bit type makes it negative, which is
// what FAILED tests. The failure codes below work the same way.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
// From here on the values are wrapped Win32 errors, 0x8007 followed by the number: this one equals
// HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED).
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
// Carries 14, ERROR_OUTOFMEMORY, and not 8, ERROR_NOT_ENOUGH_MEMORY; wrapping the latter gives a
// different HRESULT.
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// 0x57 is 87, ERROR_INVALID_PARAMETER.
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// Only the sign counts, so every value that is not negative is a success.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
// Wraps a Win32 error number into an HRESULT.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
    // Sets the failure bit and facility 7 above the low 16 bits: 2 becomes 0x80070002. Higher bits
    // of the input are lost. Zero is kept apart, since wrapping it would turn success into a
    // failure.
    return error == 0 ? S_OK : static_cast<HRESULT>((error & 0x0000FFFFu) | (7u << 16) | 0x80000000u);
}

// Win32 error numbers.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_BAD_FORMAT = 11;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_BAD_PATHNAME = 161;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_MORE_DATA = 234;
// The usual end of an enumeration rather than a fault.
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_TIMEOUT = 1460;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_BADDB = 1009;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_CANTOPEN = 1011;
constexpr DWORD ERROR_CANTREAD = 1012;
constexpr DWORD ERROR_CANTWRITE = 1013;
constexpr DWORD ERROR_KEY_DELETED = 1018;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr DWORD ERROR_INSTALL_USEREXIT = 1602;
constexpr DWORD ERROR_INSTALL_FAILURE = 1603;
// The installation succeeded and a restart has begun, so a test against ERROR_SUCCESS alone would
// take it for a failure.
constexpr DWORD ERROR_SUCCESS_REBOOT_INITIATED = 1641;
constexpr DWORD ERROR_UNKNOWN_PRODUCT = 1605;
constexpr DWORD ERROR_UNKNOWN_COMPONENT = 1607;
constexpr DWORD ERROR_UNKNOWN_PROPERTY = 1608;
constexpr DWORD ERROR_BAD_CONFIGURATION = 1610;
// Also a success: the restart is still to be made.
constexpr DWORD ERROR_SUCCESS_REBOOT_REQUIRED = 3010;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
constexpr DWORD ERROR_PRINTER_ALREADY_EXISTS = 1802;
constexpr DWORD ERROR_INVALID_PRINTER_COMMAND = 1803;
constexpr DWORD ERROR_UNKNOWN_PRINTER_DRIVER = 1797;
constexpr DWORD ERROR_UNKNOWN_PORT = 1796;
constexpr DWORD ERROR_UNKNOWN_PRINT_MONITOR = 3000;
constexpr DWORD ERROR_PRINTER_DRIVER_IN_USE = 3001;
constexpr DWORD ERROR_PRINT_MONITOR_ALREADY_INSTALLED = 3006;
constexpr DWORD ERROR_PRINT_MONITOR_IN_USE = 3008;
constexpr DWORD ERROR_PRINTER_DRIVER_ALREADY_INSTALLED = 1795;
constexpr DWORD ERROR_PRINTER_NOT_FOUND = 3012;
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;
constexpr DWORD ERROR_INVALID_FORM_NAME = 1902;
constexpr DWORD ERROR_INVALID_FORM_SIZE = 1903;
constexpr DWORD ERROR_ALREADY_WAITING = 1904;

// Window message numbers.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
// Numbers from here to 0x7FFF are private to a window class; those from WM_APP to 0xBFFF belong to
// the application.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
// First number handed out for a registered window message.
constexpr UINT kFirstRegisteredMessage = 0xC000;
