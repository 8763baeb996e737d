// The "Create PDF" palette: the PDFs this run created, and buttons that create more.
#include "brenwick_internal.h"
#include "panes/engine_panes.h"
#include "panes/palette_support.h"

#include "brenwick/commands.h"
#include "brenwick/panes.h"
#include "brenwick/session_info.h"

#include <wx/artprov.h>
#include <wx/button.h>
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
        if (list_->GetCount() == created.size() &&
            std::equal(created.begin(), created.end(), list_->GetStrings().begin()))
            return;
        wxArrayString items;
        for (const wxString& path : created)
            items.Add(path);
        list_->Set(items);
    }
    wxString SelectedText() const {
        if (!list_)
            return wxString();
        wxArrayInt rows;
        list_->GetSelections(rows);
        wxString text;
        for (int row : rows)
            text << (text.empty() ? "" : "\n") << list_->GetString(row);
        return text;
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

}  // namespace brenwick
