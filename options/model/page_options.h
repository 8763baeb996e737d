#pragma once
// The "Page" node (paper form, orientation, size, paper size id, scale) and its "Margins" child
// (margins in thousandths of an inch and the prototype printer they were taken from).

#include "options/model/opt.h"
#include "platform/spooler/spooler.h"
#include "platform/storage/stored_settings.h"

#include <string>
#include <string_view>

struct PrivateDevMode;
class CMarginOptions;

// Device metrics of a printer, in the order the original's device context reports them:
// resolution (dots per inch), printable size (millimetres), physical page, unprintable offsets and
// printable area (device units).
using PrintArea = platform::spooler::DEVICE_CAPS;

struct MarginRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    bool operator==(const MarginRect&) const = default;
};

class CPageOptions : public COpt {
public:
    explicit CPageOptions(COpt* parent);

    std::u16string GetSelectedForm() const {
        return GetStringOption(platform::stored_settings::kSelectedForm.name.utf16);
    }
    void SetSelectedForm(std::u16string_view form) {
        SetStringOption(platform::stored_settings::kSelectedForm.name.utf16, form);
    }
    LONG GetSelectedOrientation() const {
        return GetIntOption(platform::stored_settings::kSelectedOrientation.name.utf16);
    }
    void SetSelectedOrientation(LONG value) {
        SetIntOption(platform::stored_settings::kSelectedOrientation.name.utf16, value);
    }
    LONG GetSelectedWidth() const {
        return GetIntOption(platform::stored_settings::kSelectedWidth.name.utf16);
    }  // millimetres
    void SetSelectedWidth(LONG value) {
        SetIntOption(platform::stored_settings::kSelectedWidth.name.utf16, value);
    }
    LONG GetSelectedHeight() const {
        return GetIntOption(platform::stored_settings::kSelectedHeight.name.utf16);
    }
    void SetSelectedHeight(LONG value) {
        SetIntOption(platform::stored_settings::kSelectedHeight.name.utf16, value);
    }
    void SetSizeID(LONG value) { SetIntOption(platform::stored_settings::kSizeId.name.utf16, value); }
    void SetScale(LONG value) { SetIntOption(platform::stored_settings::kScale.name.utf16, value); }
    CMarginOptions* GetMarginOptions();

    // 1-based position of the form in the virtual printer's form list (exact name); 0 when the
    // printer or the form is unknown.
    static std::int16_t FindSizeID(std::u16string_view formName);

    // The page fields of a DEVMODE. Writing fails (nothing written, traced) without a paper form.
    bool ModifyToDevMode(PrivateDevMode& devMode);
    void ModifyFromDevMode(const PrivateDevMode& devMode);
};

class CMarginOptions : public COpt {
public:
    explicit CMarginOptions(COpt* parent);

    MarginRect GetMargins() const;
    void SetMargins(LONG left, LONG top, LONG right, LONG bottom);
    std::u16string GetProtoPrinter() const {
        return GetStringOption(platform::stored_settings::kProtoPrinter.name.utf16);
    }
    void SetProtoPrinter(std::u16string_view name) {
        SetStringOption(platform::stored_settings::kProtoPrinter.name.utf16, name);
    }

    // Fills `area` from the printer's device metrics; leaves it alone when the printer has none.
    // 1, or 0 after a failure.
    static int GetPrintArea(std::u16string_view printerName, PrintArea& area);
    // The printer's unprintable margins in thousandths of an inch; zero when unknown.
    static MarginRect GetPrinterMargins(std::u16string_view printerName);

    // On a load that finds a margin value missing (the first run), takes the margins from the
    // user's default printer unless that is the virtual printer. Asking the printer system is
    // slow, so a load that finds a value missing leaves the whole node, reads and writes, to
    // the first use of its values.
    int LoadFromRegistry(std::u16string_view keyPath) override;

private:
    void SettleDeferred() override;
    int LoadNow(std::u16string_view keyPath);

    std::u16string printerName_;
    std::u16string deferredKeyPath_;
};

// The form that the user's locale paper size names in the spooler's form list; empty on failure.
std::u16string GetDefaultFormName();
// The user's default printer; empty when there is none.
std::u16string GetDefaultPrinterName();
// The locale's paper size as a DEVMODE paper code (1 Letter, 5 Legal, 8 A3, 9 A4).
int GetLocalePaperSize();
// Makes GetLocalePaperSize answer `paperSize`; a negative value asks the locale again.
void Tests_SetLocalePaperSize(int paperSize);
