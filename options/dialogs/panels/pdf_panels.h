#pragma once
// The PDF option pages for compliance, document information, saving and the initial view. Each
// is a plain XRC panel that works against abstract accessors, and a bound class ("Kestrel") that
// answers them from the PDF node of the program's PDF-creation options and stores into it on
// apply. The check boxes and text fields that are rows of the option table
// (options/model/pdf_option_table.h) are moved by the rows' common walk instead of accessors.
// Controls are filled when the page is initialised; the options change only on apply.

#include "options/dialogs/panels/xrc_panel.h"

#include <wx/dialog.h>

#include <functional>
#include <optional>

#include <array>
#include <cstdint>

class CPDFOptions;
class wxCheckBox;
class wxComboBox;
class wxGenericDirCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace tarvo::ui::dialogs {

// Loads a page's layout with the program's header windows, then translates its texts.
bool LoadOptionPage(CXRCPanel* panel, const char* resource, const char* object, wxWindow* parent,
                    const wxString& module);
// The labels of a loaded page or dialog are translation keys: translates them in place.
void TranslateTexts(wxWindow* window);

// --- value mappings ---

// The compliance choice shown for stored values, and the values stored for a choice.
struct ComplianceChoice {
    bool pdfA = false;
    bool cancelWhenNotCompliant = true;
};
ComplianceChoice ComplianceFromOptions(long saveAsType, long convertAction);
long SaveAsTypeOf(const ComplianceChoice& choice);
long ConvertActionOf(const ComplianceChoice& choice);

// One item of a choice list: a translation key (or a text shown as it stands) and its value.
struct ChoiceItem {
    const wchar_t* text;
    long value;
    bool translated;
};
extern const std::array<ChoiceItem, 2> kWindowDisplayItems;
extern const std::array<ChoiceItem, 4> kPageLayoutItems;
extern const std::array<ChoiceItem, 17> kZoomItems;
extern const std::array<ChoiceItem, 2> kFileExistsItems;
// The list item shown for a stored value.
int WindowDisplayItemFor(long pageMode);
int PageLayoutItemFor(long pageLayout);
int ZoomItemFor(long zoom);
int FileExistsItemFor(long fileAction);
// A page number as typed: its leading decimal number, 0 when it starts with none.
long ParsePageNumber(const wxString& text);
// The page numbers the View page takes: the stored option is a 32-bit number.
constexpr long kFirstOpenPage = 1;
constexpr long kLastOpenPage = 2147483647;
// A whole number typed into a field, blanks around it allowed: nothing when the text is anything
// else (a sign, a fraction, a second word) or lies outside `lowest` ... `highest`.
std::optional<long> ParseWholeNumberIn(const wxString& text, long lowest, long highest);
// "Enter a whole number from {1} to {2}." with the range filled in.
wxString NumberRangeMessage(long lowest, long highest);

// The folder the save page starts from: the stored path, or the documents folder for an empty
// path and the option's default "My Documents".
wxString TargetFolderFor(const wxString& storedPath, const wxString& documentsFolder);
// The user's documents folder, else the home folder; the translated "My_Documents_Folder" when
// neither exists.
wxString GetMyDocumentsFolder();
// True when a file can be created in the folder (a probe file is made and removed).
bool IsWritableFolder(const wxString& path);
// The nearest existing folder at or above `path`; the root when none below it exists.
wxString ExistingFolderOrParent(const wxString& path);

// --- the option table's controls ---

// The check boxes and text fields of the PDF option rows (options/model/pdf_option_table.h) that
// are on `page`: shown from the options, stored into them, or set to the rows' defaults. A row
// whose control the page lacks belongs to another page and is left alone.
void ShowOptionRows(wxWindow* page, const CPDFOptions& pdf);
void StoreOptionRows(wxWindow* page, CPDFOptions& pdf);
void ResetOptionRows(wxWindow* page);

// --- compliance ---

class CompliancePanel : public CXRCPanel {
public:
    CompliancePanel(wxWindow* parent, const wxString& module);
    void FillControls() override;
    bool CheckInput(wxWindow*&, wxString&) override { return true; }
    virtual long GetSaveAsType() = 0;
    virtual long GetConvertAction() = 0;

    wxRadioButton* GetPlainButton() const { return plain_; }
    wxRadioButton* GetPdfAButton() const { return pdfA_; }
    wxRadioButton* GetCancelButton() const { return cancel_; }
    wxRadioButton* GetWarnButton() const { return warn_; }

protected:
    ComplianceChoice Choice() const;
    void ShowChoice(const ComplianceChoice& choice);
    void UpdateEnabling();

    wxRadioButton* plain_ = nullptr;
    wxRadioButton* pdfA_ = nullptr;
    wxRadioButton* cancel_ = nullptr;
    wxRadioButton* warn_ = nullptr;
    wxStaticText* description_ = nullptr;
};

class CompliancePanelKestrel final : public CompliancePanel, public CCommonPanelBase {
public:
    explicit CompliancePanelKestrel(wxWindow* parent) : CompliancePanel(parent, wxString()) {}
    long GetSaveAsType() override;
    long GetConvertAction() override;
    wxString GetMessageCaption() override;
    HRESULT init() override;

protected:
    wxWindow* GetWindowHook() override { return this; }
    bool ValidateHook() override { return true; }
    void ResetHook() override;
    void ComplianceHook(PaneComplianceState* state) override;
    bool ApplyHook() override;
};

// --- document information ---

class DocumentInformationPanel : public CXRCPanel {
public:
    DocumentInformationPanel(wxWindow* parent, const wxString& module);
    // Its fields are option rows: the bound class shows them.
    void FillControls() override {}
    bool CheckInput(wxWindow*&, wxString&) override { return true; }

    // Title, subject, author, keywords.
    std::array<wxTextCtrl*, 4> GetFields() const { return fields_; }

protected:
    std::array<wxTextCtrl*, 4> fields_{};
};

class DocumentInformationPanelKestrel final : public DocumentInformationPanel, public CCommonPanelBase {
public:
    explicit DocumentInformationPanelKestrel(wxWindow* parent)
        : DocumentInformationPanel(parent, wxString()) {}
    wxString GetMessageCaption() override;
    HRESULT init() override;

protected:
    wxWindow* GetWindowHook() override { return this; }
    bool ValidateHook() override { return true; }
    void ResetHook() override {}  // the document's texts have no defaults to go back to
    bool ApplyHook() override;
};

// --- save ---

// Shows folders only; OK is offered only while the selected folder can be written to.
class FolderBrowserDialog : public wxDialog {
public:
    FolderBrowserDialog(wxWindow* parent, const wxString& start);
    wxString GetPath() const;
    void SelectPath(const wxString& path);
    wxWindow* GetOkButton() const { return ok_; }
    wxGenericDirCtrl* GetTree() const { return tree_; }

private:
    void UpdateOk();
    wxGenericDirCtrl* tree_ = nullptr;
    wxWindow* ok_ = nullptr;
};

class SavePanel : public CXRCPanel {
public:
    SavePanel(wxWindow* parent, const wxString& module);
    void FillControls() override;
    bool CheckInput(wxWindow*&, wxString&) override { return true; }
    virtual wxString GetPath() = 0;
    virtual bool IsRecentFolder() = 0;
    virtual long GetFileAction() = 0;

    // What a confirmed browse does: the folder becomes the first item and is selected.
    void SetTargetFolder(const wxString& path);
    const wxString& GetTargetFolder() const { return targetFolder_; }
    wxComboBox* GetFolderBox() const { return folders_; }
    wxComboBox* GetFileExistsBox() const { return fileExists_; }
    wxCheckBox* GetCloseProgressBox() const { return closeProgress_; }

    // Answers the folder browser instead of showing it (tests); null shows it again.
    using BrowseHook = std::function<wxString(FolderBrowserDialog&)>;
    static void Tests_SetBrowseHook(BrowseHook hook);

protected:
    wxString CompactToList(const wxString& path) const;
    void SelectSavedChoice();
    void OnBrowse(wxCommandEvent&);

    wxString targetFolder_;
    wxComboBox* folders_ = nullptr;
    wxComboBox* fileExists_ = nullptr;
    wxCheckBox* closeProgress_ = nullptr;
};

class SavePanelKestrel final : public SavePanel, public CCommonPanelBase {
public:
    explicit SavePanelKestrel(wxWindow* parent);
    wxString GetPath() override;
    bool IsRecentFolder() override;
    long GetFileAction() override;
    wxString GetMessageCaption() override;
    HRESULT init() override;

protected:
    wxWindow* GetWindowHook() override { return this; }
    bool ValidateHook() override { return Validate(); }
    void ResetHook() override;
    bool ApplyHook() override;
};

// --- view ---

class ViewPanel : public CXRCPanel {
public:
    ViewPanel(wxWindow* parent, const wxString& module);
    void FillControls() override;
    // The page to open to must be a whole number from 1 up.
    bool CheckInput(wxWindow*& control, wxString& message) override;
    virtual long GetPageMode() = 0;
    virtual long GetPageLayout() = 0;
    virtual long GetZoom() = 0;
    virtual long GetPageNumber() = 0;

    wxComboBox* GetWindowDisplayBox() const { return display_; }
    wxComboBox* GetPageLayoutBox() const { return layout_; }
    wxComboBox* GetZoomBox() const { return zoom_; }
    wxCheckBox* GetCenterBox() const { return center_; }
    wxTextCtrl* GetPageField() const { return page_; }

protected:
    wxComboBox* display_ = nullptr;
    wxComboBox* layout_ = nullptr;
    wxComboBox* zoom_ = nullptr;
    wxCheckBox* center_ = nullptr;
    wxTextCtrl* page_ = nullptr;
};

class ViewPanelKestrel final : public ViewPanel, public CCommonPanelBase {
public:
    explicit ViewPanelKestrel(wxWindow* parent) : ViewPanel(parent, wxString()) {}
    long GetPageMode() override;
    long GetPageLayout() override;
    long GetZoom() override;
    long GetPageNumber() override;
    wxString GetMessageCaption() override;
    HRESULT init() override;

protected:
    wxWindow* GetWindowHook() override { return this; }
    bool ValidateHook() override { return Validate(); }
    void ResetHook() override;
    bool ApplyHook() override;
};

}  // namespace tarvo::ui::dialogs
