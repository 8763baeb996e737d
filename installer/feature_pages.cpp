/*
 * Builds the wizard page with one check box per feature, in the order of the options' feature
 * list. A click goes straight into GetOptions(), so the page has nothing left to save when the
 * user moves on. The second class takes the finished page and hides three of its boxes, which
 * relies on the base constructor having filled boxes_ first.
 */
#include "installer/feature_pages.h"

#include "installer/prerequisites.h"
#include "installer/translation.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace quenby {

namespace {

wxString Text(unsigned id) {
    return wxString::FromUTF8(Translation::LoadString(id));
}

// These are positions in o.features, boxes_ and the two id tables alike, so reordering the
// features means changing them too.
constexpr std::size_t kExcel = 2;
constexpr std::size_t kPowerPoint = 3;
constexpr std::size_t kPrinterDriver = 6;
constexpr std::size_t kAutoUpdate = 7;

}  // namespace

CFeatureDlg::CFeatureDlg(CSFXParentWindowUI* frame) : CHelpDlg(frame) {
    Options& o = GetOptions();
    const int margin = frame->ConvertDialogToPixels(wxSize(7, 0)).x;
    const int gap = frame->ConvertDialogToPixels(wxSize(0, 2)).y;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* intro = new wxStaticText(this, 1090, Text(124));
    intro->Wrap(WrapWidth());
    sizer->AddSpacer(gap);
    sizer->Add(intro, 0, wxLEFT | wxRIGHT, margin);
    sizer->AddSpacer(gap);
    for (std::size_t i = 0; i < kFeatureCount; ++i) {
        if (i == kAutoUpdate) {
            auto* update = new wxStaticText(this, 1091, Text(132));
            update->Wrap(WrapWidth());
            sizer->AddSpacer(gap * 2);
            sizer->Add(update, 0, wxLEFT | wxRIGHT, margin);
        }
        boxes_[i] = new wxCheckBox(this, kFeatureBoxIds[i], Text(kFeatureStringIds[i]));
        boxes_[i]->SetValue(o.features[i].selected);
        sizer->AddSpacer(gap);
        sizer->Add(boxes_[i], 0, wxLEFT, margin);
        boxes_[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& event) {
            GetOptions().features[i].selected = event.IsChecked();
        });
    }
    sizer->AddSpacer(gap);
    SetSizer(sizer);
    // The printer driver changes the whole machine.
    if (!IsAdministrator()) {
        boxes_[kPrinterDriver]->Disable();
        boxes_[kPrinterDriver]->SetValue(false);
        // SetValue() sends no wxEVT_CHECKBOX, so the handler above does not run and the option has
        // to be cleared by hand.
        o.features[kPrinterDriver].selected = false;
    }
}

void CFeatureDlg::OnShown() {
    SetTitleAndHeader(Text(120));
}

CStdPdfFeatureDlg::CStdPdfFeatureDlg(CSFXParentWindowUI* frame) : CFeatureDlg(frame) {
    for (std::size_t i : {kExcel, kPowerPoint, kPrinterDriver}) {
        boxes_[i]->Disable();
        boxes_[i]->Hide();
    }
    // The sizer skips hidden boxes when it places the rest again.
    Layout();
}

}  // namespace quenby
