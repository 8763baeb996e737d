#pragma once
// The installation folder page: the folder (typed or browsed), created and tested when the page is
// left, and the choice between installing for everyone and for the current user.

#include "installer/wizard/wizard_frame.h"

class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace quenby {

constexpr int kIdFolderText = 1085;
constexpr int kIdBrowseButton = 1088;
constexpr int kIdEveryone = 1086;
constexpr int kIdJustMe = 1087;

class CBrowseInstallFolderDlg : public CHelpDlg {
public:
    explicit CBrowseInstallFolderDlg(CSFXParentWindowUI* frame);

    bool OnAction(int code) override;
    void OnShown() override;
    void OnHidden() override;

private:
    wxTextCtrl* folder_;
    wxStaticText* whoNote_;
    wxRadioButton* everyone_;
    wxRadioButton* justMe_;
};

// The folder test of the page: creates the folder when missing and tests it; empty when it passes,
// else the message to show, which names the cause and the folder at fault and goes to the set-up
// log too.
std::string CheckInstallFolder(Options& options, const std::string& folder);

}  // namespace quenby
