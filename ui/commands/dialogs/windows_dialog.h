#pragma once
// The Windows dialog of "Windows.command": lists the windows of the shown document tab groups by
// name and path and lets the user activate one, save the selected documents through the engine's
// "SaveFile.command", or close the selected windows. Rows point at their windows weakly: a window
// that an earlier close took with it (another window of the same document) is skipped and its
// row dropped. One dialog is made on first use and kept. GUI thread only.

#include "ui/commands/dialogs/embedded_resource_dialog.h"

#include <wx/weakref.h>

#include <vector>

class wxButton;
class wxListCtrl;
class wxListEvent;

namespace tarvo::ui::dialogs {

class WindowsDlg : public EmbeddedResourceDialog {
public:
    explicit WindowsDlg(wxWindow* parent);
    ~WindowsDlg() override;

    // Whether the resource was loaded; a dialog without it is never shown.
    bool IsLoaded() const { return list_ != nullptr; }
    // Fills the list, then runs modally; the window chosen with OK or Activate is activated once
    // the dialog has closed.
    int ShowModal() override;

    // The dialog once made; null before the first use and after the main window went.
    static WindowsDlg* Get();

    // The windows of the rows in list order (tests).
    std::vector<wxWindow*> Tests_RowWindows() const;

private:
    void FillList();
    void SortBy(int column);
    void Sort();
    void UpdateButtons();
    std::vector<long> SelectedRows() const;
    wxWindow* RowWindow(long row) const;
    void SaveSelected();
    void CloseSelected();
    // Drops the rows whose windows are gone.
    void DropDeadRows();
    void EndWith(wxWindow* activate);
    static int wxCALLBACK Compare(wxIntPtr first, wxIntPtr second, wxIntPtr dialog);

    wxListCtrl* list_ = nullptr;
    wxButton* closeButton_ = nullptr;
    wxButton* activateButton_ = nullptr;
    wxButton* saveButton_ = nullptr;
    int sortColumn_ = 1;
    bool ascending_ = true;
    // Row item data indexes this table, filled anew with the list.
    std::vector<wxWeakRef<wxWindow>> windows_;
    wxWeakRef<wxWindow> activate_;
};

// What "Windows.command" runs: the dialog, made on first use with the top window as parent.
void ShowWindowsDialog();

}  // namespace tarvo::ui::dialogs
