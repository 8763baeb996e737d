#pragma once
// The "Page" node (paper form, orientation, size, paper size id, scale) and its "Margins" child
// (margins in thousandths of an inch and the prototype printer they were taken from).

#include "options/model/opt.h"
#include "platform/spooler/spooler.h"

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

    std::u16string GetSelectedForm() const { return GetStringOption(u"SelectedForm"); }
    void SetSelectedForm(std::u16string_view form) { SetStringOption(u"SelectedForm", form); }
    LONG GetSelectedOrientation() const { return GetIntOption(u"SelectedOrientation"); }
    void SetSelectedOrientation(LONG value) { SetIntOption(u"SelectedOrientation", value); }
    LONG GetSelectedWidth() const { return GetIntOption(u"SelectedWidth"); }  // millimetres
    void SetSelectedWidth(LONG value) { SetIntOption(u"SelectedWidth", value); }
    LONG GetSelectedHeight() const { return GetIntOption(u"SelectedHeight"); }
    void SetSelectedHeight(LONG value) { SetIntOption(u"SelectedHeight", value); }
    void SetSizeID(LONG value) { SetIntOption(u"SizeID", value); }
    void SetScale(LONG value) { SetIntOption(u"Scale", value); }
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
    std::u16string GetProtoPrinter() const { return GetStringOption(u"ProtoPrinter"); }
    void SetProtoPrinter(std::u16string_view name) { SetStringOption(u"ProtoPrinter", name); }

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
