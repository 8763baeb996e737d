// The "Create PDF" palette: the PDFs this run created, and buttons that create more.
#include "brenwick_internal.h"
#include "panes/engine_panes.h"
#include "panes/palette_support.h"

#include "brenwick/commands.h"
#include "brenwick/panes.h"
#include "brenwick/session_info.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/clntdata.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <vector>

namespace brenwick {
namespace {

std::vector<wxString>& CreatedPdfs() {
    static std::vector<wxString> created;
    return created;
}

wxBitmapBundle PaletteIcon() {
    return wxArtProvider::GetBitmapBundle(wxART_NEW, wxART_TOOLBAR, wxSize(18, 18));
}

wxString PaletteTitle() {
    return TranslateOr(L"Palette.Create.Title", "Create PDF");
}

// The path as it fits `width`: whole when it fits, else its folder shortened in the middle with an
// ellipsis so that the file name stays whole; a name that does not fit alone is shortened in its
// middle too. `measure` gives a text's width.
template <class Measure>
wxString ShortenPathKeepingName(const wxString& path, int width, const Measure& measure) {
    if (measure(path) <= width)
        return path;
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    const int slash = path.Find('/', true);
    const wxString name = slash == wxNOT_FOUND ? path : path.Mid(slash + 1);
    // The folder without its last slash, which stays before the name.
    const wxString folder = slash == wxNOT_FOUND ? wxString() : path.Left(slash);
    if (slash != wxNOT_FOUND && measure(ellipsis + "/" + name) <= width) {
        // The most of the folder, its beginning and its end in equal parts, that fits.
        const auto shortened = [&](std::size_t keep) {
            return folder.Left((keep + 1) / 2) + ellipsis + folder.Right(keep / 2) + "/" + name;
        };
        std::size_t low = 0, high = folder.length();
        while (low < high) {
            const std::size_t keep = (low + high + 1) / 2;
            if (measure(shortened(keep)) <= width)
                low = keep;
            else
                high = keep - 1;
        }
        return shortened(low);
    }
    std::size_t low = 0, high = name.length();
    while (low < high) {
        const std::size_t keep = (low + high + 1) / 2;
        if (measure(name.Left((keep + 1) / 2) + ellipsis + name.Right(keep / 2)) <= width)
            low = keep;
        else
            high = keep - 1;
    }
    return name.Left((low + 1) / 2) + ellipsis + name.Right(low / 2);
}

class CreatePanel;
std::vector<CreatePanel*>& LivePanels() {
    static std::vector<CreatePanel*> panels;
    return panels;
}

class CreatePanel final : public GenericPalettePanel {
public:
    explicit CreatePanel(wxWindow* parent) : GenericPalettePanel(parent, wxID_ANY) {
        SetName("Tarvo.Palette.Create");
        // The list holds only what this run creates, so it starts empty; a list box is costly to
        // make (the toolkit builds a tree view), so an empty field of its look holds its place
        // until the first file is listed.
        empty_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME, kListName);
        empty_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
        // Made with their texts: a button measures itself when made and again when relabelled.
        fromFile_ = new wxButton(this, wxID_ANY, FromFileLabel());
        fromFile_->SetName("CreateFromFile");
        combine_ = new wxButton(this, wxID_ANY, CombineLabel());
        combine_->SetName("CombineFiles");
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(fromFile_, 1, wxRIGHT, 4);
        buttons->Add(combine_, 1);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(buttons, 0, wxEXPAND | wxALL, 4);
        top->Add(empty_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
        SetSizer(top);
        fromFile_->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { Run(L"CreatePDFFromFile.command"); });
        combine_->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { Run(L"CreatePDFFromMultipleFiles.command"); });
        Bind(wxEVT_TARVO_LOCALE_CHANGED, [this](wxCommandEvent&) { Relabel(); });
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
            if (list_)
                list_->SetFocus();
        });
        Layout();
        Fill();
        LivePanels().push_back(this);
    }
    ~CreatePanel() override { std::erase(LivePanels(), this); }

    void ActivatePanel(bool active) override {
        if (active)
            Fill();
    }

    void Fill() {
        const std::vector<wxString>& created = CreatedPdfs();
        if (!list_) {
            if (created.empty())
                return;
            MakeList();
        }
        if (listed_ == created)
            return;
        listed_ = created;
        list_->Clear();
        for (const wxString& path : created)
            list_->Append(path, new wxStringClientData(path));
        ShortenRows();
    }
    wxString SelectedText() const {
        if (!list_)
            return wxString();
        wxArrayInt rows;
        list_->GetSelections(rows);
        wxString text;
        for (int row : rows)
            text << (text.empty() ? "" : "\n") << FullPath(row);
        return text;
    }
    // The path a row stands for; the row shows it shortened to the list's width.
    wxString FullPath(int row) const {
        auto* data = list_ ? static_cast<wxStringClientData*>(list_->GetClientObject(row)) : nullptr;
        return data ? data->GetData() : wxString();
    }

private:
    static constexpr const char* kListName = "CreatedFiles";

    void MakeList() {
        list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxLB_EXTENDED | wxLB_NEEDED_SB, wxDefaultValidator, kListName);
        list_->MoveBeforeInTabOrder(fromFile_);
        const bool focused = wxWindow::FindFocus() == empty_;
        GetSizer()->Replace(empty_, list_);
        empty_->Destroy();
        empty_ = nullptr;
        Layout();
        if (focused)
            list_->SetFocus();
        // A path wider than the palette would hide its file name past the right edge: each row is
        // shortened again for the width the list gets, and the selected row's path is its tip.
        list_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            ShortenRows();
        });
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
            event.Skip();
            list_->SetToolTip(SelectedText());
        });
    }

    // The room a row's text has: the list's width less its frame, the cell's padding and a
    // vertical scroll bar that may come.
    int RowTextRoom() const {
        const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list_);
        return std::max(list_->GetClientSize().x - std::max(scrollBar, 0) - 3 * list_->GetCharWidth(), 20);
    }
    void ShortenRows() {
        if (!list_ || list_->GetClientSize().x <= 0)
            return;
        wxClientDC dc(list_);
        dc.SetFont(list_->GetFont());
        const int room = RowTextRoom();
        const auto measure = [&dc](const wxString& text) { return dc.GetTextExtent(text).x; };
        for (unsigned row = 0; row < list_->GetCount(); ++row) {
            const wxString shown = ShortenPathKeepingName(FullPath(static_cast<int>(row)), room, measure);
            if (list_->GetString(row) != shown)
                list_->SetString(row, shown);
        }
    }

    static wxString FromFileLabel() { return TranslateOr(L"Palette.Create.FromFile", "From file..."); }
    static wxString CombineLabel() { return TranslateOr(L"Palette.Create.Combine", "Combine files..."); }
    void Relabel() {
        fromFile_->SetLabel(FromFileLabel());
        combine_->SetLabel(CombineLabel());
        Layout();
    }
    static void Run(const wchar_t* name) {
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(name);
        if (session && command)
            session->execute(command.get(), nullptr, 0, nullptr, 0);
    }

    wxWindow* empty_ = nullptr;
    wxListBox* list_ = nullptr;
    std::vector<wxString> listed_;
    wxButton* fromFile_;
    wxButton* combine_;
};

const PaletteSpec kCreateSpec{
    kCreatePaletteName,
    PaletteTitle,
    PaletteIcon,
    [](wxWindow* parent) -> wxWindow* { return new CreatePanel(parent); },
    [](wxWindow* panel) { return static_cast<CreatePanel*>(panel)->SelectedText(); },
};

}  // namespace

wxString TranslateOr(const wchar_t* key, const char* english) {
    const wxString text = TarvoGetTranslation(key);
    return text.empty() || text == key ? wxString(english) : text;
}

ITarvoPaletteDescription* CreatePaletteDescription() {
    static PaletteDescription description(kCreateSpec);
    return &description;
}

void NoteCreatedPdf(const wxString& path) {
    std::vector<wxString>& created = CreatedPdfs();
    if (std::find(created.begin(), created.end(), path) == created.end())
        created.push_back(path);
    for (CreatePanel* panel : LivePanels())
        panel->Fill();
}

void ForgetCreatedPdf(const wxString& path) {
    std::erase(CreatedPdfs(), path);
    for (CreatePanel* panel : LivePanels())
        panel->Fill();
}

bool FocusedPaneSelection(wxString& text) {
    const wxWindow* focus = wxWindow::FindFocus();
    for (CreatePanel* panel : LivePanels())
        for (const wxWindow* w = focus; w; w = w->GetParent())
            if (w == panel) {
                text = panel->SelectedText();
                return true;
            }
    return FocusedPagesPaneSelection(text);
}

void RegisterPanes(ITarvoClientApp* client) {
    if (!client)
        return;
    ITarvoComPtr<ITarvoPaletteManager> palettes;
    if (SUCCEEDED(client->queryInterface(ITarvoPaletteManager::iid, palettes.putVoid())) && palettes) {
        palettes->registerPalette(kCreatePaletteName, CreatePaletteDescription());
        palettes->registerPalette(kBookmarksPaletteName, BookmarksPaletteDescription());
    }
    ITarvoComPtr<ITarvoDocumentPanesManager> panes;
    if (SUCCEEDED(client->queryInterface(ITarvoDocumentPanesManager::iid, panes.putVoid())) && panes)
        panes->registerDocumentPane(kPagesPaneName, PagesPaneType());
}

void ShowBookmarksPalette(ITarvoClientApp* client) {
    ITarvoComPtr<ITarvoPaletteManager> palettes;
    if (client && SUCCEEDED(client->queryInterface(ITarvoPaletteManager::iid, palettes.putVoid())) &&
        palettes)
        palettes->showPalette(kBookmarksPaletteName);
}

}  // namespace brenwick
