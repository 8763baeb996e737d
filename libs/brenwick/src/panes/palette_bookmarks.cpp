// The "Bookmarks" palette: the active document's outline as a tree, read on a worker thread;
// choosing an entry moves the document's view to the entry's page and place. Entries that lead
// nowhere in the file are greyed, and choosing one rings the bell.
#include "brenwick_internal.h"
#include "document_model.h"
#include "panes/engine_panes.h"
#include "view/page_view.h"
#include "panes/palette_support.h"
#include "pdf/pdf_outline.h"
#include "view/render_threads.h"

#include <wx/artprov.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace brenwick {
namespace {

wxBitmapBundle PaletteIcon() {
    return wxArtProvider::GetBitmapBundle(wxART_ADD_BOOKMARK, wxART_TOOLBAR, wxSize(18, 18));
}

wxString PaletteTitle() {
    return TranslateOr(L"Palette.Bookmarks.Title", "Bookmarks");
}

// An entry's page and place, kept with its tree item.
class PageData final : public wxTreeItemData {
public:
    PageData(size_t page, double offset) : page(page), offset(offset) {}
    size_t page;
    double offset;  // points below the page's top; negative for the top
};

class BookmarksPanel;
std::vector<BookmarksPanel*>& LivePanels() {
    static std::vector<BookmarksPanel*> panels;
    return panels;
}

class BookmarksPanel final : public GenericPalettePanel {
public:
    explicit BookmarksPanel(wxWindow* parent) : GenericPalettePanel(parent, wxID_ANY) {
        SetName("Tarvo.Palette.Bookmarks");
        tree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
        tree_->SetName("Bookmarks");
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(tree_, 1, wxEXPAND | wxALL, 4);
        SetSizer(top);
        tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { GoTo(event.GetItem()); });
        // A click on the entry already chosen goes there again.
        tree_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            int flags = 0;
            const wxTreeItemId item = tree_->HitTest(event.GetPosition(), flags);
            const bool again =
                item.IsOk() && (flags & wxTREE_HITTEST_ONITEMLABEL) && item == tree_->GetSelection();
            event.Skip();
            if (again)
                GoTo(item);
        });
        for (const auto type : {wxEVT_TREE_ITEM_EXPANDED, wxEVT_TREE_ITEM_COLLAPSED})
            tree_->Bind(type, [this](wxTreeEvent& event) {
                event.Skip();
                if (!filling_)
                    RememberOpened();
            });
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { tree_->SetFocus(); });
        Fill();
        LivePanels().push_back(this);
    }
    ~BookmarksPanel() override {
        std::erase(LivePanels(), this);
        render_threads::Queue(owner_, {});
    }

    void ActivatePanel(bool active) override {
        if (active)
            Fill();
    }

    // The active document's outline; read again only when another document became active.
    void Fill() {
        Model* model = ActiveModel();
        const int32_t id = model ? model->Id() : 0;
        const wxString path = model ? model->Path() : wxString();
        if (id == shownId_ && path == shownPath_)
            return;
        shownId_ = id;
        shownPath_ = path;
        // What was kept for documents closed since is dropped.
        std::erase_if(opened_, [](const auto& kept) { return !FindModel(kept.first); });
        ShowEntries({});
        if (path.empty()) {
            render_threads::Queue(owner_, {});
            return;
        }
        // An outline's pages are numbered from the whole page tree, which takes seconds in a long
        // document: a worker reads it, and the entries follow when it is done, unless the panel
        // moved on.
        const uint64_t request = ++requests_;
        JobQueue::Job job;
        job.owner = owner_;
        job.priority = 20;  // after the pages and the page sizes a view waits for
        job.background = true;
        job.run = [panel = this, request, file = path.utf8_string()] {
            std::vector<OutlineEntry> entries = ReadPdfOutline(wxString::FromUTF8(file));
            render_threads::Post([panel, request, entries = std::move(entries)] {
                if (std::find(LivePanels().begin(), LivePanels().end(), panel) != LivePanels().end() &&
                    panel->requests_ == request)
                    panel->ShowEntries(entries);
            });
        };
        std::vector<JobQueue::Job> jobs;
        jobs.push_back(std::move(job));
        render_threads::Queue(owner_, std::move(jobs));
    }

    wxString SelectedText() const {
        const wxTreeItemId item = tree_->GetSelection();
        return item.IsOk() ? tree_->GetItemText(item) : wxString();
    }

private:
    void ShowEntries(const std::vector<OutlineEntry>& entries) {
        filling_ = true;
        tree_->DeleteAllItems();
        const wxTreeItemId root = tree_->AddRoot(wxString());
        Add(root, entries);
        // The branches the user left open in this document, else those the file marks open.
        if (const auto kept = opened_.find(shownId_); kept != opened_.end())
            ExpandKept(root, kept->second, {});
        else
            ExpandOpen(root, entries);
        filling_ = false;
    }
    // An entry is named by its place: the indexes of it and its parents among their siblings.
    using Place = std::vector<size_t>;
    void RememberOpened() {
        std::set<Place>& opened = opened_[shownId_];
        opened.clear();
        const std::function<void(const wxTreeItemId&, const Place&)> walk = [&](const wxTreeItemId& parent,
                                                                                const Place& at) {
            wxTreeItemIdValue cookie;
            Place place = at;
            place.push_back(0);
            for (wxTreeItemId item = tree_->GetFirstChild(parent, cookie); item.IsOk();
                 item = tree_->GetNextChild(parent, cookie), ++place.back()) {
                if (tree_->IsExpanded(item))
                    opened.insert(place);
                walk(item, place);
            }
        };
        walk(tree_->GetRootItem(), {});
    }
    void ExpandKept(const wxTreeItemId& parent, const std::set<Place>& opened, const Place& at) {
        wxTreeItemIdValue cookie;
        Place place = at;
        place.push_back(0);
        for (wxTreeItemId item = tree_->GetFirstChild(parent, cookie); item.IsOk();
             item = tree_->GetNextChild(parent, cookie), ++place.back()) {
            if (opened.count(place))
                tree_->Expand(item);
            ExpandKept(item, opened, place);
        }
    }
    // Entries the file marks open show their children, from the top down: a row opens only
    // under an open parent.
    void ExpandOpen(const wxTreeItemId& parent, const std::vector<OutlineEntry>& entries) {
        wxTreeItemIdValue cookie;
        wxTreeItemId item = tree_->GetFirstChild(parent, cookie);
        for (const OutlineEntry& entry : entries) {
            if (!item.IsOk())
                break;
            if (entry.open) {
                tree_->Expand(item);
                ExpandOpen(item, entry.children);
            }
            item = tree_->GetNextChild(parent, cookie);
        }
    }
    void Add(const wxTreeItemId& parent, const std::vector<OutlineEntry>& entries) {
        for (const OutlineEntry& entry : entries) {
            const wxTreeItemId item =
                tree_->AppendItem(parent, entry.title, -1, -1, new PageData(entry.page, entry.offset));
            if (entry.page == 0)
                tree_->SetItemTextColour(item, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
            Add(item, entry.children);
        }
    }
    void GoTo(const wxTreeItemId& item) {
        if (filling_ || !item.IsOk())
            return;
        auto* data = static_cast<PageData*>(tree_->GetItemData(item));
        Model* model = FindModel(shownId_);
        PageView* view = model ? model->ActiveView() : nullptr;
        if (!data || !view)
            return;
        if (data->page == 0)
            wxBell();
        else
            view->GoToPage(data->page, data->offset);
    }

    wxTreeCtrl* tree_;
    int32_t shownId_ = -1;  // nothing shown yet
    wxString shownPath_;
    bool filling_ = false;
    // Per document (model id), the branches open as the user left them.
    std::map<int32_t, std::set<Place>> opened_;
    const uint64_t owner_ = render_threads::NewOwner();
    uint64_t requests_ = 0;
};

const PaletteSpec kBookmarksSpec{
    kBookmarksPaletteName,
    PaletteTitle,
    PaletteIcon,
    [](wxWindow* parent) -> wxWindow* { return new BookmarksPanel(parent); },
    [](wxWindow* panel) { return static_cast<BookmarksPanel*>(panel)->SelectedText(); },
};

}  // namespace

ITarvoPaletteDescription* BookmarksPaletteDescription() {
    static PaletteDescription description(kBookmarksSpec);
    return &description;
}

void HandleBookmarksEvent(uint32_t event) {
    namespace ev = tarvo::engine::events;
    if (event != ev::kActiveModelChanged && event != ev::kDocumentListChanged)
        return;
    const std::vector<BookmarksPanel*> panels = LivePanels();
    for (BookmarksPanel* panel : panels)
        if (std::find(LivePanels().begin(), LivePanels().end(), panel) != LivePanels().end())
            panel->Fill();
}

}  // namespace brenwick
