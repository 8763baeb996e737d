#pragma once
// The bases of the program's XRC panels and dialogs: loading from the program's embedded XRC
// resources, the input check that reports its first problem in a message box after the caller
// has returned, and the adapter that turns a panel's hooks into the option-pane interface.

#include "options/dialogs/ref_counter.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <functional>

class CTarvoPrintOptions;
class CPageOptions;
class CPDFOptions;

namespace tarvo::ui::dialogs {

// Fills its panel or dialog from a named object of an XRC resource (type "XML") of a module
// (empty: the program). Nothing happens, and nothing is reported, when the process-wide resource
// loader is not the program's or the object cannot be built.
class CXRCResLoader {
public:
    explicit CXRCResLoader(bool isPanel) : isPanel_(isPanel) {}
    bool LoadResource(wxWindow* target, const wxString& resourceName, const wxString& objectName,
                      wxWindow* parent, const wxString& module = wxString());

private:
    bool isPanel_;
};

// A panel whose input is checked by CheckInput. A failed check stores the control and message
// and, once the caller has returned, selects and focuses the control and shows the message.
class CXRCPanel : public wxPanel, public CXRCResLoader {
public:
    CXRCPanel() : CXRCResLoader(true) {}

    virtual void FillControls() = 0;
    // True when the input is acceptable; otherwise the offending control and the message.
    virtual bool CheckInput(wxWindow*& control, wxString& message) = 0;
    // Caption of the page's message boxes; empty by default.
    virtual wxString GetMessageCaption() { return wxString(); }

    bool Validate() override;

private:
    void ReportInputError();

    wxWindow* failedControl_ = nullptr;
    wxString failedMessage_;
};

// A dialog loaded from the program's XRC resources.
class CXRCDialog : public wxDialog, public CXRCResLoader {
public:
    CXRCDialog() : CXRCResLoader(false) {}
    virtual wxString GetMessageCaption() { return wxString(); }

    wxWindow* GetOwnerWindow() const { return owner_; }
    void SetOwnerWindow(wxWindow* owner) { owner_ = owner; }

private:
    wxWindow* owner_ = nullptr;
};

// The option-pane interface of a page, forwarded to hooks that the page implements.
class CCommonPanelBase : public tarvo::objects::RefCounter<ITarvoAppOptionsPane> {
public:
    HRESULT queryInterface(const char* id, void** out) override;

    HRESULT focusConflict() override;
    HRESULT getComplianceState(PaneComplianceState* state) override;
    wxWindow* getWindow() override { return GetWindowHook(); }
    HRESULT validate() override { return ValidateHook() ? S_OK : S_FALSE; }
    HRESULT apply() override { return ApplyHook() ? S_OK : S_FALSE; }
    HRESULT commit() override { return CommitHook() ? S_OK : S_FALSE; }
    HRESULT resetDefaults() override;
    HRESULT getTitle(wxString& title) override;
    HRESULT getDescription(wxString& description) override;

    // The "PDF" and "Page" nodes of the PDF-creation options the program keeps for its run;
    // null before the program has said where they are.
    static CPDFOptions* GetPDFOptions();
    static CPageOptions* GetPageOptions();
    // The program's options for the run (start-up sets it; null clears it).
    static void SetPrintOptionsSource(std::function<CTarvoPrintOptions*()> source);

protected:
    virtual wxWindow* GetWindowHook() = 0;
    virtual bool ValidateHook() = 0;
    virtual void ResetHook() = 0;
    virtual void ComplianceHook(PaneComplianceState*) {}
    virtual void FocusConflictHook() {}
    virtual void TitleHook(wxString& title) { title.clear(); }
    virtual void DescriptionHook(wxString& description) { description.clear(); }
    virtual bool ApplyHook() = 0;
    virtual bool CommitHook() { return ApplyHook(); }
};

}  // namespace tarvo::ui::dialogs
