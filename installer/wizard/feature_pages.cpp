#include "installer/wizard/feature_pages.h"

#include "installer/wizard/gui.h"
#include "installer/setup/prerequisites.h"
#include "installer/setup/system_queries.h"
#include "installer/core/translation.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace quenby {

namespace {

constexpr std::size_t kExcel = 2;
constexpr std::size_t kPowerPoint = 3;
constexpr std::size_t kPrinterDriver = kPrinterDriverFeature;
constexpr int kIdPrinterReason = 1044;
constexpr std::size_t kAutoUpdate = 7;
// The features before this one are add-ins for programs of another system.
constexpr std::size_t kAddInCount = 6;

}  // namespace

CFeatureDlg::CFeatureDlg(CSFXParentWindowUI* frame) : CHelpDlg(frame) {
    Options& o = GetOptions();
    const int margin = frame->ConvertDialogToPixels(wxSize(7, 0)).x;
    const int gap = frame->ConvertDialogToPixels(wxSize(0, 2)).y;
    // Each item carries its own gap above it, so a hidden box leaves no hole.
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* intro = new wxStaticText(this, 1090, Text(124));
    intro->Wrap(WrapWidth());
    column->Add(intro, 0, wxTOP, gap);
    for (std::size_t i = 0; i < kFeatureCount; ++i) {
        if (i == kAutoUpdate) {
            auto* update = new wxStaticText(this, 1091, Text(132));
            update->Wrap(WrapWidth());
            column->Add(update, 0, wxTOP, gap * 4);
        }
        boxes_[i] = new wxCheckBox(this, kFeatureBoxIds[i], Text(kFeatureStringIds[i]));
        boxes_[i]->SetValue(o.features[i].selected);
        column->Add(boxes_[i], 0, wxTOP, i == 0 ? gap * 2 : gap);
        boxes_[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& event) {
            Options& options = GetOptions();
            if (i == kPrinterDriver && !options.allUsers.selected)
                options.sharedPrinter = event.IsChecked();
            else
                options.features[i].selected = event.IsChecked();
        });
        if (i == kPrinterDriver) {
            printerReason_ = new wxStaticText(this, kIdPrinterReason, Text(160));
            printerReason_->Wrap(WrapWidth());
            printerReason_->Hide();
            column->Add(printerReason_, 0, wxLEFT, margin * 2);
        }
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(column, 0, wxLEFT | wxRIGHT | wxBOTTOM, margin);
    SetSizer(sizer);
    // The add-ins for other programs (Word, Excel, PowerPoint, Acrobat, the file manager) have
    // nothing to add to here: they are not offered, and their features stay as they are.
    for (std::size_t i = 0; i < kAddInCount; ++i)
        boxes_[i]->Hide();
    // The printer driver changes the whole machine.
    if (!IsAdministrator()) {
        boxes_[kPrinterDriver]->Disable();
        boxes_[kPrinterDriver]->SetValue(false);
        o.features[kPrinterDriver].selected = false;
    }
    ShowPrinterChoice();
}

void CFeatureDlg::OnShown() {
    SetTitleAndHeader(Text(120));
    // The scope may have changed on the folder page since the page was last shown.
    ShowPrinterChoice();
}

void CFeatureDlg::ShowPrinterChoice() {
    const Options& o = GetOptions();
    wxCheckBox* box = boxes_[kPrinterDriver];
    bool showReason = false;
    if (o.allUsers.selected) {
        box->SetLabel(Text(kFeatureStringIds[kPrinterDriver]));
        box->Enable(IsAdministrator());
        box->SetValue(o.features[kPrinterDriver].selected);
    } else {
        const bool may = System().mayAddPrinters();
        box->SetLabel(Text(159));
        box->Enable(may);
        box->SetValue(may && o.sharedPrinter);
        showReason = !may;
    }
    if (!offersPrinter_) {
        box->Disable();
        showReason = false;
    }
    printerReason_->Show(showReason);
    Layout();
}

CStdPdfFeatureDlg::CStdPdfFeatureDlg(CSFXParentWindowUI* frame) : CFeatureDlg(frame) {
    for (std::size_t i : {kExcel, kPowerPoint, kPrinterDriver}) {
        boxes_[i]->Disable();
        boxes_[i]->Hide();
    }
    offersPrinter_ = false;
    ShowPrinterChoice();
}

}  // namespace quenby
