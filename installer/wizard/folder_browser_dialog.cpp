#include "installer/wizard/folder_browser_dialog.h"

#include "installer/core/options.h"
#include "installer/setup/system_queries.h"
#include "installer/core/translation.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace quenby {

namespace {

wxString Text(unsigned id) {
    return wxString::FromUTF8(Translation::LoadString(id));
}

class FolderBrowserDialog : public wxDialog {
public:
    FolderBrowserDialog(wxWindow* owner, Options& options)
        : wxDialog(owner, wxID_ANY, wxString::FromUTF8(options.LabelProductName()) + Text(11),
                   wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          options_(options) {
        status_ = new wxStaticText(this, wxID_ANY, Text(12));
        tree_ = new wxGenericDirCtrl(this, wxID_ANY, wxDirDialogDefaultFolderStr, wxDefaultPosition,
                                     FromDIP(wxSize(360, 300)), wxDIRCTRL_DIR_ONLY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(status_, 0, wxEXPAND | wxALL, FromDIP(8));
        sizer->Add(tree_, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
        sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(8));
        SetSizerAndFit(sizer);
        FindWindow(wxID_OK)->Disable();
        tree_->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent&) { OnSelectionChanged(); });
        if (!options_.workingFolder.empty())
            tree_->SetPath(wxString::FromUTF8(options_.workingFolder));
        OnSelectionChanged();
    }

    std::string Chosen() const { return tree_->GetPath().utf8_string(); }

private:
    void OnSelectionChanged() {
        const std::string path = tree_->GetPath().utf8_string();
        const std::int64_t needed = GetNeededSpace(options_);
        const int result = path.empty() ? 1 : TestFolderSpace(options_, path, needed);
        wxString status = Text(12);
        if (result == 1)
            status += "\n" + Text(20);
        else if (result == 2)
            status += "\n\n" + Text(46) + wxString::Format("%lld", static_cast<long long>(needed));
        status_->SetLabel(status);
        FindWindow(wxID_OK)->Enable(!path.empty() && result == 0);
        Layout();
    }

    Options& options_;
    wxStaticText* status_;
    wxGenericDirCtrl* tree_;
};

}  // namespace

std::string ShowFolderBrowserDialog(Options& options, wxWindow* owner) {
    FolderBrowserDialog dialog(owner, options);
    return dialog.ShowModal() == wxID_OK ? dialog.Chosen() : std::string();
}

}  // namespace quenby
