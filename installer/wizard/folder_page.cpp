/*
 * Lets the user choose the installation folder and, where that makes sense, whether it serves
 * everyone or one user. When the page is left, OnAction passes the typed folder to
 * CheckInstallFolder, which returns an empty string for a usable folder and otherwise the message
 * to show. The check applies the name rules first, then creates the folder on trial, measures its
 * space and takes it away again. Only a folder that passes, or leaving by Cancel, writes the text
 * to Options; the user choice is stored at once.
 */
#include "installer/wizard/folder_page.h"

#include "installer/wizard/gui.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/setup/prerequisites.h"
#include "installer/setup/system_queries.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "installer/setup/working_folder.h"
#include "installer/package_runner/runner_command_line.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace quenby {

namespace {

namespace fs = std::filesystem;

// "The folder '...' cannot hold <product>: it <why>." A folder not in UTF-8 is shown with its
// other bytes replaced, so the message itself stays text.
std::string CannotHold(const Options& options, const std::string& folder, unsigned why) {
    // FromUTF8 gives an empty string for invalid input, so an empty result from a folder that is
    // not empty means broken UTF-8. Latin-1 then serves as the fallback because it has a character
    // for each byte value: byte 0xE9 is shown as é.
    const std::string shown = wxString::FromUTF8(folder.data(), folder.size()).empty() && !folder.empty()
                                  ? wxString(folder.data(), wxConvISO8859_1, folder.size()).utf8_string()
                                  : folder;
    std::string pattern = Translation::LoadString(143);
    // The reason goes in before the folder and the product, so a "%3" that happens to be in a
    // folder's name cannot be taken for this placeholder.
    if (const std::size_t at = pattern.find("%3"); at != std::string::npos)
        pattern.replace(at, 2, Translation::LoadString(why));
    return WithInserts(pattern, shown, options.LabelProductName());
}

// Declared ahead because CheckInstallFolder calls it, while its body follows in the reopened
// unnamed namespace.
std::string FolderRefusal(Options& options, const std::string& folder);

}  // namespace

// Wraps the check so that each refusal it returns is also logged, whichever test caused it. An
// exception passes through unlogged; OnAction catches it.
std::string CheckInstallFolder(Options& options, const std::string& folder) {
    std::string refusal = FolderRefusal(options, folder);
    if (!refusal.empty())
        WriteLog(options, "The installation folder is refused: " + refusal);
    return refusal;
}

namespace {

// Returns an empty string when the folder will do. The two general messages are prepared here and
// used only where FolderProblemMessage has no more exact cause to give.
std::string FolderRefusal(Options& options, const std::string& folder) {
    std::string message = WithInserts(Translation::LoadString(122), folder);
    const std::string denied = WithInserts(Translation::LoadString(123), options.LabelProductName(), folder);
    // The runner's own rules, before anything is created: a relative folder would be made below
    // whatever folder the program happens to run in.
    using runner::TargetFolderProblem;
    // These rules look at the name alone, so a bad one is refused before the disk is touched. Each
    // problem has its own reason string.
    switch (runner::CheckTargetFolder(folder)) {
        case TargetFolderProblem::None:
            break;
        case TargetFolderProblem::Relative:
            return CannotHold(options, folder, 171);
        case TargetFolderProblem::Character:
            return CannotHold(options, folder, 144);
        case TargetFolderProblem::Encoding:
            return CannotHold(options, folder, 145);
        case TargetFolderProblem::NameTooLong:
            return CannotHold(options, folder, 146);
        case TargetFolderProblem::TooLong:
            return CannotHold(options, folder, 147);
    }
    // The folders made for the test go again: the package runner makes them, records them, and
    // its removal takes them away with the product.
    std::vector<fs::path> made;
    std::error_code ec;
    // Collects the missing levels from the deepest upwards: for "/opt/a/b" with only "/opt"
    // present, made holds "/opt/a/b" and then "/opt/a". Removal in this order empties each folder
    // before its turn comes.
    for (fs::path p = fs::path(folder).lexically_normal(); !p.empty() && !fs::exists(p, ec);
         p = p.parent_path()) {
        made.push_back(p);
        if (p == p.parent_path())
            break;
    }
    // Errors are ignored and go into a separate variable, so a failed removal neither changes the
    // verdict nor overwrites ec. A folder that something else has put files into meanwhile stays.
    const auto removeMade = [&made] {
        for (const fs::path& p : made) {
            std::error_code e;
            fs::remove(p, e);  // only when empty
        }
    };
    if (!fs::is_directory(folder, ec)) {
        // Testing a missing folder can leave an error in ec, which must not be mistaken for one
        // from the creation.
        ec.clear();
        if (!fs::create_directories(folder, ec) || ec) {
            const int error = ec.value();
            removeMade();
            // A folder that refuses a new one is the one at fault: the nearest that exists.
            const bool refused = error == EACCES || error == EPERM || error == EROFS;
            // The last entry of made is the topmost missing folder, so its parent is the one that
            // refused. In the example above, a denied "/opt/a" makes the message name "/opt".
            // Other errors name the folder the user typed.
            const std::string atFault =
                refused && !made.empty() ? made.back().parent_path().string() : folder;
            if (std::string cause = FolderProblemMessage(options, error, atFault); !cause.empty())
                return cause;
            return error == ENOENT ? denied : message;
        }
    }
    // The space is measured while the folder exists, so the trial folders can go only afterwards,
    // and they go on success as well.
    const bool room = TestFolderSpace(options, folder, GetNeededSpace(options)) == 0;
    // Saved before removeMade, whose file operations may overwrite errno.
    const int error = errno;
    removeMade();
    if (room)
        return {};
    // The saved error picks the message; without a known cause, string 123 is the answer.
    std::string cause = FolderProblemMessage(options, error, folder);
    return cause.empty() ? denied : cause;
}

}  // namespace

CBrowseInstallFolderDlg::CBrowseInstallFolderDlg(CSFXParentWindowUI* frame) : CHelpDlg(frame) {
    Options& o = GetOptions();
    const int margin = frame->ConvertDialogToPixels(wxSize(6, 0)).x;
    auto* intro = new wxStaticText(this, 1092, Text(134));
    intro->Wrap(WrapWidth());
    auto* label = new wxStaticText(this, 1093, Text(135));
    folder_ = new wxTextCtrl(this, kIdFolderText, wxString::FromUTF8(o.installPath));
    auto* browse = new wxButton(this, kIdBrowseButton, Text(136));
    whoNote_ = new wxStaticText(
        this, 1094, wxString::FromUTF8(WithInserts(Translation::LoadString(137), o.LabelProductName())));
    whoNote_->Wrap(WrapWidth());
    // wxRB_GROUP starts a new group and the next button joins it, so exactly one of the two can be
    // chosen.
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
    // installed without administrator rights. Who may not change the machine installs for
    // themselves.
    if (!IsAdministrator() || !IsInteractiveUser() || o.needsAdministrator) {
        whoNote_->Hide();
        everyone_->Hide();
        justMe_->Hide();
        // With the choice hidden, the scope follows from the rights alone: everyone for an
        // administrator, otherwise just this user. This replaces any earlier setting, and the
        // buttons are then set to match.
        o.allUsers.selected = IsAdministrator();
    }
    (o.allUsers.selected ? everyone_ : justMe_)->SetValue(true);

    // Browsing starts from the text in the box, even if it has not been accepted yet. An empty
    // answer, or one that is not a folder, leaves that text alone; a good one only fills the box
    // and is still checked in OnAction.
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string chosen = BrowseForFolder(GetOptions(), folder_->GetValue().utf8_string());
        std::error_code ec;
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
    // An exception counts as a refusal with the general message, so the user stays on the page and
    // can type another folder.
    try {
        message = CheckInstallFolder(o, folder);
    } catch (const std::exception&) {
        WriteLog(o, "Eception was cathed in: CBrowseInstallFolderDlg::OnAction();\n");
        message = WithInserts(Translation::LoadString(122), folder);
    }
    // Cancel passes whatever the check says, so a bad folder cannot hold the user here. Every
    // other way off the page needs an empty message.
    const bool passed = message.empty() || code == kNavCancel;
    if (passed) {
        // An empty box does not wipe out the stored path.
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
    // Reloaded on each showing, so text that was never accepted is dropped in favour of the stored
    // path.
    folder_->SetValue(wxString::FromUTF8(GetOptions().installPath));
    // The folder is what this page asks for.
    folder_->SetFocus();
    // With the whole path selected, typing replaces it.
    folder_->SelectAll();
}

void CBrowseInstallFolderDlg::OnHidden() {
    // The Next button is shared by the pages, so the label set in OnShown has to be put back when
    // this one is left.
    Frame()->SetNextText(1);
}

}  // namespace quenby
