// Reading the PDF-creation options from where the program's Options dialog stores them.
#include "creation_options.h"

#include "brenwick_internal.h"

#include "options/model/page_options.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "options/model/printer_environment.h"
#include "platform/spooler/spooler.h"
#include "platform/utf16.h"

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

void ReadPdf(const CPDFOptions& pdf, CreationOptions& o) {
    o.title = Text(pdf.GetTitle());
    o.subject = Text(pdf.GetSubject());
    o.author = Text(pdf.GetAuthor());
    o.keywords = Text(pdf.GetKeywords());

    o.algorithm = static_cast<int>(pdf.GetAlgorithm());
    o.encrypt = o.algorithm != 0;
    if (o.encrypt) {
        if (pdf.GetOpen())
            o.userPassword = platform::Utf16ToUtf8(pdf.GetOpenPassword());
        if (pdf.GetPermission()) {
            o.ownerPassword = platform::Utf16ToUtf8(pdf.GetPermissionPassword());
            o.allowPrinting = pdf.GetPrinting() != 0;
            o.allowEditing = pdf.GetEditing() != 0;
            o.allowCopying = pdf.GetAccess() != 0;
            o.allowComments = pdf.GetForms() != 0;
        }
        // Encryption that asks for no password protects nothing.
        o.encrypt = !o.userPassword.empty() || !o.ownerPassword.empty();
    }

    o.pdfA = pdf.GetSaveAsType() != 0;
    o.refuseWhenNotPdfA = pdf.GetConvertAction() == 0;

    o.pageMode = pdf.GetOpenPageMode() == 2 ? 2 : 0;
    const LONG layout = pdf.GetOpenPageLayout();
    o.pageLayout = layout >= 0 && layout <= 3 ? static_cast<int>(layout) : 1;
    const LONG zoom = pdf.GetPageZoom();
    o.zoom = zoom >= 0 && zoom <= 16 ? static_cast<int>(zoom) : 0;
    o.openPage = std::max<LONG>(1, pdf.GetPageNumber());
    o.centerWindow = pdf.GetCenterWindow();
    // The Save page stores "My Documents" for the documents folder.
    const wxString folder = Text(pdf.GetPath());
    if (folder != "My Documents")
        o.saveFolder = folder;
    o.recentFolder = pdf.GetRecentFolder() == 1;
    o.replaceExisting = pdf.GetFileAction() == 2;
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
