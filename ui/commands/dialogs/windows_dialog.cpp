/*
 * Lists the visible documents in a sortable table and activates, saves or closes the selected
 * ones. FillList stores weak references in windows_ and gives each row the index of its window, so
 * sorting and deleting rows never disturb the link; RowWindow follows it back and gives null for a
 * window that has gone. The selection drives the buttons through UpdateButtons. Activation waits
 * in activate_ until the modal loop has ended, while saving and closing happen with the dialog
 * open. One dialog is made on first use and filled again at each showing.
 */
#include "ui/commands/dialogs/windows_dialog.h"

#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/framework/controls/file_display_name.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/frame/window_registry.h"

#include "brenwick/client.h"
#include "brenwick/session.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace tarvo::ui::dialogs {

namespace {

constexpr const char* kSaveCommand = "SaveFile.command";

wxWeakRef<WindowsDlg> g_dialog;

// The installed service decides when there is one; otherwise a window counts if it implements the
// session's client window interface.
bool IsPdfView(wxWindow* window) {
    const auto& isPdfView = commands::GetInternalCommandServices().isPdfView;
    if (isPdfView)
        return isPdfView(window);
    return dynamic_cast<ITarvoClientWindow*>(window) != nullptr;
}

}  // namespace

WindowsDlg::WindowsDlg(wxWindow* parent) {
    g_dialog = this;
    if (!LoadFromResource("IDD_WINDOWS", "XML", "windows_dialog", parent))
        return;
    list_ = XRCCTRL(*this, "windows_listctrl", wxListCtrl);
    closeButton_ = XRCCTRL(*this, "close_button", wxButton);
    activateButton_ = XRCCTRL(*this, "activate_button", wxButton);
    saveButton_ = XRCCTRL(*this, "save_button", wxButton);
    if (!list_ || !closeButton_ || !activateButton_ || !saveButton_) {
        // A null list_ marks the dialog as unusable: ShowModal then returns at once, before
        // FillList could use a missing control.
        list_ = nullptr;
        return;
    }
    list_->InsertColumn(0, res::Translate("Name"), wxLIST_FORMAT_LEFT, 100);
    list_->InsertColumn(1, res::Translate("Path"), wxLIST_FORMAT_LEFT, 290);
    list_->Layout();
    CentreOnOwner(this);

    list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { SortBy(event.GetColumn()); });
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            const std::vector<long> rows = SelectedRows();
            // With several rows selected OK takes the topmost; with none the dialog closes and
            // nothing is activated.
            EndWith(rows.empty() ? nullptr : RowWindow(rows.front()));
        },
        wxID_OK);
    activateButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::vector<long> rows = SelectedRows();
        if (rows.size() == 1)
            EndWith(RowWindow(rows.front()));
    });
    saveButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveSelected(); });
    closeButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseSelected(); });
}

WindowsDlg::~WindowsDlg() = default;

WindowsDlg* WindowsDlg::Get() {
    return g_dialog.get();
}

int WindowsDlg::ShowModal() {
    if (!list_ || IsModal())
        return wxID_CANCEL;
    activate_ = nullptr;
    // The direction starts afresh at each showing, while the sort column stays the one last used.
    ascending_ = true;
    FillList();
    list_->Layout();
    const int result = EmbeddedResourceDialog::ShowModal();
    // Activated once the dialog has closed, so the window keeps the focus it is given.
    if (wxWindow* window = activate_.get()) {
        activate_ = nullptr;
        layout::BringPaletteForward(window);
    }
    return result;
}

void WindowsDlg::FillList() {
    std::vector<layout::Palette*> documents;
    if (layout::TabbedDocsPane* pane = layout::FindExistingTabbedDocsPane())
        documents = pane->GetVisibleDocuments();
    wxWindow* active = commands::GetActiveDocumentPalette();
    list_->DeleteAllItems();
    windows_.clear();
    for (layout::Palette* document : documents) {
        layout::WindowCreateInfo* info = layout::FindWindowCreateInfoByWindow(document);
        if (!info)
            continue;
        const long row = list_->InsertItem(list_->GetItemCount(), info->GetTitle());
        list_->SetItem(row, 1, FileNameForDisplay(info->GetParam()));
        // The index is taken before the window is appended, so the first row gets 0 and its window
        // lands at windows_[0].
        list_->SetItemPtrData(row, static_cast<wxUIntPtr>(windows_.size()));
        windows_.emplace_back(document);
    }
    // Sorted before the selection is made, because sorting changes the row numbers. If the active
    // document is not listed, the first row is selected.
    Sort();
    long selected = 0;
    for (long row = 0; row < list_->GetItemCount(); ++row) {
        if (RowWindow(row) == active) {
            selected = row;
            break;
        }
    }
    if (list_->GetItemCount() > 0) {
        list_->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_->EnsureVisible(selected);
    }
    UpdateButtons();
}

void WindowsDlg::SortBy(int column) {
    if (column != 0 && column != 1)
        return;
    // A click on the current sort column reverses the order; a click on the other starts
    // ascending. Path, Path, Name from a list sorted by name gives path ascending, path
    // descending, name ascending.
    if (column == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        sortColumn_ = column;
        ascending_ = true;
    }
    Sort();
}

void WindowsDlg::Sort() {
    list_->SortItems(&WindowsDlg::Compare, reinterpret_cast<wxIntPtr>(this));
}

// Receives the rows' data, not their row numbers, so each key is an index into windows_. A window
// that has gone compares as an empty text. Paths are compared in their stored form, not in the
// shortened or otherwise prepared form on display.
int wxCALLBACK WindowsDlg::Compare(wxIntPtr first, wxIntPtr second, wxIntPtr dialog) {
    const auto* self = reinterpret_cast<const WindowsDlg*>(dialog);
    const auto text = [self](wxIntPtr key) {
        const auto index = static_cast<std::size_t>(key);
        wxWindow* window = index < self->windows_.size() ? self->windows_[index].get() : nullptr;
        layout::WindowCreateInfo* info = window ? layout::FindWindowCreateInfoByWindow(window) : nullptr;
        if (!info)
            return wxString();
        return self->sortColumn_ == 1 ? info->GetParam() : info->GetTitle();
    };
    const int order = text(first).CmpNoCase(text(second));
    return self->ascending_ ? order : -order;
}

// The search goes downwards from before the first row, so the result is in ascending order and its
// front is the topmost selected row.
std::vector<long> WindowsDlg::SelectedRows() const {
    std::vector<long> rows;
    for (long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list_->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

wxWindow* WindowsDlg::RowWindow(long row) const {
    const auto index = static_cast<std::size_t>(list_->GetItemData(row));
    return index < windows_.size() ? windows_[index].get() : nullptr;
}

void WindowsDlg::UpdateButtons() {
    const std::vector<long> rows = SelectedRows();
    const bool any = list_->GetItemCount() > 0 && !rows.empty();
    closeButton_->Enable(any);
    activateButton_->Enable(any);
    // Saving needs the engine's command; documents only.
    bool save = any && commands::FindCommandByName(kSaveCommand);
    for (long row : rows) {
        wxWindow* window = RowWindow(row);
        save = save && window && layout::IsDocumentWindow(window);
    }
    saveButton_->Enable(save);
}

void WindowsDlg::EndWith(wxWindow* activate) {
    activate_ = activate;
    if (IsModal())
        EndModal(0);
}

void WindowsDlg::SaveSelected() {
    const std::vector<long> rows = SelectedRows();
    ITarvoSessionExt* session = commands::GetCommandSession();
    if (rows.empty() || !session)
        return;
    // The save command is run with each window in turn made the session's active one, so the
    // window active before is noted and put back at the end. If asking for it fails, null is set
    // instead.
    ITarvoClientWindow* remembered = nullptr;
    if (FAILED(session->getActiveClientWindow(&remembered)))
        remembered = nullptr;
    // Weak references are taken before the first save, so a window destroyed during one is skipped
    // by the later turns.
    std::vector<wxWeakRef<wxWindow>> windows;
    for (long row : rows)
        windows.emplace_back(RowWindow(row));
    for (const wxWeakRef<wxWindow>& weak : windows) {
        wxWindow* window = weak.get();
        if (!window || !IsPdfView(window))
            continue;
        auto* client = dynamic_cast<ITarvoClientWindow*>(window);
        if (client && session->setActiveClientWindow(client) == S_OK)
            commands::ExecuteCommandByName(kSaveCommand);
    }
    // The session may have gone while a save ran.
    if (ITarvoSessionExt* now = commands::GetCommandSession(); now == session)
        session->setActiveClientWindow(remembered);
}

void WindowsDlg::CloseSelected() {
    // Row numbers are gathered first and no row is deleted inside the loop; a deletion there would
    // shift the numbers still to be used.
    std::vector<std::pair<long, wxWeakRef<wxWindow>>> selected;
    for (long row : SelectedRows())
        selected.emplace_back(row, RowWindow(row));
    std::vector<long> remove;
    for (const auto& [row, weak] : selected) {
        // Closing an earlier window may have taken this one with it.
        wxWindow* window = weak.get();
        if (!window || !layout::Palette::IsAlive(dynamic_cast<layout::Palette*>(window))) {
            remove.push_back(row);
            continue;
        }
        if (layout::IsDocumentWindow(window)) {
            commands::CloseDocumentOfWindow(window);
            // A document the user kept open keeps its row.
            if (!weak.get())
                remove.push_back(row);
        } else {
            commands::CloseWindow(window);
            remove.push_back(row);
        }
    }
    // Deleted from the highest number down: for rows 1 and 3, deleting 1 first would turn 3 into 2
    // and the second deletion would miss its row.
    std::sort(remove.begin(), remove.end());
    for (auto it = remove.rbegin(); it != remove.rend(); ++it)
        list_->DeleteItem(*it);
    // Catches rows that were not selected but whose windows went along with a closed one.
    DropDeadRows();
    UpdateButtons();
    // A window may close after the request has returned.
    CallAfter([self = wxWeakRef<WindowsDlg>(this)] {
        if (WindowsDlg* dialog = self.get(); dialog && dialog->list_) {
            dialog->DropDeadRows();
            dialog->UpdateButtons();
        }
    });
}

// Goes from the last row up, so a deletion shifts just the rows already checked. The dead entries
// stay in windows_, because removing them would make the indexes held by the remaining rows wrong.
void WindowsDlg::DropDeadRows() {
    for (long row = list_->GetItemCount() - 1; row >= 0; --row) {
        if (!RowWindow(row))
            list_->DeleteItem(row);
    }
}

std::vector<wxWindow*> WindowsDlg::Tests_RowWindows() const {
    std::vector<wxWindow*> windows;
    for (long row = 0; list_ && row < list_->GetItemCount(); ++row)
        windows.push_back(RowWindow(row));
    return windows;
}

void ShowWindowsDialog() {
    if (!commands::HasOpenDocuments())
        return;
    WindowsDlg* dialog = WindowsDlg::Get();
    if (!dialog) {
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        if (!top)
            return;
        dialog = new WindowsDlg(top);
    }
    // A dialog that failed to load is kept but not run, and a second request while it is open does
    // nothing.
    if (dialog->IsLoaded() && !dialog->IsModal())
        dialog->ShowModal();
}

}  // namespace tarvo::ui::dialogs
