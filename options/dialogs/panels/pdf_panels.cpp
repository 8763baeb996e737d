// The compliance, document-information, save and view pages.
#include "options/dialogs/panels/pdf_panels.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/measurement_validator.h"
#include "options/dialogs/panels/panel_creators.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/model/pdf_option_table.h"
#include "options/model/pdf_options.h"
#include "ui/framework/controls/framework_utils.h"

#include "brenwick/session_info.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::ui::dialogs {

namespace {

// Joins each UTF-16 surrogate pair into one code point, which needs the 32-bit wchar_t of Unix
// platforms: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
wxString ToWx(const std::u16string& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the text. An
        // unpaired surrogate fails this test and is copied as it stands.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out.push_back(static_cast<wchar_t>(c));
    }
    return wxString(out);
}

// The reverse of ToWx: a character above 0xFFFF is split in two. For 0x1F600 the rest is 0xF600,
// whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
std::u16string FromWx(const wxString& text) {
    std::u16string out;
    for (wxUniChar ch : text) {
        const char32_t c = ch.GetValue();
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

wxString Tr(const wchar_t* key) {
    return TarvoGetTranslation(key);
}

// Null means either that no window has this name or that it is of another type, so callers must
// test the result before using it.
template <typename T>
T* Find(wxWindow* panel, const char* name) {
    return dynamic_cast<T*>(panel->FindWindow(name));
}

// The value travels inside the client-data pointer itself; nothing is allocated, so nothing has to
// be freed, and the pointer must not be dereferenced. SelectedValue turns it back into a number.
// Clearing the list also drops its selection, so callers select an item afterwards.
template <std::size_t N>
void FillChoice(wxComboBox* box, const std::array<ChoiceItem, N>& items) {
    box->Clear();
    for (const ChoiceItem& item : items)
        box->Append(item.translated ? Tr(item.text) : wxString(item.text),
                    reinterpret_cast<void*>(static_cast<intptr_t>(item.value)));
}

// Returns the value attached by FillChoice, not the item's position. A missing box or an empty
// selection gives the fallback.
long SelectedValue(wxComboBox* box, long fallback) {
    const int item = box ? box->GetSelection() : wxNOT_FOUND;
    if (item == wxNOT_FOUND)
        return fallback;
    return static_cast<long>(reinterpret_cast<intptr_t>(box->GetClientData(item)));
}

// Can be null, which the callers test: the getters then answer 0, false or an empty text, and the
// apply hooks return false.
CPDFOptions* Pdf() {
    return CCommonPanelBase::GetPDFOptions();
}

}  // namespace

// The labels of a loaded page are translation keys.
void TranslateTexts(wxWindow* window) {
    // Walks the whole tree below the window; the window's own label is left alone. Run it once per
    // page, because a second pass would look up translated texts as if they were keys.
    for (wxWindow* child : window->GetChildren()) {
        auto* control = dynamic_cast<wxControl*>(child);
        // Text fields and combo boxes are text entries: what they hold is content and not a key.
        // Their children are still visited by the recursive call.
        if (control && !dynamic_cast<wxTextEntry*>(child) && !control->GetLabel().empty())
            control->SetLabel(Tr(control->GetLabel().wc_str()));
        TranslateTexts(child);
    }
}

// Loads a page's layout with the program's header windows, then translates its texts.
bool LoadOptionPage(CXRCPanel* panel, const char* resource, const char* object, wxWindow* parent,
                    const wxString& module) {
    // XRC builds a custom control through its registered handler, so the handlers have to be in
    // place before the resource is loaded.
    AddPanelWidgetHandlers();
    if (!panel->LoadResource(panel, resource, object, parent, module))
        return false;
    TranslateTexts(panel);
    // Translated labels differ in width from the keys the layout was first computed with.
    panel->Layout();
    return true;
}

// --- mappings ---

ComplianceChoice ComplianceFromOptions(long saveAsType, long convertAction) {
    // Any non-zero type shows as PDF/A, and only action 0 shows as cancel. Storing the choice
    // again normalises both: a stored type of 2 comes back from SaveAsTypeOf as 1.
    return ComplianceChoice{saveAsType != 0, convertAction == 0};
}
long SaveAsTypeOf(const ComplianceChoice& choice) {
    return choice.pdfA ? 1 : 0;
}
long ConvertActionOf(const ComplianceChoice& choice) {
    // The sense is inverted: the flag being set is stored as 0, matching ComplianceFromOptions.
    return choice.cancelWhenNotCompliant ? 0 : 1;
}

// The second item stands at position 1 but stores 2, so position and value must not be mixed up
// here; WindowDisplayItemFor converts from value to position.
const std::array<ChoiceItem, 2> kWindowDisplayItems = {
    {{L"Page_only", 0, true}, {L"Pages_pane_and_page", 2, true}}};
// Here each value equals its position. PageLayoutItemFor returns the stored value as the position,
// so reordering or inserting items would break it.
const std::array<ChoiceItem, 4> kPageLayoutItems = {{{L"Single_page", 0, true},
                                                     {L"One_page_continuous", 1, true},
                                                     {L"Two_pages_continuous_left", 2, true},
                                                     {L"Two_pages_continuous_right", 3, true}}};
// As with the layouts, value and position agree, and ZoomItemFor depends on that: a stored 7
// selects position 7, "100%".
const std::array<ChoiceItem, 17> kZoomItems = {{{L"Actual_size", 0, true},
                                                {L"Fit_page", 1, true},
                                                {L"Fit_width", 2, true},
                                                {L"Fit_height", 3, true},
                                                {L"25%", 4, false},
                                                {L"50%", 5, false},
                                                {L"75%", 6, false},
                                                {L"100%", 7, false},
                                                {L"125%", 8, false},
                                                {L"150%", 9, false},
                                                {L"200%", 10, false},
                                                {L"400%", 11, false},
                                                {L"800%", 12, false},
                                                {L"1600%", 13, false},
                                                {L"2400%", 14, false},
                                                {L"3200%", 15, false},
                                                {L"6400%", 16, false}}};
// Position 1 stores 2, as in the window display list. FileExistsItemFor shows the first item for a
// stored 1, and applying the page then writes 0.
const std::array<ChoiceItem, 2> kFileExistsItems = {
    {{L"_PromptAppendOrReplace", 0, true}, {L"_Overwrite", 2, true}}};

int WindowDisplayItemFor(long pageMode) {
    return pageMode == 2 ? 1 : 0;
}
int PageLayoutItemFor(long pageLayout) {
    // Values outside the list fall back to the first item, so the box always has a valid
    // selection.
    return pageLayout >= 1 && pageLayout <= 3 ? static_cast<int>(pageLayout) : 0;
}
int ZoomItemFor(long zoom) {
    return zoom >= 1 && zoom <= 16 ? static_cast<int>(zoom) : 0;
}
int FileExistsItemFor(long fileAction) {
    return fileAction == 2 ? 1 : 0;
}

// Lenient, unlike ParseWholeNumberIn: leading blanks are skipped and reading stops at the first
// character that is not a digit, so "12abc" gives 12. Results beyond 32 bits are clamped.
long ParsePageNumber(const wxString& text) {
    const std::wstring s = text.ToStdWstring();
    // wcstol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be taken for this call's.
    errno = 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(s.c_str(), &end, 10);
    // An end pointer still at the start means that no digits were converted.
    if (end == s.c_str())
        return 0;
    // The option is a 32-bit value.
    if (errno == ERANGE || value > INT32_MAX)
        return value < 0 ? INT32_MIN : INT32_MAX;
    // Where long has 64 bits, a number below the 32-bit range converts without ERANGE, so it needs
    // its own clamp: "-3000000000" gives -2147483648.
    if (value < INT32_MIN)
        return INT32_MIN;
    return value;
}

std::optional<long> ParseWholeNumberIn(const wxString& text, long lowest, long highest) {
    wxString digits = text;
    digits.Trim(true).Trim(false);
    // Eighteen digits reach at most 999999999999999999, which fits a long long, so the loop below
    // cannot overflow. Leading zeros count towards the limit.
    if (digits.empty() || digits.length() > 18)
        return std::nullopt;
    long long value = 0;
    for (const wxUniChar c : digits) {
        // Accepts ASCII digits alone: signs, points, inner blanks and the digits of other scripts
        // all end the parse without a value.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c.GetValue() - '0');
    }
    // Compared as long long, before the cast, so a value too large for a narrower long cannot wrap
    // into the range.
    if (value < lowest || value > highest)
        return std::nullopt;
    return static_cast<long>(value);
}

wxString NumberRangeMessage(long lowest, long highest) {
    wxString message = Tr(L"Invalid_Number_Range");
    ReplacePlaceholder(message, 1, wxString::Format("%ld", lowest));
    ReplacePlaceholder(message, 2, wxString::Format("%ld", highest));
    return message;
}

// The default is matched by its exact text; any other stored path is returned unchanged, whether
// or not it exists.
wxString TargetFolderFor(const wxString& storedPath, const wxString& documentsFolder) {
    if (storedPath.empty() || storedPath == "My Documents")
        return documentsFolder;
    return storedPath;
}

wxString GetMyDocumentsFolder() {
    // The home folder is tried when the documents folder is empty or does not exist.
    for (const wxString& folder : {wxStandardPaths::Get().GetDocumentsDir(), wxGetHomeDir()})
        if (!folder.empty() && wxDirExists(folder))
            return folder;
    // This is a text to show, not a path. SavePanelKestrel::ApplyHook tells the two apart by
    // testing for an absolute path.
    return Tr(L"My_Documents_Folder");
}

// Tries a real file creation, so the answer also covers cases that permission bits do not show,
// such as a read-only mount.
bool IsWritableFolder(const wxString& path) {
    if (path.empty() || !wxDirExists(path))
        return false;
    // mkstemp requires the six X characters at the very end of the name, so nothing may be
    // appended to it.
    wxFileName probe(path, "PVTestXXXXXX");
    std::string name = probe.GetFullPath().utf8_string();
    // Replaces the X characters in place, hence the writable buffer. Afterwards name holds the
    // path of the file actually created, which is the one to unlink.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(name.c_str());
    return true;
}

wxString ExistingFolderOrParent(const wxString& path) {
    // DirName treats every component as a folder; otherwise the last one would be taken for a file
    // name and not be tested.
    wxFileName dir = wxFileName::DirName(path);
    if (!dir.IsAbsolute())
        dir.MakeAbsolute();
    // Drops components from the end until one exists: for /home/a/b/c with only /home/a present, c
    // and then b go. With no components left the root remains, so the loop ends.
    while (!dir.DirExists() && dir.GetDirCount() > 0)
        dir.RemoveLastDir();
    wxString result = dir.GetPath();
    return result.empty() ? wxString(wxFileName::GetPathSeparator()) : result;
}

// --- the option table's controls ---

namespace {

// The row's control when the row is the page's (the page keeps its XRC name) and the common walk
// moves it.
wxWindow* RowControl(wxWindow* page, const PdfOptionRow& row) {
    // Only check boxes and text fields are moved by the walk. A row of another kind or another
    // page yields null, and so does a control the page lacks.
    const PdfControlKind kind = row.control.kind;
    if ((kind != PdfControlKind::CheckBox && kind != PdfControlKind::TextField) ||
        page->GetName() != row.control.page)
        return nullptr;
    return page->FindWindow(row.control.name);
}

}  // namespace

// A null control fails both casts, which is how rows of other pages are skipped. ChangeValue is
// used because, unlike SetValue, it sends no text event.
void ShowOptionRows(wxWindow* page, const CPDFOptions& pdf) {
    for (const PdfOptionRow& row : PdfOptionRows()) {
        wxWindow* control = RowControl(page, row);
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
            box->SetValue(pdf.GetIntOption(row.name) != 0);
        else if (auto* field = dynamic_cast<wxTextCtrl*>(control))
            field->ChangeValue(ToWx(pdf.GetStringOption(row.name)));
    }
}

// Writes just the rows found on this page, so options of the other pages keep their values. A
// check box is stored as 1 or 0.
void StoreOptionRows(wxWindow* page, CPDFOptions& pdf) {
    for (const PdfOptionRow& row : PdfOptionRows()) {
        wxWindow* control = RowControl(page, row);
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
            pdf.SetIntOption(row.name, box->GetValue() ? 1 : 0);
        else if (auto* field = dynamic_cast<wxTextCtrl*>(control))
            pdf.SetStringOption(row.name, FromWx(field->GetValue()));
    }
}

// Changes the controls alone; the options keep their values until the page is applied.
void ResetOptionRows(wxWindow* page) {
    for (const PdfOptionRow& row : PdfOptionRows()) {
        wxWindow* control = RowControl(page, row);
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
            box->SetValue(row.value.number != 0);
        else if (auto* field = dynamic_cast<wxTextCtrl*>(control))
            field->ChangeValue(ToWx(row.value.text));
    }
}

// --- compliance ---

CompliancePanel::CompliancePanel(wxWindow* parent, const wxString& module) {
    if (!LoadOptionPage(this, "COMPLIANCE.XRC", "ID_PANEL_COMPLIANCE", parent, module))
        throw std::runtime_error("the Compliance page's layout is missing");
    plain_ = Find<wxRadioButton>(this, "ID_RADIOBUTTON1");
    pdfA_ = Find<wxRadioButton>(this, "ID_RADIOBUTTON2");
    cancel_ = Find<wxRadioButton>(this, "ID_RADIOBUTTON3");
    warn_ = Find<wxRadioButton>(this, "ID_RADIOBUTTON4");
    description_ = Find<wxStaticText>(this, "wxID_STATIC_DESC");
    // The other methods use these four pointers without testing them, so construction fails if one
    // is missing. The description is optional and is not tested here.
    if (!plain_ || !pdfA_ || !cancel_ || !warn_)
        throw std::runtime_error("the Compliance page lacks its choices");
    // Wrapped after loading, when the text is already translated. Wrapping changes the label's
    // height, hence the new layout.
    if (description_) {
        description_->Wrap(400);
        Layout();
    }
    plain_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEnabling(); });
    pdfA_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEnabling(); });
}

ComplianceChoice CompliancePanel::Choice() const {
    // Reads one button of each pair and takes the other as its opposite.
    return ComplianceChoice{!plain_->GetValue(), cancel_->GetValue()};
}

void CompliancePanel::ShowChoice(const ComplianceChoice& choice) {
    (choice.pdfA ? pdfA_ : plain_)->SetValue(true);
    (choice.cancelWhenNotCompliant ? cancel_ : warn_)->SetValue(true);
    // Setting a radio button from code sends no event, so the handlers bound in the constructor do
    // not run and the enabling has to be updated here.
    UpdateEnabling();
}

// The "when not compliant" choice only matters for PDF/A; it keeps its state while disabled.
void CompliancePanel::UpdateEnabling() {
    const bool pdfA = !plain_->GetValue();
    cancel_->Enable(pdfA);
    warn_->Enable(pdfA);
}

void CompliancePanel::FillControls() {
    ShowChoice(ComplianceFromOptions(GetSaveAsType(), GetConvertAction()));
}

long CompliancePanelKestrel::GetSaveAsType() {
    // With no options the getters answer 0 and 0, which ComplianceFromOptions turns into plain and
    // cancel, the same choice as a default ComplianceChoice.
    return Pdf() ? Pdf()->GetSaveAsType() : 0;
}
long CompliancePanelKestrel::GetConvertAction() {
    return Pdf() ? Pdf()->GetConvertAction() : 0;
}
wxString CompliancePanelKestrel::GetMessageCaption() {
    return kProductName;
}
HRESULT CompliancePanelKestrel::init() {
    FillControls();
    return S_OK;
}
void CompliancePanelKestrel::ResetHook() {
    ShowChoice(ComplianceChoice{});
}
// Reports what the page shows at the moment, not what is stored. The flag is raised but not
// cleared, so a value already set in the state survives.
void CompliancePanelKestrel::ComplianceHook(PaneComplianceState* state) {
    if (!plain_->GetValue())
        state->requiresPdfA = 1;
}
bool CompliancePanelKestrel::ApplyHook() {
    CPDFOptions* pdf = Pdf();
    if (!pdf)
        return false;
    const ComplianceChoice choice = Choice();
    pdf->SetSaveAsType(SaveAsTypeOf(choice));
    // Stored even when PDF/A is off, so the disabled pair's choice is kept for the next time the
    // page is opened.
    pdf->SetConvertAction(ConvertActionOf(choice));
    return true;
}

// --- document information ---

DocumentInformationPanel::DocumentInformationPanel(wxWindow* parent, const wxString& module) {
    if (!LoadOptionPage(this, "DOCUMENTINFORMATION.XRC", "ID_PANEL_DOC_INFO", parent, module))
        throw std::runtime_error("the Document information page's layout is missing");
    // The order must match fields_, which GetFields hands out by position, and the list needs as
    // many names as fields_ has entries.
    const char* names[] = {"ID_TEXTCTRL9", "ID_TEXTCTRL10", "ID_TEXTCTRL11", "ID_TEXTCTRL12"};
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (!(fields_[i] = Find<wxTextCtrl>(this, names[i])))
            throw std::runtime_error("the Document information page lacks a field");
}

wxString DocumentInformationPanelKestrel::GetMessageCaption() {
    return kProductName;
}
HRESULT DocumentInformationPanelKestrel::init() {
    FillControls();
    if (Pdf())
        ShowOptionRows(this, *Pdf());
    return S_OK;
}
// The texts are stored as typed.
bool DocumentInformationPanelKestrel::ApplyHook() {
    CPDFOptions* pdf = Pdf();
    if (!pdf)
        return false;
    StoreOptionRows(this, *pdf);
    return true;
}

// --- folder browser ---

FolderBrowserDialog::FolderBrowserDialog(wxWindow* parent, const wxString& start)
    : wxDialog(parent, wxID_ANY, Tr(L"SelectFolder"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "FolderBrowser") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    tree_ = new wxGenericDirCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(360, 320),
                                 wxDIRCTRL_DIR_ONLY);
    tree_->ShowHidden(false);
    sizer->Add(tree_, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK, Tr(L"OK"));
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, Tr(L"Cancel")));
    // Realize arranges the buttons in the platform's order and has to come after both have been
    // added.
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    // Must be set before SelectPath and UpdateOk run below, since both reach the button through
    // ok_.
    ok_ = ok;
    tree_->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent&) { UpdateOk(); });
    // The start folder may have been deleted meanwhile, so the tree opens at its nearest existing
    // ancestor.
    if (!start.empty())
        SelectPath(ExistingFolderOrParent(start));
    UpdateOk();
    // On the dialog it was opened from, frame on frame: GTK's own placement centres the client
    // areas, which sets it lower by the difference of the title bar and the bottom border.
    tarvo::ui::CentreOnOwner(this, parent ? wxGetTopLevelParent(parent) : nullptr);
}

wxString FolderBrowserDialog::GetPath() const {
    return tree_->GetPath();
}

void FolderBrowserDialog::SelectPath(const wxString& path) {
    tree_->SetPath(path);
    // Updated directly, so the button is right whether or not the tree reports a selection set
    // from code.
    UpdateOk();
}

// Each call creates and removes a probe file in the selected folder.
void FolderBrowserDialog::UpdateOk() {
    ok_->Enable(IsWritableFolder(GetPath()));
}

// --- save ---

namespace {
// One hook shared by all save pages, constructed on first use. An empty hook tests false, so
// OnBrowse shows the real dialog.
SavePanel::BrowseHook& Browse() {
    static SavePanel::BrowseHook hook;
    return hook;
}
}  // namespace

void SavePanel::Tests_SetBrowseHook(BrowseHook hook) {
    Browse() = std::move(hook);
}

SavePanel::SavePanel(wxWindow* parent, const wxString& module) {
    if (!LoadOptionPage(this, "SAVEPANEL.XRC", "ID_PANEL_SAVE", parent, module))
        throw std::runtime_error("the Save page's layout is missing");
    folders_ = Find<wxComboBox>(this, "ID_TARGET_FOLDER_COMBOBOX");
    fileExists_ = Find<wxComboBox>(this, "ID_FILENAME_EXIST_COMBOBOX");
    closeProgress_ = Find<wxCheckBox>(this, "ID_CLOSE_PROGRESS_CHECKBOX");
    if (!folders_ || !fileExists_ || !closeProgress_)
        throw std::runtime_error("the Save page lacks a control");
    if (auto* browse = FindWindow("ID_BROWSE_BUTTON"))
        browse->Bind(wxEVT_BUTTON, &SavePanel::OnBrowse, this);
    // The list takes the page's width: the folder is shortened again for the room it gets.
    folders_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Lets the box's own size handling run as well.
        event.Skip();
        // Size events can arrive before FillControls has run, when there is no item 0 to replace.
        if (targetFolder_.empty() || folders_->GetCount() == 0)
            return;
        // Shortened from the full path and not from the shown text, so widening the page brings
        // hidden parts back.
        const wxString shown = CompactToList(targetFolder_);
        if (folders_->GetString(0) == shown)
            return;
        // Remembered because the selection is cleared and restored below, and "Recent" may be the
        // chosen item.
        const int selected = folders_->GetSelection();
        folders_->SetString(0, shown);
        // The list's field keeps the text it showed while the item it shows stays chosen.
        folders_->SetSelection(wxNOT_FOUND);
        folders_->SetSelection(selected);
    });
}

// The result is for display only; targetFolder_ holds the real path. Cutting in the middle keeps
// both the start of the path and its last folder visible.
wxString SavePanel::CompactToList(const wxString& path) const {
    wxClientDC dc(const_cast<SavePanel*>(this));
    dc.SetFont(folders_->GetFont());
    // Room for the list's button, frame and padding, as the toolkit measures them.
    const int frame = folders_->GetSizeFromTextSize(0).x + folders_->GetCharWidth();
    // The floor of 40 pixels covers a box not laid out yet: a width of 20 with a frame of 50 would
    // give -30.
    const int width = std::max(folders_->GetSize().x - frame, 40);
    return wxControl::Ellipsize(path, dc, wxELLIPSIZE_MIDDLE, width);
}

void SavePanel::SelectSavedChoice() {
    // Position 0 is the target folder and position 1 is "Recent". The choice comes from the
    // accessor, not from the box's present selection.
    folders_->SetSelection(IsRecentFolder() ? 1 : 0);
}

void SavePanel::FillControls() {
    // The full path is kept here because the list may show a shortened form that cannot be turned
    // back into a path.
    targetFolder_ = TargetFolderFor(GetPath(), GetMyDocumentsFolder());
    folders_->Clear();
    // The order of these two items fixes the positions that SelectSavedChoice and ApplyHook rely
    // on.
    folders_->Append(CompactToList(targetFolder_));
    folders_->Append(Tr(L"Recent"));
    SelectSavedChoice();
    FillChoice(fileExists_, kFileExistsItems);
    fileExists_->SetSelection(FileExistsItemFor(GetFileAction()));
}

void SavePanel::SetTargetFolder(const wxString& path) {
    targetFolder_ = path;
    if (folders_->GetCount() > 0)
        folders_->Delete(0);
    // Inserted at the front so that "Recent" stays at position 1.
    folders_->Insert(CompactToList(path), 0);
    folders_->SetSelection(0);
}

void SavePanel::OnBrowse(wxCommandEvent&) {
    FolderBrowserDialog browser(this, targetFolder_);
    wxString path;
    if (Browse())
        path = Browse()(browser);
    else if (browser.ShowModal() == wxID_OK)
        path = browser.GetPath();
    // Checked again because the hook's answer bypasses the OK button, and the folder may have
    // changed since. A cancelled dialog leaves the path empty and ends in the other branch.
    if (!path.empty() && IsWritableFolder(path))
        SetTargetFolder(path);
    else
        SelectSavedChoice();
}

SavePanelKestrel::SavePanelKestrel(wxWindow* parent) : SavePanel(parent, wxString()) {
    // The progress window's setting is carried through unseen.
    closeProgress_->Hide();
    Layout();
}

wxString SavePanelKestrel::GetPath() {
    return Pdf() ? ToWx(Pdf()->GetPath()) : wxString();
}
bool SavePanelKestrel::IsRecentFolder() {
    return Pdf() && Pdf()->GetRecentFolder() == 1;
}
long SavePanelKestrel::GetFileAction() {
    return Pdf() ? Pdf()->GetFileAction() : 0;
}
wxString SavePanelKestrel::GetMessageCaption() {
    return kProductName;
}
HRESULT SavePanelKestrel::init() {
    FillControls();
    if (Pdf())
        ShowOptionRows(this, *Pdf());
    return S_OK;
}

void SavePanelKestrel::ResetHook() {
    // Also selects position 0, so a reset turns "Recent" off.
    SetTargetFolder(GetMyDocumentsFolder());
    fileExists_->SetSelection(0);
    ResetOptionRows(this);
}

bool SavePanelKestrel::ApplyHook() {
    CPDFOptions* pdf = Pdf();
    if (!pdf)
        return false;
    StoreOptionRows(this, *pdf);
    // Stores the item's value: the second item gives 2, not its position 1.
    pdf->SetFileAction(SelectedValue(fileExists_, 0));
    // With "Recent" chosen the path option is not written, so the stored folder is still there
    // when the user switches back.
    if (folders_->GetSelection() == 1) {
        pdf->SetRecentFolder(1);
    } else {
        // Without a documents folder the held text is only its name; the stored path stays.
        if (wxFileName(targetFolder_).IsAbsolute())
            pdf->SetPath(FromWx(targetFolder_));
        pdf->SetRecentFolder(0);
    }
    return true;
}

// --- view ---

ViewPanel::ViewPanel(wxWindow* parent, const wxString& module) {
    if (!LoadOptionPage(this, "VIEW.XRC", "ID_PANEL_VIEW", parent, module))
        throw std::runtime_error("the View page's layout is missing");
    display_ = Find<wxComboBox>(this, "ID_WINDOW_DISPLAY_BOX");
    layout_ = Find<wxComboBox>(this, "ID_PAGE_LAYOUT_BOX");
    zoom_ = Find<wxComboBox>(this, "ID_ZOOM_BOX");
    center_ = Find<wxCheckBox>(this, "ID_CENTER_WND_CHKBOX");
    page_ = Find<wxTextCtrl>(this, "ID_PAGE_TEXTCTRL");
    if (!display_ || !layout_ || !zoom_ || !center_ || !page_)
        throw std::runtime_error("the View page lacks a control");
    // Digits only: a page number has no sign or point; CheckInput names the range.
    page_->SetValidator(wxTextValidator(wxFILTER_DIGITS));
}

void ViewPanel::FillControls() {
    FillChoice(display_, kWindowDisplayItems);
    display_->SetSelection(WindowDisplayItemFor(GetPageMode()));
    FillChoice(layout_, kPageLayoutItems);
    layout_->SetSelection(PageLayoutItemFor(GetPageLayout()));
    FillChoice(zoom_, kZoomItems);
    zoom_->SetSelection(ZoomItemFor(GetZoom()));
    // Shows the stored number unclamped: a stored 0 appears as "0", which CheckInput refuses
    // because the range starts at 1.
    page_->ChangeValue(wxString::Format("%ld", GetPageNumber()));
}

bool ViewPanel::CheckInput(wxWindow*& control, wxString& message) {
    // Tests whether a number was parsed at all, not whether it is non-zero. On failure the field
    // and the message go back to the caller through the references.
    if (ParseWholeNumberIn(page_->GetValue(), kFirstOpenPage, kLastOpenPage))
        return true;
    control = page_;
    message = NumberRangeMessage(kFirstOpenPage, kLastOpenPage);
    return false;
}

long ViewPanelKestrel::GetPageMode() {
    return Pdf() ? Pdf()->GetOpenPageMode() : 0;
}
long ViewPanelKestrel::GetPageLayout() {
    return Pdf() ? Pdf()->GetOpenPageLayout() : 0;
}
long ViewPanelKestrel::GetZoom() {
    return Pdf() ? Pdf()->GetPageZoom() : 0;
}
long ViewPanelKestrel::GetPageNumber() {
    return Pdf() ? Pdf()->GetPageNumber() : 0;
}
wxString ViewPanelKestrel::GetMessageCaption() {
    return kProductName;
}
HRESULT ViewPanelKestrel::init() {
    FillControls();
    if (Pdf())
        ShowOptionRows(this, *Pdf());
    return S_OK;
}

void ViewPanelKestrel::ResetHook() {
    display_->SetSelection(0);
    // The reset layout is the second item, One_page_continuous, whereas FillControls falls back to
    // the first for an unknown value.
    layout_->SetSelection(1);
    zoom_->SetSelection(0);
    page_->ChangeValue("1");
    ResetOptionRows(this);
}

bool ViewPanelKestrel::ApplyHook() {
    CPDFOptions* pdf = Pdf();
    if (!pdf)
        return false;
    // The lists store their items' values, so the second display item writes 2. The fallback of 0
    // applies when nothing is selected.
    pdf->SetOpenPageMode(SelectedValue(display_, 0));
    pdf->SetOpenPageLayout(SelectedValue(layout_, 0));
    pdf->SetPageZoom(SelectedValue(zoom_, 0));
    // Does not reject anything itself: text without a leading number would be stored as 0. Keeping
    // to the range is the job of CheckInput.
    pdf->SetPageNumber(ParsePageNumber(page_->GetValue()));
    StoreOptionRows(this, *pdf);
    return true;
}

// --- creators ---

namespace panelCreators {
// The page is loaded as a child of parent, and wxWidgets destroys child windows with their parent,
// so the caller must not delete it separately. Like the other three creators, this one can throw
// std::runtime_error when the layout or a required control is missing.
ITarvoOptionsPane* MakeCompliancePane(wxWindow* parent) {
    return new CompliancePanelKestrel(parent);
}
ITarvoOptionsPane* MakeDocInfoPane(wxWindow* parent) {
    return new DocumentInformationPanelKestrel(parent);
}
ITarvoOptionsPane* MakeSavePane(wxWindow* parent) {
    return new SavePanelKestrel(parent);
}
ITarvoOptionsPane* MakeViewPane(wxWindow* parent) {
    return new ViewPanelKestrel(parent);
}
}  // namespace panelCreators

}  // namespace tarvo::ui::dialogs
