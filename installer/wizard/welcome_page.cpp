/*
 * Lets the user choose the kind of installation and gates the Next button on the licence check
 * box. The choices go straight into the shared Options as they are made, so later steps read them
 * there rather than from the controls. The wizard frame builds the page before any page is shown,
 * and the constructor may already end the wizard; OnShown and OnHidden then adjust the frame's
 * shared buttons around each visit. The licence window is a separate modal dialog that fills
 * itself from LicenseHtml and changes no option.
 */
#include "installer/wizard/welcome_page.h"

#include "installer/wizard/gui.h"
#include "installer/wizard/color_static.h"
#include "installer/core/options.h"
#include "installer/setup/system_queries.h"
#include "installer/core/translation.h"
#include "installer/setup/working_folder.h"
#include "resources/embedded.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>

namespace quenby {

namespace {

namespace fs = std::filesystem;

// Plain text replacement, not printf formatting: a "%" inside the value stays as it is, and every
// "%s" in the string gets the same value.
wxString Formatted(unsigned id, const std::string& value) {
    wxString text = Text(id);
    text.Replace("%s", wxString::FromUTF8(value));
    return text;
}

// Whether the Program Files folder can take the installation. The folder is made by the first
// installation, so before that the nearest folder above it that exists is asked.
bool ProgramFilesHasRoom(Options& options) {
    // A failed folder lookup counts as no room, which leaves the user with the custom
    // installation.
    std::string folder;
    if (GetSpecialFolder(kCsidlProgramFiles, folder) != 0)
        return false;
    fs::path path(folder);
    std::error_code ec;
    // With /a/b/c where only /a exists, the loop ends at /a. The error_code overload keeps an
    // unreadable folder from throwing; it counts as absent and the climb goes on. A root is its
    // own parent, and that comparison stops the loop there.
    while (!path.empty() && !fs::exists(path, ec) && path != path.parent_path())
        path = path.parent_path();
    return TestFolderSpace(options, path.string(), GetNeededSpace(options)) == 0;
}

}  // namespace

CWelcomeDlg::CWelcomeDlg(CSFXParentWindow* frame) : CHelpDlg(frame) {
    Options& o = GetOptions();
    const int indent = frame->ConvertDialogToPixels(wxSize(10, 0)).x;
    auto* title = new wxStaticText(this, 1012, Text(4));
    // wxRB_GROUP starts a group that the next radio button joins, so custom_ has to be created
    // after typical_ for the two to exclude each other.
    typical_ = new wxRadioButton(this, kIdTypical, Text(101), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    installPath_ = new wxStaticText(this, kIdInstallPathText, wxString::FromUTF8(o.installPath));
    custom_ = new wxRadioButton(this, kIdCustom, Text(102));
    auto* note = new CBorderedStatic(this, Formatted(112, o.LabelProductName()),
                                     WrapWidth() - 2 * indent - frame->ConvertDialogToPixels(wxSize(8, 0)).x);
    auto* licenseNote = new wxStaticText(this, 1052, Text(99));
    licenseNote->Wrap(WrapWidth() - frame->ConvertDialogToPixels(wxSize(100, 0)).x);
    auto* view = new wxButton(this, kIdViewLicense, Text(93));
    accept_ = new wxCheckBox(this, kIdAcceptLicense, Text(103));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int gap = frame->ConvertDialogToPixels(wxSize(0, 4)).y;
    const int edge = indent / 2 + 1;
    sizer->AddSpacer(gap);
    sizer->Add(title, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    sizer->Add(typical_, 0, wxLEFT, indent);
    sizer->AddSpacer(gap / 2);
    sizer->Add(installPath_, 0, wxLEFT, 2 * indent);
    sizer->AddSpacer(gap);
    sizer->Add(custom_, 0, wxLEFT, indent);
    sizer->AddSpacer(gap);
    sizer->Add(note, 0, wxLEFT | wxRIGHT | wxEXPAND, 2 * indent);
    // Takes up the spare height, which keeps the licence row and the check box at the bottom of
    // the page.
    sizer->AddStretchSpacer();
    sizer->AddSpacer(gap);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(licenseNote, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(view, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, indent);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    sizer->Add(accept_, 0, wxLEFT | wxRIGHT, edge);
    sizer->AddSpacer(gap);
    SetSizer(sizer);

    typical_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SelectType(false); });
    custom_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SelectType(true); });
    accept_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        Frame()->EnableNext(accept_->GetValue());
        GetOptions().licenseAccepted = accept_->GetValue();
    });
    view->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowLicense(); });

    // An undefined type counts as custom.
    bool custom = o.installType != kTypicalInstall;
    // Without room the typical choice is greyed out and custom wins even over a typical
    // installType already in the options; SelectType then writes that back.
    if (!ProgramFilesHasRoom(o)) {
        typical_->Disable();
        installPath_->Disable();
        custom = true;
    }
    SelectType(custom);
    // SetValue sends no check box event, so the handler above does not run here; OnShown brings
    // Next into line.
    accept_->SetValue(o.licenseAccepted);

    // The frame is not modal yet, so EndWizard only records the code. The remaining pages are
    // still built, then ShowWizard returns that code without showing anything.
    if (!PrepareTargetPath(o)) {
        o.installResult = kResultFailed;
        frame->EndWizard(wxID_CANCEL);
    }
}

// Serves both the handlers and the constructor. Setting a radio button from code sends no event,
// so this does not call itself again.
void CWelcomeDlg::SelectType(bool custom) {
    (custom ? custom_ : typical_)->SetValue(true);
    GetOptions().installType = custom ? kCustomInstall : kTypicalInstall;
    Frame()->SetNextText(custom ? 1 : 90);
}

void CWelcomeDlg::OnShown() {
    SetTitleAndHeader(Text(2));
    Frame()->EnableBack(false);
    // Next is shared by all pages, so its state is taken from the check box on each visit.
    Frame()->EnableNext(accept_->GetValue());
}

void CWelcomeDlg::OnHidden() {
    // Runs before the next page's OnShown, which can therefore still disable Back for itself.
    Frame()->EnableBack(true);
}

void CWelcomeDlg::ShowLicense() {
    CLicenseDlgWrapper license(Frame(), GetOptions());
    license.ShowModal();
}

wxString LicenseHtml() {
    const std::string language = std::to_string(Translation::GetUiLanguage());
    // For UI language 1031 the names tried are "180-1031", then "180-1033"; the first resource
    // found is used.
    for (const std::string& name : {"180-" + language, std::string("180-1033")}) {
        if (const auto bytes = penvale::res::Find("", "License", name))
            return wxString::FromUTF8(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    return {};
}

CLicenseDlgWrapper::CLicenseDlgWrapper(wxWindow* parent, Options& options)
    : CSFXParentWindowUI(parent, options) {
    wxPanel* page = new wxPanel(PageArea(), wxID_ANY);
    auto* caption = new wxStaticText(page, 1063, Text(104));
    text_ = new wxHtmlWindow(page, kIdLicenseText, wxDefaultPosition, wxDefaultSize,
                             wxHW_SCROLLBAR_AUTO | wxBORDER_THEME);
    text_->SetPage(LicenseHtml());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int margin = ConvertDialogToPixels(wxSize(11, 2)).x;
    sizer->Add(caption, 0, wxLEFT | wxTOP, ConvertDialogToPixels(wxSize(0, 2)).y);
    sizer->Add(text_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin / 4);
    page->SetSizer(sizer);
    PageArea()->GetSizer()->Add(page, 1, wxEXPAND | wxLEFT | wxRIGHT, margin);
    // The base constructor has already laid out the window while the page area was empty, so the
    // added page needs a layout of its own.
    PageArea()->Layout();

    const wxString title = Text(100);
    SetHeaderText(title);
    SetTitle(wxString::FromUTF8(options.LabelProductName()) + " - " + title);
    // With Cancel and Back hidden, Next is the one button left and is relabelled below; Escape and
    // the close box still end the window through OnCancelButton.
    ShowCancel(false);
    ShowBack(false);
    EnableNext(true);
    SetNextText(87);
    text_->Scroll(0, 0);
}

}  // namespace quenby
