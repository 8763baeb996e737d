// The "Pages" document pane: one row per page of its document; a chosen row moves the
// document's view there, and the rows follow the view's current page. Rows dragged out of the
// pane carry their pages as a file of their own, with the directive saying how a document they
// are dropped on takes them.
#include "brenwick_internal.h"
#include "document_model.h"
#include "panes/engine_panes.h"
#include "view/page_view.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_edit.h"
#include "temporary_files.h"
#include "view/text_copy_exchange.h"

#include "brenwick/model.h"
#include "brenwick/panes.h"

#include <wx/artprov.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace brenwick {
namespace {

wxBitmapBundle PaneIcon() {
    return wxArtProvider::GetBitmapBundle(wxART_NORMAL_FILE, wxART_TOOLBAR, wxSize(18, 18));
}

// The page rows' drag in the engine's own format. The directive follows the modifier keys held
// when the drop asks for the data: none inserts the pages, Ctrl the file as images, Alt a
// watermark. (Shift would ask the drag to move, which a document does not take.)
class PageDragData final : public wxDataObjectSimple {
public:
    explicit PageDragData(const wxString& file)
        : wxDataObjectSimple(wxDataFormat(kTarvoPageDragFormat)), file_(file) {}

    size_t GetDataSize() const override {
        bytes_ = Encode();
        return bytes_.size();
    }
    bool GetDataHere(void* buffer) const override {
        if (bytes_.empty())
            bytes_ = Encode();
        std::memcpy(buffer, bytes_.data(), bytes_.size());
        bytes_.clear();  // the next request reads the keys again
        return true;
    }
    bool SetData(size_t, const void*) override { return false; }

private:
    std::string Encode() const {
        const wxMouseState keys = wxGetMouseState();
        const char* directive = keys.AltDown()       ? "Tarvo.Insert.as.Watermark"
                                : keys.ControlDown() ? "Tarvo.Insert.as.Images"
                                                     : "Tarvo.Insert.as.Pages";
        wxFileDataObject files;
        files.AddFile(file_);
        std::string uris(files.GetDataSize(), '\0');
        files.GetDataHere(uris.data());
        uris.resize(std::strlen(uris.c_str()));
        return std::string(directive) + "\r\n" + uris;
    }

    wxString file_;
    mutable std::string bytes_;
};

// "<stem> - page 2" or "<stem> - pages 1, 3".
wxString DraggedPagesName(const wxString& document, const std::vector<int>& pages) {
    wxString name = wxFileName(document).GetName() + (pages.size() == 1 ? " - page " : " - pages ");
    for (size_t i = 0; i < pages.size(); ++i)
        name << (i ? ", " : "") << pages[i];
    return name + ".pdf";
}

class PagesPane;
std::vector<PagesPane*>& LivePanes() {
    static std::vector<PagesPane*> panes;
    return panes;
}

// The rows, made when drawn: a document of fifty thousand pages costs no more than one of five.
class PageRows final : public wxListView {
public:
    explicit PageRows(wxWindow* parent)
        : wxListView(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER) {
        AppendColumn(wxString());
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            SetColumnWidth(0, std::max(1, GetClientSize().x));
        });
        Relabel();
    }
    // The word before each row's number, in the language now in use.
    void Relabel() {
        word_ = TranslateOr(L"DocPane.Pages.Page", "Page");
        Refresh();
    }
    std::vector<long> Selected() const {
        std::vector<long> rows;
        for (long row = GetFirstSelected(); row >= 0; row = GetNextSelected(row))
            rows.push_back(row);
        return rows;
    }

private:
    wxString OnGetItemText(long row, long) const override {
        return wxString::Format("%s %ld", word_, row + 1);
    }

    wxString word_;
};

class PagesPane final : public ITarvoAuxPane, public TextCopyExchange, public ITarvoSelectionSetBase {
public:
    PagesPane(wxWindow* parent, ITarvoModelInfo* model) {
        if (model)
            model->getId(&modelId_);
        list_ = new PageRows(parent);
        list_->SetName("Tarvo.DocPane.Pages");
        list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
            if (!updating_)
                MoveTo(static_cast<size_t>(event.GetIndex()) + 1);
        });
        // A press on a row and a move past the toolkit's threshold drag the selected rows (the
        // list's own drag starts only while the pointer is still over a row).
        list_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            pressedAt_ = event.GetPosition();
            event.Skip();
            // A plain press on a row not chosen yet chooses it alone, also for the drag that may
            // follow before the button comes up (the row of the current page may be chosen).
            int flags = 0;
            const long row = list_->HitTest(event.GetPosition(), flags);
            if (row >= 0 && !event.ControlDown() && !event.ShiftDown() && !list_->IsSelected(row)) {
                const Updating updating(updating_);
                for (long chosen : list_->Selected())
                    list_->Select(chosen, false);
            }
        });
        list_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            pressedAt_ = wxDefaultPosition;
            event.Skip();
        });
        list_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            event.Skip();
            if (pressedAt_ == wxDefaultPosition || !event.LeftIsDown())
                return;
            const wxPoint moved = event.GetPosition() - pressedAt_;
            const int dx = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_X, list_.get()));
            const int dy = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, list_.get()));
            if (std::abs(moved.x) < dx && std::abs(moved.y) < dy)
                return;
            pressedAt_ = wxDefaultPosition;
            DragRows();
        });
        // The program passes a language change on to the pane's window.
        list_->Bind(wxEVT_TARVO_LOCALE_CHANGED, [this](wxCommandEvent&) { Relabel(); });
        Fill();
        LivePanes().push_back(this);
    }
    ~PagesPane() { std::erase(LivePanes(), this); }

    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoAuxPane::iid))
            *out = static_cast<ITarvoAuxPane*>(this);
        else if (TarvoIidEquals(id, ITarvoOLEDataExchange::iid))
            *out = static_cast<ITarvoOLEDataExchange*>(this);
        else if (TarvoIidEquals(id, ITarvoSelectionSetBase::iid))
            *out = static_cast<ITarvoSelectionSetBase*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }

    HRESULT getName(wxString& name) override {
        name = kPagesPaneName;
        return S_OK;
    }
    wxBitmapBundle getIcon() override { return PaneIcon(); }
    HRESULT getCaption(wxString& caption) override {
        caption = "DocPane.Pages.Title";
        return S_OK;
    }
    // A list shown anew scrolls to the current page's row once the shown strip is laid out.
    HRESULT onPaneShown(bool shown) override {
        if (shown && list_) {
            ITarvoComPtr<ITarvoAuxPane> keep(this);
            list_->CallAfter([this, keep] { Fill(); });
        }
        return S_OK;
    }
    wxWindow* getWindow() override { return list_.get(); }

    bool CanCopyText() override { return !SelectedText().empty(); }
    wxString CopyText() override { return SelectedText(); }

    HRESULT canSelectAll() override { return list_ && list_->GetItemCount() > 0 ? S_OK : S_FALSE; }
    HRESULT selectAll() override {
        if (canSelectAll() != S_OK)
            return S_FALSE;
        Select(-1, true);
        return S_OK;
    }
    HRESULT canDeselectAll() override { return list_ && list_->GetSelectedItemCount() > 0 ? S_OK : S_FALSE; }
    HRESULT deselectAll() override {
        if (!list_)
            return S_FALSE;
        Select(-1, false);
        return S_OK;
    }
    HRESULT canDeleteSelection() override { return S_FALSE; }
    HRESULT deleteSelection() override { return S_FALSE; }

    int32_t ModelId() const { return modelId_; }
    bool HasFocus() const {
        const wxWindow* focus = wxWindow::FindFocus();
        return list_ && focus && (focus == list_.get() || focus->GetParent() == list_.get());
    }
    // The window is going (its host's destruction): leave it alone from now on.
    void Forget(wxWindow* host) {
        if (list_ && (list_.get() == host || list_->GetParent() == host))
            list_ = nullptr;
    }
    // One row per page of the document; the current page's row selected.
    void Fill() {
        if (!list_)
            return;
        Model* model = FindModel(modelId_);
        const size_t count = model && model->Source() ? model->Source()->PageCount() : 0;
        if (static_cast<size_t>(list_->GetItemCount()) != count) {
            const Updating updating(updating_);
            list_->SetItemCount(static_cast<long>(count));
            list_->Refresh();
        }
        if (PageView* view = model ? model->ActiveView() : nullptr)
            ShowCurrent(view->CurrentPage());
    }
    // The rows in the language now in use, the selection kept.
    void Relabel() {
        if (list_)
            list_->Relabel();
    }
    void ShowCurrent(size_t page) {
        if (!list_ || moving_ || page == 0 || page > static_cast<size_t>(list_->GetItemCount()))
            return;
        Select(-1, false);
        Select(static_cast<long>(page - 1), true);
        // Only a list on screen scrolls: a hidden one may have lost its toolkit windows to a
        // move, and GTK's scroll bars complain of a scroll they cannot show. The pane scrolls
        // when it is shown.
        if (list_->IsShownOnScreen())
            list_->EnsureVisible(static_cast<long>(page - 1));
    }

private:
    // Changes made here are not the user's choice of a page.
    struct Updating {
        explicit Updating(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
        ~Updating() { flag_ = was_; }
        bool& flag_;
        bool was_;
    };
    // Selects or deselects a row, or every row for -1.
    void Select(long row, bool on) {
        const Updating updating(updating_);
        list_->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    // Writes the selected pages into a file of their own in the temporary folder, where the
    // document a drop makes of it can stay open, and drags that file.
    void DragRows() {
        Model* model = FindModel(modelId_);
        Session* session = CurrentSession();
        ITarvoClientApp* client = session ? session->Client() : nullptr;
        const std::vector<long> rows = list_ ? list_->Selected() : std::vector<long>();
        if (rows.empty() || !model || !model->Source() || !client)
            return;
        const wxString folder = client->getTempFolder();
        if (folder.empty())
            return;
        std::vector<int> pages;
        for (long row : rows)
            pages.push_back(static_cast<int>(row) + 1);
        const wxString file = CreatedPdfPath(folder, DraggedPagesName(model->Path(), pages));
        wxString error;
        if (!ExtractPdfPages(model->ContentPath(), pages, file, error))
            return;  // traced; an encrypted document gives no pages to drag
        NoteTemporaryFile(file);
        wxDataObjectComposite data;
        data.Add(new PageDragData(file), true);
        auto* files = new wxFileDataObject;
        files->AddFile(file);
        data.Add(files);
        // The drag runs its own loop, in which the pane may be closed.
        ITarvoComPtr<ITarvoAuxPane> keep(this);
        wxDropSource source(data, list_.get());
        source.DoDragDrop(wxDrag_CopyOnly);
    }
    void MoveTo(size_t page) {
        Model* model = FindModel(modelId_);
        PageView* view = model ? model->ActiveView() : nullptr;
        if (!view)
            return;
        moving_ = true;
        view->GoToPage(page);
        moving_ = false;
    }

public:
    wxString SelectedText() const {
        if (!list_)
            return wxString();
        wxString text;
        for (long row : list_->Selected())
            text << (text.empty() ? "" : "\n") << list_->GetItemText(row);
        return text;
    }

private:
    uint32_t refs_ = 0;
    int32_t modelId_ = 0;  // 0: no document
    wxWeakRef<PageRows> list_;
    bool moving_ = false;                    // the pane itself moves the view: keep the user's selection
    bool updating_ = false;                  // the pane changes its own rows: no page is chosen
    wxPoint pressedAt_ = wxDefaultPosition;  // where the left button went down on the rows
};

class PaneInfo final : public ITarvoAuxDocumentPaneInfo {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoAuxDocumentPaneInfo::iid)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ITarvoAuxDocumentPaneInfo*>(this);
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return refs_ > 1 ? --refs_ : 1; }
    HRESULT getName(wxString& name) override {
        name = kPagesPaneName;
        return S_OK;
    }
    wxBitmapBundle getIcon() override { return PaneIcon(); }
    HRESULT getTitle(wxString& title) override {
        title = TranslateOr(L"DocPane.Pages.Title", "Pages");
        return S_OK;
    }
    uint32_t getShortcut() override { return 0; }

private:
    uint32_t refs_ = 1;
};

class PaneType final : public ITarvoAuxPaneType {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoAuxPaneType::iid)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ITarvoAuxPaneType*>(this);
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return refs_ > 1 ? --refs_ : 1; }
    HRESULT getPaneInfo(ITarvoAuxDocumentPaneInfo** info) override {
        if (!info)
            return E_POINTER;
        static PaneInfo paneInfo;
        paneInfo.addRef();
        *info = &paneInfo;
        return S_OK;
    }
    HRESULT createPane(wxWindow* parent, ITarvoModelInfo* model, ITarvoAuxPane** pane) override {
        if (!pane)
            return E_POINTER;
        *pane = nullptr;
        if (!parent)
            return E_INVALIDARG;
        *pane = new PagesPane(parent, model);
        (*pane)->addRef();
        return S_OK;
    }

private:
    uint32_t refs_ = 1;
};

}  // namespace

ITarvoAuxPaneType* PagesPaneType() {
    static PaneType type;
    return &type;
}

bool FocusedPagesPaneSelection(wxString& text) {
    for (PagesPane* pane : LivePanes())
        if (pane->HasFocus()) {
            text = pane->SelectedText();
            return true;
        }
    return false;
}

void HandlePaneEvent(uint32_t event, void* sender) {
    namespace ev = tarvo::engine::events;
    HandleBookmarksEvent(event);
    switch (event) {
        case ev::kCurrentPageChanged:
        case ev::kZoomOrLayoutChanged: {
            Model* model = FindModel(static_cast<ITarvoModelInfo*>(sender));
            if (!model)
                break;
            const std::vector<PagesPane*> panes = LivePanes();
            for (PagesPane* pane : panes)
                if (pane->ModelId() == model->Id())
                    pane->Fill();
            break;
        }
        case ev::kPaneDestroyed:
            for (PagesPane* pane : LivePanes())
                pane->Forget(static_cast<wxWindow*>(sender));
            break;
        default:
            break;
    }
}

}  // namespace brenwick
