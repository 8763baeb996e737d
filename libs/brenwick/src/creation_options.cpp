// Reading the PDF-creation options from where the program's Options dialog stores them.
#include "creation_options.h"

#include "brenwick_internal.h"

#include "options/model/page_options.h"
#include "options/model/pdf_option_table.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "options/model/printer_environment.h"
#include "platform/spooler/spooler.h"
#include "platform/base/utf16.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace brenwick {
namespace {

namespace sp = platform::spooler;

constexpr double kPointsPerMillimetre = 72 / 25.4;

// The optimization presets by their stored number.
enum Preset { kNone = 0, kWeb = 1, kDraft = 2, kProfessional = 3, kCustom = 4 };
// Encoder codes of the custom settings that ask for lossy pictures (JPEG, JPEG 2000, automatic).
constexpr LONG kJpegEncoder = 9, kJpeg2000Encoder = 10, kAutomaticEncoder = 11;

wxString Text(const std::u16string& text) {
    return wxString::FromUTF8(platform::Utf16ToUtf8(text));
}

// A paper form's size in points from the spooler's form list; false when it is not listed.
bool FormSize(const std::u16string& name, double& width, double& height) {
    if (name.empty())
        return false;
    sp::PrinterHandle server = nullptr;
    if (sp::OpenPrinter("", &server) != ERROR_SUCCESS || !server)
        return false;
    sp::FORM_INFO_1 form;
    const bool found = sp::GetForm(server, platform::Utf16ToUtf8(name), form) == ERROR_SUCCESS &&
                       form.Size.cx > 0 && form.Size.cy > 0;
    sp::ClosePrinter(server);
    if (found) {
        // Form sizes are thousandths of a millimetre.
        width = form.Size.cx / 1000.0 * kPointsPerMillimetre;
        height = form.Size.cy / 1000.0 * kPointsPerMillimetre;
    }
    return found;
}

PictureSettings CustomPictures(LONG keepOriginal, LONG dpi, LONG encoder, LONG quality) {
    PictureSettings s;
    s.dpi = keepOriginal ? 0 : std::max<LONG>(0, dpi);
    s.jpeg = encoder == kJpegEncoder || encoder == kJpeg2000Encoder || encoder == kAutomaticEncoder;
    s.quality = std::clamp<LONG>(quality, 1, 100);
    return s;
}

void ReadOptimization(const CPDFOptions& pdf, CreationOptions& o) {
    switch (pdf.GetCompression()) {
        case kWeb:
            o.color = o.gray = PictureSettings{150, true, 75};
            o.linearize = true;  // fast web view
            break;
        case kDraft:
            o.color = o.gray = PictureSettings{150, true, 50};
            break;
        case kProfessional:
            o.color = o.gray = PictureSettings{600, false, 100};
            break;
        case kCustom:
            o.color = CustomPictures(pdf.GetColorUseOriginalDPI(), pdf.GetColorDownsample(),
                                     pdf.GetColorEncoder(), pdf.GetColorQuality());
            o.gray = CustomPictures(pdf.GetGrayUseOriginalDPI(), pdf.GetGrayDownsample(),
                                    pdf.GetGrayEncoder(), pdf.GetGrayQuality());
            o.colorToGray = pdf.GetColorToGrayscale() != 0;
            break;
        default:
            break;  // none: lossless, nothing resampled
    }
}

// The reading rules of the rows' engine column: a stored value to a member's value.
bool Flag(const OptionValue& v) {
    return v.number != 0;
}
bool IsZero(const OptionValue& v) {
    return v.number == 0;
}
bool IsOne(const OptionValue& v) {
    return v.number == 1;
}
bool IsTwo(const OptionValue& v) {
    return v.number == 2;
}
int Whole(const OptionValue& v) {
    return static_cast<int>(static_cast<LONG>(v.number));
}
wxString Words(const OptionValue& v) {
    return Text(v.text);
}
std::string Secret(const OptionValue& v) {
    return platform::Utf16ToUtf8(v.text);
}
// The Save page stores "My Documents" for the documents folder.
wxString Folder(const OptionValue& v) {
    const wxString folder = Text(v.text);
    return folder == "My Documents" ? wxString() : folder;
}
int PageMode(const OptionValue& v) {
    return Whole(v) == 2 ? 2 : 0;
}
int PageLayout(const OptionValue& v) {
    const int layout = Whole(v);
    return layout >= 0 && layout <= 3 ? layout : 1;
}
int Zoom(const OptionValue& v) {
    const int zoom = Whole(v);
    return zoom >= 0 && zoom <= 16 ? zoom : 0;
}
int FirstPage(const OptionValue& v) {
    return std::max(1, Whole(v));
}

using ReadRow = void (*)(const OptionValue&, CreationOptions&);

struct EngineRow {
    const char16_t* name;
    ReadRow read;
};

#define PENVALE_READS(member, rule) [](const OptionValue& v, CreationOptions& o) { o.member = rule(v); }
#define PENVALE_UNREAD nullptr
#define PENVALE_ROW(name, node, value, devMode, control, reading) EngineRow{name, reading},

const EngineRow kEngineRows[] = {PENVALE_PDF_OPTIONS(PENVALE_ROW)};

#undef PENVALE_ROW
#undef PENVALE_UNREAD
#undef PENVALE_READS

// The rules that combine values: a password counts only while its check box asks for it, the
// permissions only with the owner password's, and encryption that asks for no password protects
// nothing.
void ReadSecurity(const CPDFOptions& pdf, CreationOptions& o) {
    const bool encrypt = o.algorithm != 0;
    if (!encrypt || !pdf.GetOpen())
        o.userPassword.clear();
    if (!encrypt || !pdf.GetPermission()) {
        o.ownerPassword.clear();
        o.allowPrinting = o.allowEditing = o.allowCopying = o.allowComments = true;
    }
    o.encrypt = encrypt && (!o.userPassword.empty() || !o.ownerPassword.empty());
}

void ReadPdf(const CPDFOptions& pdf, CreationOptions& o) {
    for (const EngineRow& row : kEngineRows) {
        if (!row.read)
            continue;
        if (const COpt* value = pdf.Find(row.name))
            row.read(value->GetValue(), o);
    }
    ReadSecurity(pdf, o);
    ReadOptimization(pdf, o);
}

// The locale's paper (LC_PAPER), for when no printer's form gives one.
void LocalePaper(double& width, double& height) {
    switch (GetLocalePaperSize()) {
        case 1:  // Letter
            width = 612, height = 792;
            break;
        case 5:  // Legal
            width = 612, height = 1008;
            break;
        case 8:  // A3
            width = 841.89, height = 1190.551;
            break;
        default:  // A4
            width = 595.276, height = 841.89;
    }
}

void ReadPage(CPageOptions& page, CreationOptions& o) {
    if (!FormSize(page.GetSelectedForm(), o.paperWidth, o.paperHeight))
        LocalePaper(o.paperWidth, o.paperHeight);
    if (page.GetSelectedOrientation() == 2)
        std::swap(o.paperWidth, o.paperHeight);
    if (CMarginOptions* margins = page.GetMarginOptions()) {
        // Thousandths of an inch; a margin may not take more than a third of the page (the Page
        // options refuse more, so this cuts only values stored some other way).
        MarginRect m = margins->GetMargins();
        // No margins at all (no paper printer gave its own): 10 mm, so text keeps off the edge.
        if (m == MarginRect{})
            m = MarginRect{394, 394, 394, 394};
        auto points = [](LONG thousandths, double side) {
            return std::clamp(thousandths * 72 / 1000.0, 0.0, side / 3);
        };
        o.marginLeft = points(m.left, o.paperWidth);
        o.marginRight = points(m.right, o.paperWidth);
        o.marginTop = points(m.top, o.paperHeight);
        o.marginBottom = points(m.bottom, o.paperHeight);
    }
}

}  // namespace

CreationOptions ReadCreationOptions() {
    CreationOptions o;
    LocalePaper(o.paperWidth, o.paperHeight);
    try {
        const CPrinterEnvironment* environment = GetPrinterEnvironment();
        if (!environment)
            return o;
        auto stored = std::make_unique<CTarvoPDFCreatorOptions>(u"", environment->GetRegistryKey());
        if (const CPDFOptions* pdf = stored->GetPDFOptions())
            ReadPdf(*pdf, o);
        if (CPageOptions* page = stored->GetPageOptions())
            ReadPage(*page, o);
    } catch (const std::exception& e) {
        Trace(2, wxString("the PDF-creation options cannot be read: ") + e.what());
    }
    return o;
}

}  // namespace brenwick

brenwick::CreationOptions Tests_BrenwickReadCreationOptions() {
    return brenwick::ReadCreationOptions();
}
