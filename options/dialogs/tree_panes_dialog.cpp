// The tree-of-panes dialog.
#include "options/dialogs/tree_panes_dialog.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/pane_check.h"
#include "platform/desktop/message_box.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/controls/list_columns.h"

#include "brenwick/session_info.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace tarvo::ui::dialogs {

namespace {

constexpr int kTreeId = 1000;
TreePanesDialog* g_openDialog = nullptr;

wxString Tr(const wchar_t* key) {
    return TarvoGetTranslation(key);
}

wxFont MenuFont(bool bold) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (bold)
        font.MakeBold();
    return font;
}

// The first control under the window, in tab order, that the keyboard can reach; null when none.
wxWindow* FirstFocusable(wxWindow* window) {
    if (!window || !window->IsShown() || !window->IsEnabled())
        return nullptr;
    if (window->CanAcceptFocusFromKeyboard() && window->GetChildren().empty())
        return window;
    for (wxWindow* child : window->GetChildren())
        if (wxWindow* found = FirstFocusable(child))
            return found;
    return window->CanAcceptFocusFromKeyboard() ? window : nullptr;
}

}  // namespace

int ModalDialog::ShowModal() {
    CentreOnOwner(this);
#ifdef __WXGTK__
    // wxGTK holds the first dialog of a run back until the window manager tells how thick its
    // frame is, then takes that frame off the dialog's size and shows it where the window manager
    // likes: at the screen's corner with its last row cut off. Shown at once, it keeps the size
    // and place given here.
    m_deferShow = false;
#endif
    return wxDialog::ShowModal();
}

// The page paths as a tree; each node keeps its untranslated component.
class TreePanesDialog::NavigationTree : public wxTreeCtrl {
public:
    class NodeData : public wxTreeItemData {
    public:
        explicit NodeData(const wxString& key) : key(key) {}
        wxString key;
    };

    explicit NavigationTree(wxWindow* parent)
        : wxTreeCtrl(parent, kTreeId, wxDefaultPosition, wxDefaultSize,
                     wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT) {
        AddRoot(wxString());
    }

    // The node of the path's last component. A path whose node exists already (a page at a
    // group's path) shares that node, so the page can still be reached.
    wxTreeItemId InsertPath(const wxString& path) {
        wxTreeItemId node = GetRootItem();
        wxArrayString parts = wxStringTokenize(path, "/", wxTOKEN_RET_EMPTY_ALL);
        if (!parts.empty() && parts.back().empty() && path.EndsWith("/"))
            parts.pop_back();
        for (const wxString& part : parts) {
            wxTreeItemId found;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie))
                if (static_cast<NodeData*>(GetItemData(c))->key == part) {
                    found = c;
                    break;
                }
            if (!found.IsOk()) {
                found = AppendItem(node, Tr(part.wc_str()), -1, -1, new NodeData(part));
                nodes.push_back({found, part});
            }
            node = found;
        }
        return node == GetRootItem() ? wxTreeItemId() : node;
    }

    void UpdateBestSize() {
        if (nodes.empty())
            return;
        bestWidth = bestHeight = 100;
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        Measure(GetRootItem(), 1, dc);
        ExpandAll();
        // The frame and a vertical scroll bar, should the dialog come out lower than the rows,
        // are no room for the rows' texts: without them a long text got a horizontal scroll bar.
        const int frame = std::max(GetSize().x - GetClientSize().x, 0);
        SetMinSize(
            wxSize(bestWidth + frame + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), bestHeight));
    }

    const wxString& KeyOf(const wxTreeItemId& item) const {
        return static_cast<NodeData*>(GetItemData(item))->key;
    }

    std::vector<std::pair<wxTreeItemId, wxString>> nodes;
    int bestWidth = 100;
    int bestHeight = 100;

private:
    // A row's text starts one indent per level (the hidden root's children are on level 1) and
    // the spacing for the expander in.
    void Measure(const wxTreeItemId& node, int level, wxDC& dc) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie)) {
            Measure(c, level + 1, dc);
            const wxSize text = dc.GetTextExtent(GetItemText(c));
            bestWidth = std::max(bestWidth, level * static_cast<int>(GetIndent()) +
                                                static_cast<int>(GetSpacing()) + text.x + 10);
            bestHeight += text.y;
        }
    }
};

// The title and description of the page shown; hidden when both are empty.
class TreePanesDialog::PanelBanner : public wxPanel {
public:
    explicit PanelBanner(wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        title = new wxStaticText(this, wxID_ANY, wxString());
        description = new wxStaticText(this, wxID_ANY, wxString());
        sizer->Add(title, 0, wxEXPAND | wxALL, 1);
        sizer->Add(description, 0, wxEXPAND | wxALL, 1);
        SetSizer(sizer);
    }

    static void TextsOf(ITarvoOptionsPane* pane, wxString& t, wxString& d) {
        ITarvoComPtr<ITarvoAppOptionsPane> app =
            ITarvoComPtr<ITarvoOptionsPane>(pane).query<ITarvoAppOptionsPane>();
        if (!app)
            return;
        app->getTitle(t);
        app->getDescription(d);
        t.Truncate(255);
        d.Truncate(255);
    }

    void SetTexts(const wxString& t, const wxString& d) {
        title->SetLabel(t);
        description->SetLabel(d);
        title->Show(!t.empty());
        description->Show(!d.empty());
        Show(!t.empty() || !d.empty());
        GetParent()->Layout();
    }

    void FitToPages(const std::vector<Page>& pages) {
        const wxString t0 = title->GetLabel(), d0 = description->GetLabel();
        int width = 0, height = 0;
        for (const Page& page : pages) {
            wxString t = t0, d = d0;
            TextsOf(page.pane.get(), t, d);
            title->SetLabel(t);
            description->SetLabel(d);
            width = std::max({width, title->GetBestSize().x, description->GetBestSize().x});
            height = std::max(height, title->GetBestSize().y + description->GetBestSize().y);
        }
        title->SetLabel(t0);
        description->SetLabel(d0);
        // Each text keeps its border of 1 on every side: without it the description's last
        // pixels were cut off.
        SetMinSize(wxSize(width + 2, height + 4));
    }

    wxStaticText* title;
    wxStaticText* description;
};

// The parent of every page window; keeps the pages at its client size. A panel, so that Tab moves
// the focus into the page shown rather than stopping at the area itself.
class TreePanesDialog::EmbeddedArea : public wxPanel {
public:
    EmbeddedArea(wxWindow* parent, std::vector<Page>& pages)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL),
          pages_(pages) {
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            ResizePages();
            e.Skip();
        });
    }
    void ResizePages() {
        const wxSize size = GetClientSize();
        for (Page& page : pages_)
            if (wxWindow* w = page.pane->getWindow())
                w->SetSize(size);
    }
    wxSize DoGetBestSize() const override {
        wxSize best(0, 0);
        for (const Page& page : pages_) {
            wxWindow* w = page.pane->getWindow();
            if (!w)
                continue;
            wxSize s = w->GetMinSize();
            const wxSize b = w->GetBestSize();
            if (s.x <= 0)
                s.x = b.x;
            if (s.y <= 0)
                s.y = b.y;
            best.IncTo(s);
        }
        return best;
    }

private:
    std::vector<Page>& pages_;
};

// Apply, OK and Cancel, laid out by hand: Apply stands one OK-width apart from OK. A panel, so
// that Tab reaches the buttons themselves.
class TreePanesDialog::ButtonsPanel : public wxPanel {
public:
    explicit ButtonsPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
        apply = new wxButton(this, wxID_APPLY, Tr(L"Apply"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        ok = new wxButton(this, wxID_OK, Tr(L"OK"));
        cancel = new wxButton(this, wxID_CANCEL, Tr(L"Cancel"));
        ok->SetDefault();
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            LayoutButtons();
            e.Skip();
        });
    }
    void FitApplyButton() {
        wxClientDC dc(apply);
        dc.SetFont(apply->GetFont());
        wxCoord w = 0, h = 0;
        dc.GetMultiLineTextExtent(apply->GetLabelText(), &w, &h);
        const wxSize okSize = ok->GetBestSize();
        apply->SetSize(std::max(okSize.x, w + 10 + 2 * apply->GetCharWidth()),
                       std::max(okSize.y, apply->GetBestSize().y));
    }
    void LayoutButtons() {
        const int width = GetClientSize().x;
        const wxSize c = cancel->GetBestSize(), o = ok->GetBestSize();
        cancel->SetSize(width - c.x - 5, 0, c.x, c.y);
        ok->SetSize(width - c.x - 5 - 5 - o.x, 0, o.x, o.y);
        const wxSize a = apply->GetSize();
        apply->SetSize(ok->GetPosition().x - o.x - a.x, 0, a.x, std::max(a.y, o.y));
        SetMinSize(wxSize(a.x + 2 * o.x + c.x + 15, c.y + 10));
    }
    wxButton* apply;
    wxButton* ok;
    wxButton* cancel;
};

TreePanesDialog::TreePanesDialog()
    : ModalDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, wxString(), wxDefaultPosition,
                  wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    tree_ = new NavigationTree(this);
    rightPanel_ = new wxPanel(this);
    auto* right = new wxBoxSizer(wxVERTICAL);
    banner_ = new PanelBanner(rightPanel_);
    area_ = new EmbeddedArea(rightPanel_, pages_);
    right->Add(banner_, 0, wxEXPAND | wxALL, 10);
    right->Add(area_, 1, wxEXPAND | wxALL, 10);
    rightPanel_->SetSizer(right);
    row->Add(tree_, 0, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, 10);
    row->Add(rightPanel_, 1, wxEXPAND | wxALL, 0);
    top->Add(row, 1, wxEXPAND | wxALL, 0);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxBOTTOM, 10);
    buttons_ = new ButtonsPanel(this);
    top->Add(buttons_, 0, wxEXPAND | wxALL, 0);
    SetSizer(top);

    Bind(wxEVT_TREE_SEL_CHANGING, &TreePanesDialog::OnSelChanging, this, kTreeId);
    Bind(wxEVT_TREE_SEL_CHANGED, &TreePanesDialog::OnSelChanged, this, kTreeId);
    Bind(wxEVT_BUTTON, &TreePanesDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TreePanesDialog::OnApply, this, wxID_APPLY);
    // The toolkit tells top-level windows when the system's look changed.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        OnSettingsChanged();
        e.Skip();
    });
    OnSettingsChanged();
}

TreePanesDialog::~TreePanesDialog() {
    // The pages' windows go with their panes; the tree must not report selections meanwhile.
    Unbind(wxEVT_TREE_SEL_CHANGING, &TreePanesDialog::OnSelChanging, this, kTreeId);
    Unbind(wxEVT_TREE_SEL_CHANGED, &TreePanesDialog::OnSelChanged, this, kTreeId);
    for (Page& page : pages_)
        if (wxWindow* w = page.pane ? page.pane->getWindow() : nullptr)
            w->Hide();
    pages_.clear();
}

wxTreeCtrl* TreePanesDialog::GetTree() const {
    return tree_;
}

TreePanesDialog* TreePanesDialog::GetOpenDialog() {
    return g_openDialog;
}

void TreePanesDialog::AddPages(const PageSet& set) {
    for (const auto& [key, creator] : set) {
        ITarvoComPtr<ITarvoOptionsPaneCreator> hold = creator;
        ITarvoComPtr<ITarvoOptionsPane> pane;
        pane.attach(CreatePane(hold.get(), area_));
        if (!pane)
            continue;
        const wxTreeItemId item = tree_->InsertPath(key.second);
        pages_.push_back({item, pane});
        if (wxWindow* w = pane->getWindow()) {
            if (w->GetParent() != area_)
                w->Reparent(area_);
            w->Move(0, 0);
            w->Hide();
        }
    }
}

void TreePanesDialog::SetApplyButtonLabel(const wxString& text) {
    buttons_->apply->SetLabel(text);
    buttons_->FitApplyButton();
    buttons_->LayoutButtons();
}

void TreePanesDialog::HideApplyButton() {
    buttons_->apply->Hide();
}

int TreePanesDialog::ShowModal() {
    return RunModal(nullptr);
}

int TreePanesDialog::ShowModalWithPage(const wxString& key) {
    return RunModal(&key);
}

int TreePanesDialog::RunModal(const wxString* key) {
    area_->ResizePages();
    ShowSelection();
    wxTreeItemId first;
    for (const auto& [item, component] : tree_->nodes)
        if (!key || component == *key) {
            first = item;
            break;
        }
    if (first.IsOk())
        tree_->SelectItem(first);
    tree_->UpdateBestSize();
    banner_->FitToPages(pages_);
    // The pages' lists are filled by now; a translation may be longer than the resources allow.
    WidenChoicesToItems(area_);
    buttons_->FitApplyButton();
    buttons_->LayoutButtons();
    Fit();
    // The pages take the area's new size and lay out their widened boxes.
    area_->ResizePages();
    for (Page& page : pages_)
        if (wxWindow* w = page.pane->getWindow())
            w->Layout();
    if (startInPage_)
        FocusShownPage();
    previousOpen_ = g_openDialog;
    g_openDialog = this;
    const int result = ModalDialog::ShowModal();
    g_openDialog = previousOpen_;
    return result == wxID_OK ? wxID_OK : wxID_CANCEL;
}

std::vector<std::size_t> TreePanesDialog::PagesShownFor(const wxTreeItemId& item) const {
    std::vector<std::size_t> shown;
    if (!item.IsOk())
        return shown;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].item == item)
            shown.push_back(i);
    if (shown.empty()) {
        wxTreeItemIdValue cookie;
        const wxTreeItemId child = tree_->GetFirstChild(item, cookie);
        for (std::size_t i = 0; child.IsOk() && i < pages_.size(); ++i)
            if (pages_[i].item == child) {
                shown.push_back(i);
                break;
            }
    }
    return shown;
}

void TreePanesDialog::OnSelChanging(wxTreeEvent& event) {
    // A group node shows its first child's page, so leaving it validates that page too.
    for (std::size_t i : PagesShownFor(event.GetOldItem()))
        if (VetoesPageChange(pages_[i].pane->validate())) {
            event.Veto();
            return;
        }
}

void TreePanesDialog::OnSelChanged(wxTreeEvent&) {
    ShowSelection();
}

void TreePanesDialog::ShowSelection() {
    const wxTreeItemId selected = tree_->GetSelection();
    if (!selected.IsOk())
        return;
    const std::vector<std::size_t> shown = PagesShownFor(selected);
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (std::find(shown.begin(), shown.end(), i) == shown.end())
            if (wxWindow* w = pages_[i].pane->getWindow())
                w->Hide();
    for (std::size_t i : shown)
        ShowPane(i);
}

void TreePanesDialog::ShowPane(std::size_t page) {
    wxString title = banner_->title->GetLabel(), description = banner_->description->GetLabel();
    PanelBanner::TextsOf(pages_[page].pane.get(), title, description);
    banner_->SetTexts(title, description);
    if (wxWindow* w = pages_[page].pane->getWindow()) {
        w->Move(0, 0);
        w->Show();
    }
}

void TreePanesDialog::FocusShownPage() {
    ITarvoOptionsPane* page = GetShownPage();
    wxWindow* first = page ? FirstFocusable(page->getWindow()) : nullptr;
    if (!first)
        return;
    first->SetFocus();
    // What is typed at once takes the place of the text offered.
    if (auto* text = dynamic_cast<wxTextEntry*>(first))
        text->SelectAll();
}

ITarvoOptionsPane* TreePanesDialog::GetShownPage() const {
    for (const Page& page : pages_)
        if (wxWindow* w = page.pane->getWindow(); w && w->IsShown())
            return page.pane.get();
    return nullptr;
}

void TreePanesDialog::SelectPage(std::size_t i) {
    if (i < pages_.size() && pages_[i].item.IsOk())
        tree_->SelectItem(pages_[i].item);
}

bool TreePanesDialog::CheckAndSave() {
    const PaneCheckResult check = CheckPanes(Panes());
    switch (check.outcome) {
        case PaneCheckResult::kInvalid:
            // The page has posted its own message; it must be on screen when that appears.
            if (pages_[check.page].item.IsOk() && tree_->GetSelection() != pages_[check.page].item) {
                Unbind(wxEVT_TREE_SEL_CHANGING, &TreePanesDialog::OnSelChanging, this, kTreeId);
                tree_->SelectItem(pages_[check.page].item);
                Bind(wxEVT_TREE_SEL_CHANGING, &TreePanesDialog::OnSelChanging, this, kTreeId);
            }
            return false;
        case PaneCheckResult::kConflict:
            platform::ShowMessageBox(Tr(L"PdfA_Incompatible_settings"), wxString(), wxOK | wxCENTRE);
            SelectPage(check.page);
            pages_[check.page].pane->focusConflict();
            return false;
        case PaneCheckResult::kAccepted:
            break;
    }
    return SaveAll();
}

std::vector<ITarvoOptionsPane*> TreePanesDialog::Panes() const {
    std::vector<ITarvoOptionsPane*> panes;
    for (const Page& page : pages_)
        panes.push_back(page.pane.get());
    return panes;
}

bool TreePanesDialog::ApplyAll() {
    const std::vector<ITarvoOptionsPane*> panes = Panes();
    std::vector<std::size_t> order(panes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const std::size_t failed =
        StorePanes(panes, order, [](ITarvoOptionsPane* pane) { return pane->apply() == S_OK; });
    if (failed == panes.size())
        return true;
    ReportStoreFailure(failed);
    return false;
}

void TreePanesDialog::ReportStoreFailure(std::size_t page) {
    platform::ShowMessageBox(Tr(L"Options.Store.Failed"), wxString(), wxOK | wxCENTRE);
    SelectPage(page);
}

void TreePanesDialog::OnOK(wxCommandEvent&) {
    if (CheckAndSave())
        EndModal(wxID_OK);
}

void TreePanesDialog::OnApply(wxCommandEvent& event) {
    OnApplyButton();
    event.Skip();
}

void TreePanesDialog::OnSettingsChanged() {
    tree_->SetFont(MenuFont(false));
    for (wxButton* b : {buttons_->apply, buttons_->ok, buttons_->cancel})
        b->SetFont(MenuFont(false));
    buttons_->FitApplyButton();
    buttons_->LayoutButtons();
    banner_->title->SetFont(MenuFont(true));
    banner_->description->SetFont(MenuFont(false));
    for (Page& page : pages_)
        if (wxWindow* w = page.pane->getWindow()) {
            wxCommandEvent changed(EVT_OPTION_PAGE_SETTINGS_CHANGED, w->GetId());
            changed.SetEventObject(w);
            w->GetEventHandler()->ProcessEvent(changed);
        }
    Fit();
}

}  // namespace tarvo::ui::dialogs
