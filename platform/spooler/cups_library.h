#pragma once
// libcups, opened the first time CUPS is asked something rather than linked: with the dozen
// libraries it brings (gnutls, Kerberos, avahi ...) it would be loaded and relocated before main()
// of every program that links the spooler, needed or not. Callers reach each function through the
// table, e.g. `CupsLibrary()->httpConnect2(...)`; the declarations are libcups' own.

#include <cups/cups.h>
#include <cups/pwg.h>

namespace platform {

// Every libcups function the program calls, by its libcups name.
// clang-format off
#define PLATFORM_CUPS_FUNCTIONS(X) \
    X(cupsCopyDestInfo) \
    X(cupsDoFileRequest) \
    X(cupsDoRequest) \
    X(cupsEncryption) \
    X(cupsFreeDestInfo) \
    X(cupsFreeDests) \
    X(cupsGetDestMediaByIndex) \
    X(cupsGetDestMediaCount) \
    X(cupsGetDestMediaDefault) \
    X(cupsGetDests2) \
    X(cupsGetNamedDest) \
    X(cupsGetOption) \
    X(cupsLastError) \
    X(cupsServer) \
    X(cupsSetServer) \
    X(cupsUser) \
    X(httpAssembleURIf) \
    X(httpClose) \
    X(httpConnect2) \
    X(ippAddBoolean) \
    X(ippAddInteger) \
    X(ippAddString) \
    X(ippAddStrings) \
    X(ippDelete) \
    X(ippFindAttribute) \
    X(ippFirstAttribute) \
    X(ippGetBoolean) \
    X(ippGetGroupTag) \
    X(ippGetInteger) \
    X(ippGetName) \
    X(ippGetString) \
    X(ippNewRequest) \
    X(ippNextAttribute) \
    X(ippPort) \
    X(pwgMediaForPWG)
// clang-format on

struct CupsFunctions {
#define PLATFORM_CUPS_ENTRY(name) decltype(&::name) name = nullptr;
    PLATFORM_CUPS_FUNCTIONS(PLATFORM_CUPS_ENTRY)
#undef PLATFORM_CUPS_ENTRY
};

// The table, bound on the first call from any thread and kept until the process ends; null when
// libcups.so.2 cannot be opened or lacks one of the functions, which callers treat as a CUPS
// server that does not answer.
const CupsFunctions* CupsLibrary();

// The table for calls made once a connection to the server answered, which only a bound table
// can make.
inline const CupsFunctions& BoundCupsLibrary() {
    return *CupsLibrary();
}

}  // namespace platform
