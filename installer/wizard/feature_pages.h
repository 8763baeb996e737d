#pragma once
// The feature page: one check box per add-in feature of Options, and its variant that offers only
// the Word, Acrobat, Explorer and update features (the others keep their values).

#include "installer/core/options.h"
#include "installer/wizard/wizard_frame.h"

#include <array>

class wxCheckBox;

namespace quenby {

// Check-box ids of the features, in the order of Options::features.
constexpr std::array<int, kFeatureCount> kFeatureBoxIds = {1077, 1036, 1037, 1039, 1040, 1041, 1042, 1043};

class CFeatureDlg : public CHelpDlg {
public:
    explicit CFeatureDlg(CSFXParentWindowUI* frame);
    void OnShown() override;
    wxCheckBox* Box(std::size_t feature) const { return boxes_[feature]; }

protected:
    std::array<wxCheckBox*, kFeatureCount> boxes_{};
};

class CStdPdfFeatureDlg : public CFeatureDlg {
public:
    explicit CStdPdfFeatureDlg(CSFXParentWindowUI* frame);
};

}  // namespace quenby
