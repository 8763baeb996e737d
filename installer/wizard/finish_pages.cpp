/*
 * Presents the outcome of an installation and collects the user's last choices in Options. The
 * constructors build the controls once; OnShown then sets texts, visibility and the Next label on
 * each showing, since the result may not be known when a page is built. The check-box handlers
 * carry out nothing themselves: they set flags in Options for later use. Both pages take the text
 * about kept files from the same helper, measured afresh each time.
 */
#include "installer/wizard/finish_pages.h"

#include "installer/wizard/gui.h"
#include "installer/setup/downloader.h"
#include "installer/core/options.h"
#include "installer/setup/system_queries.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace quenby {

namespace {

wxString Formatted(unsigned id, const std::string& value) {
    return wxString::FromUTF8(WithPlaceholder(Translation::LoadString(id), value));
}

}  // namespace

// The values go in as label, size, label, each call working on the result of the one before.
// String 118 must keep its placeholders in that order, in every translation.
std::string KeptFilesText(Options& options, std::int64_t bytes) {
    const std::string& label = options.LabelProductName();
    std::string text = WithPlaceholder(Translation::LoadString(118), label);
    text = WithPlaceholder(text, FormatByteSize(options, bytes));
    return WithPlaceholder(text, label);
}

std::string KeptLogsText(const Options& options) {
    std::string folder = options.workingFolder;
    // Trailing slashes are cut from a copy, so Options keeps its own spelling: "/tmp/setup//" is
    // shown as "/tmp/setup". The length test leaves a lone "/" as it is and keeps back() away from
    // an empty string.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return WithInserts(Translation::LoadString(172), options.LabelProductName(), folder);
}

CFinishDlg::CFinishDlg(CSFXParentWindow* frame) : CHelpDlg(frame) {
    Options& o = GetOptions();
    text_ = new wxStaticText(this, kIdFinishText, wxString());
    // A starting text. OnShown replaces it for a failed and for a successful run; with another
    // result it stays.
    SetWrappedLabel(text_, "If you want to continue the installation later, check the CheckBox please.");
    shortcut_ = new wxCheckBox(this, kIdResumeShortcut, Text(76));
    keepText_ = new wxStaticText(this, kIdKeepFilesText, wxString());
    SetWrappedLabel(keepText_, wxString::FromUTF8(KeptFilesText(o, GetKeptFilesSize(o))));
    deleteFiles_ = new wxCheckBox(this, kIdDeleteFiles, Text(117));

    const int edge = frame->ConvertDialogToPixels(wxSize(9, 0)).x;
    const int gap = frame->ConvertDialogToPixels(wxSize(0, 8)).y;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(gap);
    sizer->Add(text_, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    sizer->Add(shortcut_, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    sizer->Add(keepText_, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap / 2);
    sizer->Add(deleteFiles_, 0, wxLEFT | wxRIGHT, edge);
    SetSizer(sizer);

    shortcut_->Bind(wxEVT_CHECKBOX,
                    [this](wxCommandEvent&) { GetOptions().createResumeShortcut = shortcut_->GetValue(); });
    // The box asks about deleting while the option records keeping, hence the negation. The option
    // changes when the user clicks, not when code calls SetValue.
    deleteFiles_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        GetOptions().keepInstallationFiles = !deleteFiles_->GetValue();
    });
}

void CFinishDlg::OnShown() {
    Options& o = GetOptions();
    Frame()->ShowCancel(false);
    Frame()->SetNextText(87);
    // The frame's buttons are set above for all results; the cases deal only with this page's own
    // controls. A result without a case leaves them as they were.
    switch (o.installResult) {
        case kResultFailed: {
            SetWrappedLabel(keepText_, wxString::FromUTF8(KeptLogsText(o)));
            keepText_->Show();
            // With the box hidden, a failed run offers no way to delete the files here, and the
            // text beside it tells where the logs stay.
            deleteFiles_->Hide();
            SetTitleAndHeader(Text(98));
            shortcut_->SetValue(true);
            shortcut_->Show();
            SetWrappedLabel(text_, Formatted(97, o.LabelProductName()));
            std::string desktop;
            // The folder lookup must come first, as it fills in the path that the space test uses.
            // If either fails, the shortcut box is cleared and greyed out, because no shortcut
            // could be written to the desktop.
            const bool writable = GetSpecialFolder(kCsidlDesktopDirectory, desktop) == 0 &&
                                  TestFolderSpace(o, desktop, 1000) == 0;
            shortcut_->SetValue(writable);
            shortcut_->Enable(writable);
            // SetValue sends no check-box event, so the handler does not run and the option has to
            // be set here to agree with the box.
            o.createResumeShortcut = writable;
            break;
        }
        case kResultNone: {
            shortcut_->Hide();
            // Anything but a typical installation counts as custom, and only then does the user
            // see the kept files and the choice to delete them.
            const bool custom = o.installType != kTypicalInstall;
            // The delete option sits directly under the success text; the sizer closes the gap
            // the hidden shortcut box leaves.
            // What deleting frees is known once the installation has written its logs.
            SetWrappedLabel(keepText_, wxString::FromUTF8(KeptFilesText(o, GetKeptFilesSize(o))));
            keepText_->Show(custom);
            deleteFiles_->Show(custom);
            SetTitleAndHeader(Text(94));
            SetWrappedLabel(text_, Formatted(96, o.LabelProductName()));
            break;
        }
        default:
            break;
    }
    // Texts may have changed their height and controls may have been shown or hidden, so the sizer
    // has to place everything again.
    Layout();
}

CFinishRebootDlg::CFinishRebootDlg(CSFXParentWindow* frame) : CHelpDlg(frame) {
    Options& o = GetOptions();
    auto* text = new wxStaticText(this, kIdRestartText, wxString());
    SetWrappedLabel(text, Text(114) + " " + Text(116));
    restart_ = new wxCheckBox(this, kIdRestartNow, Text(115));
    restart_->SetValue(true);
    keepText_ = new wxStaticText(this, kIdKeepFilesText, wxString());
    SetWrappedLabel(keepText_, wxString::FromUTF8(KeptFilesText(o, GetKeptFilesSize(o))));
    deleteFiles_ = new wxCheckBox(this, kIdDeleteFiles, Text(117));
    deleteFiles_->SetValue(false);
    const bool custom = o.installType != kTypicalInstall;
    keepText_->Show(custom);
    deleteFiles_->Show(custom);

    const int edge = frame->ConvertDialogToPixels(wxSize(8, 0)).x;
    const int gap = frame->ConvertDialogToPixels(wxSize(0, 9)).y;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(gap);
    sizer->Add(text, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    sizer->Add(restart_, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    sizer->Add(keepText_, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap / 2);
    sizer->Add(deleteFiles_, 0, wxLEFT | wxRIGHT, edge);
    SetSizer(sizer);

    restart_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        GetOptions().rebootAtEnd = restart_->GetValue();
        // The Next button says what it will do: string 119 while the restart is ticked, 87 when it
        // is not. OnShown applies the same choice, as the button belongs to the frame and may
        // carry another page's label.
        Frame()->SetNextText(restart_->GetValue() ? 119 : 87);
    });
    deleteFiles_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        GetOptions().keepInstallationFiles = !deleteFiles_->GetValue();
    });
}

void CFinishRebootDlg::OnShown() {
    Options& o = GetOptions();
    SetTitleAndHeader(Text(94));
    Frame()->SetNextText(restart_->GetValue() ? 119 : 87);
    Frame()->ShowCancel(false);
    const bool custom = o.installType != kTypicalInstall;
    // The size is measured again because the constructor's figure may date from before the
    // installation wrote its files.
    SetWrappedLabel(keepText_, wxString::FromUTF8(KeptFilesText(o, GetKeptFilesSize(o))));
    keepText_->Show(custom);
    deleteFiles_->Show(custom);
    Layout();
}

}  // namespace quenby
