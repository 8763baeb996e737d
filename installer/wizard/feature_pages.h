#pragma once
// The feature page: one check box per add-in feature of Options, and its variant that offers only
// the Word, Acrobat, Explorer and update features (the others keep their values).

#include "installer/core/options.h"
#include "installer/wizard/wizard_frame.h"

#include <array>

class wxCheckBox;
class wxStaticText;

namespace quenby {

// Check-box ids of the features, in the order of Options::features.
constexpr std::array<int, kFeatureCount> kFeatureBoxIds = {1077, 1036, 1037, 1039, 1040, 1041, 1042, 1043};

class CFeatureDlg : public CHelpDlg {
public:
    explicit CFeatureDlg(CSFXParentWindowUI* frame);
    void OnShown() override;
    wxCheckBox* Box(std::size_t feature) const { return boxes_[feature]; }
    // Why a per-user installation cannot add the shared printer; hidden otherwise.
    wxStaticText* PrinterReason() const { return printerReason_; }

protected:
    // The printer box shows the choice of the installation's scope: the printer feature for all
    // users, the shared printer (unticked unless asked for) for one user.
    void ShowPrinterChoice();

    std::array<wxCheckBox*, kFeatureCount> boxes_{};
    wxStaticText* printerReason_ = nullptr;
    bool offersPrinter_ = true;
};

class CStdPdfFeatureDlg : public CFeatureDlg {
public:
    explicit CStdPdfFeatureDlg(CSFXParentWindowUI* frame);
};

}  // namespace quenby
