/*
 * Asks for the installation folder and, where there is a choice, whether the product is for
 * everyone or for one user, and keeps both in the options. The radio buttons store their choice at
 * once, while the folder stays in the text field until OnAction() has it checked by
 * CheckInstallFolder(). That check returns an empty text for a folder that will do, and otherwise
 * the message to show. OnShown() fills the field from the options again, so a folder accepted
 * earlier comes back.
 */
#include "installer/folder_page.h"

#include "installer/installer_log.h"
#include "installer/messages.h"
#include "installer/options.h"
#include "installer/prerequisites.h"
#include "installer/system_queries.h"
#include "installer/translation.h"
#include "installer/working_folder.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <filesystem>

namespace quenby {

namespace {

namespace fs = std::filesystem;

wxString Text(unsigned id) {
    return wxString::FromUTF8(Translation::LoadString(id));
}

// Fills "%1" and "%2" as the original's message formatting does.
std::string Inserts(std::string text, const std::string& first, const std::string& second = {}) {
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%1", first}, {"%2", second}}) {
        // The search goes on behind the inserted value, so a folder whose name holds "%1" is not
        // replaced again without end.
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace

// Creates the folder when it is missing, so a call can change the disk. An empty name is turned
// down before that.
std::string CheckInstallFolder(Options& options, const std::string& folder) {
    std::string message = Inserts(Translation::LoadString(122), folder);
    const std::string denied = Inserts(Translation::LoadString(123), options.LabelProductName(), folder);
    if (folder.empty())
        return message;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        ec.clear();
        if (!fs::create_directories(folder, ec) || ec) {
            // Missing rights, a read-only file system or a bad part of the path give text 123;
            // another error, such as ENOSPC, gives text 122.
            const int error = ec.value();
            if (error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR)
                message = denied;
            return message;
        }
    }
    if (TestFolderSpace(options, folder, GetNeededSpace(options)) != 0)
        return denied;
    return {};
}

CBrowseInstallFolderDlg::CBrowseInstallFolderDlg(CSFXParentWindowUI* frame) : CHelpDlg(frame) {
    Options& o = GetOptions();
    const int margin = frame->ConvertDialogToPixels(wxSize(6, 0)).x;
    auto* intro = new wxStaticText(this, 1092, Text(134));
    intro->Wrap(WrapWidth());
    auto* label = new wxStaticText(this, 1093, Text(135));
    folder_ = new wxTextCtrl(this, kIdFolderText, wxString::FromUTF8(o.installPath));
    auto* browse = new wxButton(this, kIdBrowseButton, Text(136));
    whoNote_ = new wxStaticText(
        this, 1094, wxString::FromUTF8(Inserts(Translation::LoadString(137), o.LabelProductName())));
    whoNote_->Wrap(WrapWidth());
    // wxRB_GROUP starts a group that the next button joins, so choosing one clears the other.
    everyone_ = new wxRadioButton(this, kIdEveryone, Text(138), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    justMe_ = new wxRadioButton(this, kIdJustMe, Text(139));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int gap = frame->ConvertDialogToPixels(wxSize(0, 4)).y;
    sizer->AddSpacer(gap);
    sizer->Add(intro, 0, wxLEFT | wxRIGHT, margin);
    sizer->AddSpacer(gap);
    sizer->Add(label, 0, wxLEFT, margin);
    sizer->AddSpacer(gap / 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(folder_, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, margin);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);
    sizer->AddSpacer(frame->ConvertDialogToPixels(wxSize(0, 20)).y);
    sizer->Add(whoNote_, 0, wxLEFT | wxRIGHT, margin);
    sizer->AddSpacer(gap);
    sizer->Add(everyone_, 0, wxLEFT, 2 * margin);
    sizer->AddSpacer(gap / 2);
    sizer->Add(justMe_, 0, wxLEFT, 2 * margin);
    SetSizer(sizer);

    // The choice makes sense only for an administrator at the desktop with a product that can be
    // installed without administrator rights.
    if (!IsAdministrator() || !IsInteractiveUser() || o.needsAdministrator) {
        whoNote_->Hide();
        everyone_->Hide();
        justMe_->Hide();
        // With the buttons hidden the user cannot change an earlier false, so the option is set
        // here.
        o.allUsers.selected = true;
    }
    (o.allUsers.selected ? everyone_ : justMe_)->SetValue(true);

    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string chosen = BrowseForFolder(GetOptions());
        std::error_code ec;
        // An empty answer, or one that is no folder, leaves the typed text alone.
        if (!chosen.empty() && fs::is_directory(chosen, ec))
            folder_->SetValue(wxString::FromUTF8(chosen));
    });
    everyone_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { GetOptions().allUsers.selected = true; });
    justMe_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { GetOptions().allUsers.selected = false; });
}

bool CBrowseInstallFolderDlg::OnAction(int code) {
    Options& o = GetOptions();
    const std::string folder = folder_->GetValue().utf8_string();
    std::string message;
    // An exception ends as text 122 with the folder's name, the message an ordinary failure gives,
    // and so keeps the user on the page.
    try {
        message = CheckInstallFolder(o, folder);
    } catch (const std::exception&) {
        WriteLog(o, "Eception was cathed in: CBrowseInstallFolderDlg::OnAction();\n");
        message = Inserts(Translation::LoadString(122), folder);
    }
    // A folder that fails the check holds the page, except for kNavCancel, which passes without a
    // message box.
    const bool passed = message.empty() || code == kNavCancel;
    if (passed) {
        if (!folder.empty())
            o.installPath = folder;
        return true;
    }
    QuenbyMessageBox(message, o.LabelProductName(), kMbIconError);
    return false;
}

void CBrowseInstallFolderDlg::OnShown() {
    SetTitleAndHeader(Text(121));
    Frame()->SetNextText(90);
    folder_->SetValue(wxString::FromUTF8(GetOptions().installPath));
}

void CBrowseInstallFolderDlg::OnHidden() {
    // The next text set in OnShown() would otherwise outlast the page.
    Frame()->SetNextText(1);
}

}  // namespace quenby
