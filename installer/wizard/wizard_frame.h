#pragma once
// The set-up wizard: one modal frame (header band, page area, Cancel, Back and Next) that shows
// one page at a time and moves between them through its WizardNavigator. Pages derive from
// CHelpDlg. User-interface thread only.

#include "installer/wizard/wizard_navigation.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <map>

class wxButton;
class wxStaticText;

namespace quenby {

struct Options;
class CColorStatic;
class CSFXParentWindowUI;

// Button ids of the frame, as the original numbered them.
constexpr int kIdNextButton = 1;
constexpr int kIdCancelButton = 2;
constexpr int kIdBackButton = 1089;

// The frame's window: header, separators, page area and buttons.
class CSFXParentWindowUI : public wxDialog {
public:
    CSFXParentWindowUI(wxWindow* parent, Options& options);

    virtual void SetHeaderText(const wxString& text);
    void SetNextText(unsigned stringId);
    void EnableNext(bool enable);
    void EnableBack(bool enable);
    void ShowBack(bool show);
    void ShowCancel(bool show);
    // When the focus is nowhere a key reaches (a page hid or disabled the focused button), gives it
    // to the page's default button: Next, else Cancel, else Back, whichever is shown and enabled.
    void FocusDefaultButton();

    Options& GetOptions() { return options_; }
    wxPanel* PageArea() const { return pageArea_; }
    CColorStatic* Header() const { return header_; }
    wxButton* NextButton() const { return next_; }
    wxButton* BackButton() const { return back_; }
    wxButton* CancelButton() const { return cancel_; }
    // The page area's size in pixels (380 x 157 dialog units).
    wxSize PageSize() const;
    // Centres the window on its parent, or on the screen without one, and again whenever its
    // outer size changes: the window manager's frame is known only once the window is shown.
    void CentreOnOwner();

protected:
    virtual void OnNext() = 0;
    virtual void OnBack() {}
    virtual void OnCancelButton() = 0;
    // Whether Return acts as the Next button wherever the focus is (a check box would take it).
    virtual bool ReturnActsAsNext() const { return false; }

    Options& options_;

private:
    CColorStatic* header_;
    wxPanel* pageArea_;
    wxButton* cancel_;
    wxButton* back_;
    wxButton* next_;
    bool centred_ = false;
    wxSize centredSize_;
};

class CSFXParentWindow;

// Base of every page: a child of the frame's page area.
class CHelpDlg : public wxPanel {
public:
    explicit CHelpDlg(CSFXParentWindowUI* frame);

    // Whether the page may be left with the navigation code.
    virtual bool OnAction(int /*code*/) { return true; }
    // Whether cancelling here asks the user first.
    virtual bool ConfirmCancel() { return true; }
    // The page was shown or hidden by the frame.
    virtual void OnShown() {}
    virtual void OnHidden() {}

    // The frame's title "<label> - <title>" and its header.
    void SetTitleAndHeader(const wxString& title);

protected:
    CSFXParentWindowUI* Frame() const { return frame_; }
    Options& GetOptions() const { return frame_->GetOptions(); }
    // Width in pixels at which a page's long texts wrap.
    int WrapWidth() const;
    // Shows `label` as it is (no mnemonics) in lines of at most WrapWidth(): broken at spaces, and
    // a folder's path wider than a line after one of its "/".
    void SetWrappedLabel(wxStaticText* text, const wxString& label) const;

private:
    CSFXParentWindowUI* frame_;
};

// The wizard with its page table.
class CSFXParentWindow : public CSFXParentWindowUI {
public:
    explicit CSFXParentWindow(Options& options);
    ~CSFXParentWindow() override;

    // Moves by a navigation code (Next, Back, jump to the installation, cancel).
    virtual void Navigate(int code);
    // Cancel, with the question where the page asks for it.
    void OnCancel();
    // A close signal (logout, kill) ends the wizard without asking. Before the installation nothing
    // is kept; during it the running component installer ends first and the wizard ends with the
    // run's result, its logs kept; the finish page is not waited on.
    void CloseBySignal();
    // A page's initialisation ends the wizard before it is shown (the working folder could not be
    // prepared): ShowWizard then returns at once.
    void EndWizard(int code);

    // Shows the wizard modally unless it ended already; the dialog's return code.
    int ShowWizard();
    int CurrentPage() const { return navigator_.Current(); }
    CHelpDlg* Page(int id) const;
    // The page id the wizard stopped at because that page is not part of this program yet.
    int MissingPage() const { return missingPage_; }

protected:
    void OnNext() override { Navigate(kNavNext); }
    void OnBack() override { Navigate(kNavBack); }
    void OnCancelButton() override { OnCancel(); }
    bool ReturnActsAsNext() const override;

private:
    void CancelFromPage();
    // Cancel on the installation page: the question, then the worker is stopped by its phase.
    void CancelInstallation();
    // Cancel's work on the installation page once the user has said yes.
    void StopInstallation();
    void Apply(const NavigationStep& step);
    void ShowPage(int id);
    // Grows the page area, and the window with it, where the shown page needs more room.
    void FitPageArea(CHelpDlg* page);
    bool MayLeave(int id, int code);

    WizardNavigator navigator_;
    std::map<int, CHelpDlg*> pages_;
    int endedEarly_ = 0;
    bool closing_ = false;
    int missingPage_ = kNoPage;
};

// The wizard run of the set-up program: true when it ended with its last page.
bool RunWizard(Options& options);

}  // namespace quenby
