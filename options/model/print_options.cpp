/*
 * Keeps the root of the option tree, with a page node and a PDF node below it, and exchanges their
 * values with a DEVMODE passed as raw bytes. Both directions run CheckDevMode before copying the
 * bytes into a local record, which the two nodes then fill or read. Saving and loading use the key
 * path stored at construction. The derived class adds three settings, loads the tree as it is
 * built and turns exceptions in the exchange into a false result.
 */
#include "options/model/print_options.h"

#include "options/model/option_trace.h"
#include "options/model/page_options.h"
#include "options/model/pdf_options.h"
#include "options/model/private_devmode.h"
#include "platform/storage/stored_settings.h"

#include <cstring>
#include <unistd.h>

CTarvoPrintOptions::CTarvoPrintOptions(std::u16string_view /*unused*/, std::u16string_view rootKeyPath)
    : COpt(nullptr, u""), rootKeyPath_(rootKeyPath) {
    AppendChild<CPageOptions>();
    AppendChild<CPDFOptions>();
}

CPageOptions* CTarvoPrintOptions::GetPageOptions() {
    // The cast has no run-time check, so the node with this name must be of this class. A null
    // from Find stays null, and the callers here test for it.
    return static_cast<CPageOptions*>(Find(u"Page"));
}

CPDFOptions* CTarvoPrintOptions::GetPDFOptions() {
    return static_cast<CPDFOptions*>(Find(u"PDF"));
}

bool CTarvoPrintOptions::Save() {
    return SaveToRegistry(rootKeyPath_);
}

int CTarvoPrintOptions::Load() {
    return LoadFromRegistry(rootKeyPath_);
}

DWORD CTarvoPrintOptions::CheckDevMode(std::span<const std::uint8_t> devMode) {
    // The length test comes first so that the header copy below cannot read past the end.
    if (devMode.data() == nullptr || devMode.size() < sizeof(PrivateDevMode)) {
        return ERROR_INSUFFICIENT_BUFFER;
    }
    DevModeW header;
    std::memcpy(&header, devMode.data(), sizeof header);
    // The public size must match exactly, while the private area may be larger: 220 with 6000
    // passes, 220 with 5963 is invalid data.
    if (header.dmSize != kDevModePublicSize || header.dmDriverExtra < kDevModePrivateSize) {
        return ERROR_INVALID_DATA;
    }
    return ERROR_SUCCESS;
}

bool CTarvoPrintOptions::ModifyToDevMode(std::span<std::uint8_t> output,
                                         std::span<const std::uint8_t> input) {
    if (output.data() == nullptr) {
        TraceOption("CTarvoPrintOptions::ModifyToDevMode: Error - input DEVMODE is not valid ");
        return false;
    }
    // An input error is reported first; when the input is good and the output is short, err is
    // still success and the trace substitutes the buffer error.
    if (const DWORD err = CheckDevMode(input);
        err != ERROR_SUCCESS || output.size() < sizeof(PrivateDevMode)) {
        TraceOption("CTarvoPrintOptions::ModifyToDevMode: Error - the DEVMODE is short or malformed, error " +
                    std::to_string(err != ERROR_SUCCESS ? err : ERROR_INSUFFICIENT_BUFFER));
        return false;
    }
    // Work on a copy, so the input and the output may be the same buffer.
    PrivateDevMode devMode;
    std::memcpy(&devMode, input.data(), sizeof devMode);
    bool ok = true;
    if (CPageOptions* page = GetPageOptions(); page == nullptr || !page->ModifyToDevMode(devMode)) {
        TraceOption("CTarvoPrintOptions::ModifyToDevMode: Error - the page values were not written");
        ok = false;
    }
    // The PDF values (security and passwords among them) go in even when the page step failed.
    if (const CPDFOptions* pdf = GetPDFOptions()) {
        pdf->ModifyToDevMode(devMode);
    } else {
        ok = false;
    }
    devMode.writerProcessId = static_cast<std::uint32_t>(::getpid());
    // Nothing reaches the output before this copy, so an exception from a node leaves it
    // untouched. A false result from here still means the output was written.
    std::memcpy(output.data(), &devMode, sizeof devMode);
    return ok;
}

bool CTarvoPrintOptions::ModifyFromDevMode(std::span<const std::uint8_t> devMode,
                                           std::span<std::uint8_t> copy) {
    if (devMode.data() == nullptr) {
        TraceOption("CTarvoPrintOptions::ModifyFromDevMode: Error - input DEVMODE is invalid");
        return false;
    }
    if (const DWORD err = CheckDevMode(devMode); err != ERROR_SUCCESS) {
        TraceOption("CTarvoPrintOptions::ModifyFromDevMode: Error - memcopy " + std::to_string(err));
        return false;
    }
    // An empty span means no copy is wanted; one that is too small is refused before any option
    // changes.
    const bool wantCopy = copy.data() != nullptr && !copy.empty();
    if (wantCopy && copy.size() < sizeof(PrivateDevMode)) {
        TraceOption("CTarvoPrintOptions::ModifyFromDevMode: Error - AppData::SetDevMode");
        return false;
    }
    PrivateDevMode record;
    std::memcpy(&record, devMode.data(), sizeof record);
    if (wantCopy) {
        // memmove allows the two buffers to overlap. This copy precedes the node lookup, so it is
        // filled even when a node turns out to be missing.
        std::memmove(copy.data(), devMode.data(), sizeof record);
    }
    CPageOptions* page = GetPageOptions();
    CPDFOptions* pdf = GetPDFOptions();
    // Both nodes are tested before either is changed, so a missing one does not leave half of the
    // values applied.
    if (page == nullptr || pdf == nullptr) {
        TraceOption("CTarvoPrintOptions::ModifyFromDevMode: Error - PageOptions::ModifyToDevMode");
        return false;
    }
    page->ModifyFromDevMode(record);
    pdf->ModifyFromDevMode(record);
    if (wantCopy) {
        std::memmove(copy.data(), &record, sizeof record);
    }
    return true;
}

CTarvoPDFCreatorOptions::CTarvoPDFCreatorOptions(std::u16string_view unused, std::u16string_view rootKeyPath)
    : CTarvoPrintOptions(unused, rootKeyPath) {
    AppendSetting(platform::stored_settings::kPdfFileName);
    AppendSetting(platform::stored_settings::kLocatorName);
    AppendSetting(platform::stored_settings::kApplicationName);
    // Must follow the three AppendSetting calls so that the load covers them. A virtual call in a
    // constructor does not reach an override in a further derived class.
    Load();
}

bool CTarvoPDFCreatorOptions::ModifyToDevMode(std::span<std::uint8_t> output,
                                              std::span<const std::uint8_t> input) {
    try {
        // The class name in the call selects the base version; without it the method would call
        // itself.
        return CTarvoPrintOptions::ModifyToDevMode(output, input);
    } catch (...) {
        TraceOptionCaught("CTarvoPrintOptions::ModifyToDevMode: Error");
        return false;
    }
}

bool CTarvoPDFCreatorOptions::ModifyFromDevMode(std::span<const std::uint8_t> devMode,
                                                std::span<std::uint8_t> copy) {
    // An exception part way can leave some options set and the copy filled, so false does not mean
    // that nothing changed.
    try {
        return CTarvoPrintOptions::ModifyFromDevMode(devMode, copy);
    } catch (...) {
        TraceOptionCaught("CTarvoPrintOptions::ModifyFromDevMode: Error");
        return false;
    }
}
