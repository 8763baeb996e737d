#pragma once
// The root of the PDF-creation options ("Page" and "PDF" under the product's registry key) and the
// exchange of its values with the virtual printer's DEVMODE (private_devmode.h).

#include "options/model/opt.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CPageOptions;
class CPDFOptions;

class CTarvoPrintOptions : public COpt {
public:
    // `unused` is kept for callers that pass it; `rootKeyPath` is relative to HKEY_CURRENT_USER.
    // Does not load.
    CTarvoPrintOptions(std::u16string_view unused, std::u16string_view rootKeyPath);

    // Copies `input` to `output` with the page and PDF values written into it, and the writing
    // process's id. A DEVMODE shorter than 6184 bytes, or whose header does not announce the
    // 220-byte public part and a private area of at least 5964 bytes, is refused before anything
    // is read or written. Without a paper form the page fields keep the input's bytes and the
    // result is false; the PDF values are written all the same.
    virtual bool ModifyToDevMode(std::span<std::uint8_t> output, std::span<const std::uint8_t> input);
    // Sets the page and PDF values from `devMode` (nothing is saved) and copies it into `copy`
    // (may be empty). A short or malformed DEVMODE is refused and changes nothing.
    virtual bool ModifyFromDevMode(std::span<const std::uint8_t> devMode, std::span<std::uint8_t> copy);
    // Writes the whole tree; false when any value could not be written (traced).
    virtual bool Save();
    // Reads the whole tree; 1 when some value was missing and has been written.
    virtual int Load();

    CPageOptions* GetPageOptions();
    CPDFOptions* GetPDFOptions();
    const std::u16string& GetRootKeyPath() const { return rootKeyPath_; }

    // ERROR_SUCCESS when `devMode` can be taken as a whole virtual-printer DEVMODE.
    static DWORD CheckDevMode(std::span<const std::uint8_t> devMode);

private:
    std::u16string rootKeyPath_;
};

// The options object the program keeps for its run: the root plus "PDFFileName", "LocatorName"
// and "ApplicationName"; loaded (missing values written) when construction ends.
class CTarvoPDFCreatorOptions : public CTarvoPrintOptions {
public:
    CTarvoPDFCreatorOptions(std::u16string_view unused, std::u16string_view rootKeyPath);

    // As the base, but nothing thrown inside leaves them.
    bool ModifyToDevMode(std::span<std::uint8_t> output, std::span<const std::uint8_t> input) override;
    bool ModifyFromDevMode(std::span<const std::uint8_t> devMode, std::span<std::uint8_t> copy) override;
};
