/*
 * Shows a folder tree and tests each selected folder at once against the space the installation
 * needs. The constructor builds the controls, opens the tree at the nearest existing folder and
 * runs the first test itself; from then on the tree's selection event drives OnSelectionChanged,
 * which sets both the status text and the state of the OK button. The dialog keeps a reference to
 * Options, so the caller's object must outlive it.
 */
#include "installer/wizard/folder_browser_dialog.h"

#include "installer/wizard/gui.h"
#include "installer/core/options.h"
#include "installer/setup/system_queries.h"
#include "installer/core/translation.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>

#include <filesystem>

namespace quenby {

namespace {

// The folder itself, or the nearest one above it that exists (a folder still to be made); empty
// for a relative or empty one.
std::string ExistingFolder(const std::string& folder) {
    std::error_code ec;
    // Climbs one level at a time: if "/opt/a/b" is missing but "/opt" exists, the third step
    // returns "/opt". A relative or empty path fails the loop condition at once and gives an empty
    // string.
    for (std::filesystem::path p = std::filesystem::path(folder).lexically_normal(); p.is_absolute();
         p = p.parent_path()) {
        if (std::filesystem::is_directory(p, ec))
            return p.string();
        // The root is its own parent, so without this test the loop would never end if the root
        // could not be read.
        if (p == p.parent_path())
            break;
    }
    return {};
}

class FolderBrowserDialog : public wxDialog {
public:
    FolderBrowserDialog(wxWindow* owner, Options& options, const std::string& start)
        : wxDialog(owner, wxID_ANY, wxString::FromUTF8(options.LabelProductName()) + Text(11),
                   wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          options_(options) {
        status_ = new wxStaticText(this, wxID_ANY, Text(12));
        tree_ = new wxGenericDirCtrl(this, wxID_ANY, wxDirDialogDefaultFolderStr, wxDefaultPosition,
                                     FromDIP(wxSize(360, 300)), wxDIRCTRL_DIR_ONLY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(status_, 0, wxEXPAND | wxALL, FromDIP(8));
        sizer->Add(tree_, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
        // Buttons of our own ids: GTK would label stock buttons in the process's locale, which is
        // not the program's language. Return and Escape still act on them.
        ok_ = new wxButton(this, wxID_ANY, wxGetStockLabel(wxID_OK));
        auto* cancel = new wxButton(this, wxID_ANY, wxGetStockLabel(wxID_CANCEL));
        ok_->SetDefault();
        SetAffirmativeId(ok_->GetId());
        SetEscapeId(cancel->GetId());
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        buttons->Add(cancel, 0, wxRIGHT, FromDIP(8));
        buttons->Add(ok_);
        sizer->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(8));
        SetSizerAndFit(sizer);
        // OK starts disabled and is released only by a passed test.
        ok_->Disable();
        // The handler uses the status line, the tree and the OK button, so it is bound after all
        // three exist.
        tree_->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent&) { OnSelectionChanged(); });
        if (const std::string folder = ExistingFolder(start); !folder.empty())
            tree_->SetPath(wxString::FromUTF8(folder));
        // Called directly so that the status and the button are right even if no start folder was
        // found and the tree sent no event.
        OnSelectionChanged();
        CentreOnParent();
    }

    std::string Chosen() const { return tree_->GetPath().utf8_string(); }

private:
    void OnSelectionChanged() {
        const std::string path = tree_->GetPath().utf8_string();
        // The need is asked for on each selection, so the test and the number shown agree. The
        // cast to long long is for the format, as std::int64_t is plain long on some platforms.
        const std::int64_t needed = GetNeededSpace(options_);
        // An empty path is given result 1 without touching the disk. Results 1 and 2 each add
        // their own explanation, 2 with the needed space; any other nonzero result leaves the
        // plain text but still keeps OK disabled.
        const int result = path.empty() ? 1 : TestFolderSpace(options_, path, needed);
        wxString status = Text(12);
        if (result == 1)
            status += "\n" + Text(20);
        else if (result == 2)
            status += "\n\n" + Text(46) + wxString::Format("%lld", static_cast<long long>(needed));
        status_->SetLabel(status);
        ok_->Enable(!path.empty() && result == 0);
        // The status text varies in its number of lines, so the tree below it has to be moved and
        // resized.
        Layout();
    }

    Options& options_;
    wxButton* ok_;
    wxStaticText* status_;
    wxGenericDirCtrl* tree_;
};

}  // namespace

std::string ShowFolderBrowserDialog(Options& options, wxWindow* owner, const std::string& start) {
    FolderBrowserDialog dialog(owner, options, start);
    return dialog.ShowModal() == wxID_OK ? dialog.Chosen() : std::string();
}

}  // namespace quenby
