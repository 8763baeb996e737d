#pragma once
// The wizard's last pages: the finish page (success, or an incomplete installation with the
// resume shortcut) and the finish page with restart. Both end the wizard with Next ("&Close" or
// "&Restart"), hide Cancel and close without a question.

#include "installer/wizard/wizard_frame.h"

class wxCheckBox;
class wxStaticText;

namespace quenby {

// Control ids, as the original numbered them.
constexpr int kIdFinishText = 1020;
constexpr int kIdResumeShortcut = 1035;
constexpr int kIdKeepFilesText = 1074;
constexpr int kIdDeleteFiles = 1075;
constexpr int kIdRestartText = 1027;
constexpr int kIdRestartNow = 1073;

// "During Setup, <label> installation files ... approximately <size> ..." (string 118).
std::string KeptFilesText(Options& options, std::int64_t bytes);
// Where the logs of a failed or cancelled run stay, and that deleting the folder removes them.
std::string KeptLogsText(const Options& options);

class CFinishDlg : public CHelpDlg {
public:
    explicit CFinishDlg(CSFXParentWindow* frame);

    bool ConfirmCancel() override { return false; }
    void OnShown() override;

    wxCheckBox* ResumeShortcut() const { return shortcut_; }
    wxCheckBox* DeleteFiles() const { return deleteFiles_; }
    wxStaticText* FinishText() const { return text_; }

private:
    wxStaticText* text_;
    wxCheckBox* shortcut_;
    wxStaticText* keepText_;
    wxCheckBox* deleteFiles_;
};

class CFinishRebootDlg : public CHelpDlg {
public:
    explicit CFinishRebootDlg(CSFXParentWindow* frame);

    bool ConfirmCancel() override { return false; }
    void OnShown() override;

    wxCheckBox* RestartNow() const { return restart_; }
    wxCheckBox* DeleteFiles() const { return deleteFiles_; }

private:
    wxCheckBox* restart_;
    wxStaticText* keepText_;
    wxCheckBox* deleteFiles_;
};

}  // namespace quenby
