#pragma once
// The modal dialog behind every option dialog: a tree of page paths on the left; on the right a
// banner with the page's title and description above the area that holds the page windows; Apply,
// OK and Cancel below. Pages are option panes made from a page set; the dialog knows them only
// through their interface and window. Leaving a page validates it; OK validates every page,
// refuses PDF/A together with encryption and lets the subclass store the pages.

#include "options/dialogs/option_page_registry.h"

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <vector>

class wxButton;
class wxStaticText;

namespace tarvo::ui::dialogs {

// A dialog whose ShowModal centres it on the work area of the main window's monitor first.
class ModalDialog : public wxDialog {
public:
    using wxDialog::wxDialog;
    int ShowModal() override;
};

class TreePanesDialog : public ModalDialog {
public:
    TreePanesDialog();
    ~TreePanesDialog() override;

    // Makes the pages of a set, in its order; entries whose creator gives no pane are left out.
    void AddPages(const PageSet& set);
    void SetApplyButtonLabel(const wxString& text);
    void HideApplyButton();

    // wxID_OK when the user confirmed and every page was stored, else wxID_CANCEL.
    int ShowModal() override;
    // The same, showing first the node whose component key is `key` (none when no node has it).
    int ShowModalWithPage(const wxString& key);

    // OK's work: every page valid, no PDF/A with encryption, every page stored. False keeps the
    // dialog open on the page concerned.
    bool CheckAndSave();

    // The dialog open at the moment (innermost), or null: for tests and for the settings event.
    static TreePanesDialog* GetOpenDialog();

    std::size_t GetPageCount() const { return pages_.size(); }
    ITarvoOptionsPane* GetPage(std::size_t i) const { return pages_[i].pane.get(); }
    wxTreeItemId GetPageItem(std::size_t i) const { return pages_[i].item; }
    wxTreeCtrl* GetTree() const;
    // The page shown now, or null.
    ITarvoOptionsPane* GetShownPage() const;
    // Selects the node of a page (through the tree, so leaving the current page is validated).
    void SelectPage(std::size_t i);

protected:
    virtual void OnApplyButton() = 0;
    // A new pane with one reference for the dialog, or null for no page.
    virtual ITarvoOptionsPane* CreatePane(ITarvoUnknown* creator, wxWindow* parent) = 0;
    virtual bool SaveAll() = 0;

    // For a dialog that asks one thing: the keyboard starts in the page shown (its first control
    // that takes it, a text selected), not in the tree.
    void StartInPage() { startInPage_ = true; }

    std::vector<ITarvoOptionsPane*> Panes() const;
    // Applies every page in page order; the first that refuses stops the rest and is reported.
    bool ApplyAll();
    // After a page failed to store: says so, shows the page and keeps the dialog open.
    void ReportStoreFailure(std::size_t page);

    struct Page {
        wxTreeItemId item;
        ITarvoComPtr<ITarvoOptionsPane> pane;
    };
    std::vector<Page> pages_;

private:
    class NavigationTree;
    class PanelBanner;
    class EmbeddedArea;
    class ButtonsPanel;

    int RunModal(const wxString* key);
    void OnSelChanging(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void ShowSelection();
    // The pages that a node shows: its own, or those of its first child when it has none.
    std::vector<std::size_t> PagesShownFor(const wxTreeItemId& item) const;
    void ShowPane(std::size_t page);
    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnSettingsChanged();
    void FocusShownPage();

    NavigationTree* tree_ = nullptr;
    ButtonsPanel* buttons_ = nullptr;
    wxWindow* rightPanel_ = nullptr;
    PanelBanner* banner_ = nullptr;
    EmbeddedArea* area_ = nullptr;
    TreePanesDialog* previousOpen_ = nullptr;
    bool startInPage_ = false;
};

}  // namespace tarvo::ui::dialogs
