/*
 * Holds the page setup in the option tree and converts it to and from the printer driver's record.
 * The default form comes from the locale's paper size, used as a position in the spooler's form
 * list; the same list turns a form name back into a size id. The margins node takes its values
 * from the default printer when stored ones are missing, and puts that spooler work off until the
 * values are used. Failed spooler lookups of names, forms and ids end in empty or zero results.
 */
#include "options/model/page_options.h"

#include "options/model/option_trace.h"
#include "options/model/printer_environment.h"
#include "options/model/private_devmode.h"
#include "platform/storage/stored_settings.h"
#include "platform/base/utf16.h"
#include "platform/spooler/spooler.h"

#include <atomic>
#include <cstdint>
#include <langinfo.h>
#include <locale.h>

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

namespace spooler = platform::spooler;
namespace settings = platform::stored_settings;

namespace {

// Negative at first, so the locale is asked until a value is set. Zero counts as a forced answer
// and leaves GetDefaultFormName with an empty name.
std::atomic<int> g_localePaperOverride{-1};

// Closes a spooler handle when it goes out of scope.
struct SpoolerHandle {
    spooler::PrinterHandle handle = nullptr;
    ~SpoolerHandle() {
        // A failed close is only traced, as a destructor has no result to give.
        if (handle != nullptr && spooler::ClosePrinter(handle) != ERROR_SUCCESS) {
            TraceOption("CPageOptions::FindSizeID: Tarvo printer closing error ");
        }
    }
};

// Turns device units into thousandths of an inch: 150 units at 600 dpi give 250. The product is
// taken in 64 bits because it can outgrow a LONG, and the resolution must not be zero.
LONG Scaled(LONG value, LONG resolution) {
    return static_cast<LONG>(static_cast<std::int64_t>(value) * 1000 / resolution);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free functions

void Tests_SetLocalePaperSize(int paperSize) {
    g_localePaperOverride = paperSize;
}

int GetLocalePaperSize() {
    if (const int forced = g_localePaperOverride.load(); forced >= 0) {
        return forced;
    }
    // The empty name means the locale set in the environment. If that one is not installed,
    // newlocale returns null and the "C" locale is tried.
    locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        locale = newlocale(LC_PAPER_MASK, "C", static_cast<locale_t>(nullptr));
    }
    if (locale == static_cast<locale_t>(nullptr)) {
        return 9;
    }
    // glibc hands these numbers out in the pointer itself.
    const auto width =
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    const auto height =
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    // Freed only after both numbers were read through it; they are plain values and stay valid.
    freelocale(locale);
    struct Paper {
        unsigned width, height;
        int code;
    };
    // Sizes are whole millimetres in portrait and must match exactly: 210 by 297 gives 9. Any
    // other size falls through to 9 as well.
    constexpr Paper kPapers[] = {{216, 279, 1}, {216, 356, 5}, {297, 420, 8}, {210, 297, 9}};
    for (const auto& paper : kPapers) {
        if (paper.width == width && paper.height == height) {
            return paper.code;
        }
    }
    return 9;
}

std::u16string GetDefaultFormName() {
    const int n = GetLocalePaperSize();
    SpoolerHandle server;
    std::vector<spooler::FORM_INFO_1> forms;
    // The paper code serves as a 1-based position in the form list, so code 9 picks forms[8].
    // Codes below 1 or past the end of the list are turned away before the index is used.
    if (spooler::OpenPrinter({}, &server.handle) != ERROR_SUCCESS ||
        spooler::EnumForms(server.handle, forms) != ERROR_SUCCESS || n <= 0 ||
        static_cast<std::size_t>(n) > forms.size()) {
        return {};
    }
    std::u16string name = Utf8ToUtf16(forms[static_cast<std::size_t>(n) - 1].pName);
    if (name.size() > 259) {
        name.resize(259);
    }
    return name;
}

std::u16string GetDefaultPrinterName() {
    std::string name;
    if (spooler::GetDefaultPrinter(name) != ERROR_SUCCESS) {
        return {};
    }
    return Utf8ToUtf16(name);
}

// ---------------------------------------------------------------------------------------------
// CPageOptions

CPageOptions::CPageOptions(COpt* parent) : COpt(parent, u"Page") {
    // The default form is looked up while the node is built, so constructing it already talks to
    // the spooler.
    AppendString(settings::kSelectedForm.name.utf16, GetDefaultFormName());
    AppendSetting(settings::kSelectedOrientation);
    AppendSetting(settings::kSelectedWidth);
    AppendSetting(settings::kSelectedHeight);
    AppendSetting(settings::kSizeId);
    AppendSetting(settings::kScale);
    AppendChild<CMarginOptions>();
}

CMarginOptions* CPageOptions::GetMarginOptions() {
    // The cast relies on the constructor, which appends a CMarginOptions under this name.
    return static_cast<CMarginOptions*>(Find(u"Margins"));
}

std::int16_t CPageOptions::FindSizeID(std::u16string_view formName) {
    SpoolerHandle printer;
    if (spooler::OpenPrinter(Utf16ToUtf8(GetPrinterEnvironment()->GetPrinterName()), &printer.handle) !=
        ERROR_SUCCESS) {
        TraceOption("CPageOptions::FindSizeID: Tarvo printer opening error ");
        return 0;
    }
    std::vector<spooler::FORM_INFO_1> forms;
    if (const DWORD err = spooler::EnumForms(printer.handle, forms); err != ERROR_SUCCESS) {
        TraceOption("CPageOptions::FindSizeID: Enum forms functionality error " + std::to_string(err));
        return 0;
    }
    const std::string name = Utf16ToUtf8(formName);
    // The bound keeps i + 1 within 16 signed bits: the last index tried, 0x7FFE, gives 32767. Zero
    // stays free to mean "not found".
    for (std::size_t i = 0; i < forms.size() && i < 0x7FFF; ++i) {
        if (forms[i].pName == name) {
            return static_cast<std::int16_t>(i + 1);
        }
    }
    return 0;
}

bool CPageOptions::ModifyToDevMode(PrivateDevMode& devMode) {
    const std::u16string form = GetSelectedForm();
    // Tested before the first field is written, so a refusal leaves the record as it was.
    if (form.empty()) {
        TraceOption(
            "CPageOptions::ModifyToDevMode: no paper form is selected; the page fields are left alone");
        return false;
    }
    // Tenths of a millimetre in 32 bits, wrapping as the driver's arithmetic does: a stored size
    // is outside input and must not overflow.
    const auto tenths = [](LONG mm) { return static_cast<LONG>(static_cast<std::uint32_t>(mm) * 10u); };
    const LONG width = tenths(GetSelectedWidth());
    const LONG height = tenths(GetSelectedHeight());
    SetDevModeText(devMode.pub.dmFormName, form);
    devMode.pub.dmOrientation = static_cast<std::int16_t>(GetSelectedOrientation());
    // The casts keep the low 16 bits: 297 mm gives 2970, while 4000 mm gives 40000, which is
    // stored as -25536.
    devMode.pub.dmPaperLength = static_cast<std::int16_t>(height);
    devMode.pub.dmPaperWidth = static_cast<std::int16_t>(width);
    // Cut to 16 bits and sign-extended, as the driver reads them.
    devMode.pub.dmPelsWidth =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(width)));
    devMode.pub.dmPelsHeight =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(height)));
    // The id is looked up afresh and also stored in the tree, so this call changes the options as
    // well as the record. An unknown form puts 0 in both.
    const std::int16_t id = FindSizeID(form);
    SetSizeID(id);
    devMode.pub.dmPaperSize = id;
    if (CMarginOptions* margins = GetMarginOptions()) {
        const MarginRect rect = margins->GetMargins();
        devMode.marginLeft = rect.left;
        devMode.marginTop = rect.top;
        devMode.marginRight = rect.right;
        devMode.marginBottom = rect.bottom;
        SetDevModeText(devMode.protoPrinter, margins->GetProtoPrinter());
    }
    return true;
}

void CPageOptions::ModifyFromDevMode(const PrivateDevMode& devMode) {
    SetSelectedOrientation(devMode.pub.dmOrientation);
    SetSelectedForm(DevModeText(devMode.pub.dmFormName));
    SetScale(devMode.pub.dmScale);
    // Tenths of a millimetre go back to whole ones, and the remainder is dropped: 2794 becomes
    // 279.
    SetSelectedHeight(devMode.pub.dmPaperLength / 10);
    SetSelectedWidth(devMode.pub.dmPaperWidth / 10);
    // Taken from the record as it stands, without looking the form up again.
    SetSizeID(devMode.pub.dmPaperSize);
    if (CMarginOptions* margins = GetMarginOptions()) {
        margins->SetMargins(devMode.marginLeft, devMode.marginTop, devMode.marginRight, devMode.marginBottom);
        margins->SetProtoPrinter(DevModeText(devMode.protoPrinter));
    }
}

// ---------------------------------------------------------------------------------------------
// CMarginOptions

CMarginOptions::CMarginOptions(COpt* parent)
    : COpt(parent, u"Margins"), printerName_(GetPrinterEnvironment()->GetPrinterName()) {
    // The tree's order is left, right, top, bottom, unlike MarginRect's left, top, right, bottom.
    // The accessors go by name, but the option stream follows the tree, so moving these lines
    // changes its layout.
    AppendSetting(settings::kMarginLeft);
    AppendSetting(settings::kMarginRight);
    AppendSetting(settings::kMarginTop);
    AppendSetting(settings::kMarginBottom);
    AppendSetting(settings::kProtoPrinter);
}

MarginRect CMarginOptions::GetMargins() const {
    return MarginRect{
        GetIntOption(settings::kMarginLeft.name.utf16), GetIntOption(settings::kMarginTop.name.utf16),
        GetIntOption(settings::kMarginRight.name.utf16), GetIntOption(settings::kMarginBottom.name.utf16)};
}

void CMarginOptions::SetMargins(LONG left, LONG top, LONG right, LONG bottom) {
    SetIntOption(settings::kMarginLeft.name.utf16, left);
    SetIntOption(settings::kMarginTop.name.utf16, top);
    SetIntOption(settings::kMarginRight.name.utf16, right);
    SetIntOption(settings::kMarginBottom.name.utf16, bottom);
}

int CMarginOptions::GetPrintArea(std::u16string_view printerName, PrintArea& area) {
    // Filled on the side, so a failed query cannot leave the caller's record half changed.
    PrintArea caps;
    if (spooler::GetPrinterDeviceCaps(Utf16ToUtf8(printerName), caps) == ERROR_SUCCESS) {
        area = caps;
    }
    // Without a device context the record stays as the caller prepared it.
    return 1;
}

MarginRect CMarginOptions::GetPrinterMargins(std::u16string_view printerName) {
    PrintArea area;
    // Both resolutions are divisors below, so a zero or negative one ends here with zero margins.
    if (GetPrintArea(printerName, area) == 0 || area.logPixelsX <= 0 || area.logPixelsY <= 0) {
        return {};
    }
    // Each quotient is truncated on its own, as the original computes them.
    MarginRect rect;
    rect.left = Scaled(area.physicalOffsetX, area.logPixelsX);
    rect.top = Scaled(area.physicalOffsetY, area.logPixelsY);
    // What remains of the page after the printable width and the left margin. At 600 dpi, a page
    // of 5100 units with 4800 printable and an offset of 150 gives 8500 - 8000 - 250 = 250.
    rect.right =
        Scaled(area.physicalWidth, area.logPixelsX) - Scaled(area.horzRes, area.logPixelsX) - rect.left;
    rect.bottom =
        Scaled(area.physicalHeight, area.logPixelsY) - Scaled(area.vertRes, area.logPixelsY) - rect.top;
    return rect;
}

int CMarginOptions::LoadFromRegistry(std::u16string_view keyPath) {
    if (!ValuesStored(keyPath)) {
        // An owned copy, because the caller's view may be gone by the time SettleDeferred runs.
        deferredKeyPath_ = keyPath;
        DeferUntilUsed(true);
        return 1;
    }
    // An earlier load may have put the node off; clearing that keeps its older key path from being
    // loaded over these values.
    DeferUntilUsed(false);
    return LoadNow(keyPath);
}

void CMarginOptions::SettleDeferred() {
    LoadNow(deferredKeyPath_);
}

int CMarginOptions::LoadNow(std::u16string_view keyPath) {
    // Calls the base class by name: the override would test the stored values again and could put
    // the load off once more.
    const int result = COpt::LoadFromRegistry(keyPath);
    if (result == 1) {
        const std::u16string name = GetDefaultPrinterName();
        // Without a default printer, or when it is the printer named at construction, the margins
        // stay as the base class loaded them.
        if (!name.empty() && name != printerName_) {
            const MarginRect rect = GetPrinterMargins(name);
            SetMargins(rect.left, rect.top, rect.right, rect.bottom);
            SetProtoPrinter(name);
            // Saved at once, so a later load can find the values stored and need not ask the
            // printer again.
            SaveToRegistry(keyPath);
        }
    }
    return result;
}
