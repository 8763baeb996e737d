// The "Create PDF" palette: the PDFs this run created, and buttons that create more.
#include "brenwick_internal.h"
#include "engine_panes.h"
#include "text_copy_exchange.h"

#include "brenwick/commands.h"
#include "brenwick/panes.h"
#include "brenwick/session_info.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

namespace brenwick {
namespace {

// Keeps the paths of the PDFs created in this run and shows them in the palette's panels, next to
// buttons that run the create and combine commands. NoteCreatedPdf adds to the shared list and
// refills the panels, which enter and leave LivePanels in their constructor and destructor. The
// static Description makes a CreatePane on request; the parent window owns the pane's panel, and
// the pane watches it through a weak reference. RegisterPanes hands that description and the pages
// pane type to the client.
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
// Holds plain pointers without ownership. They stay valid because a panel adds itself at the end
// of its constructor and removes itself in its destructor.
std::vector<CreatePanel*>& LivePanels() {
    static std::vector<CreatePanel*> panels;
    return panels;
}

class CreatePanel final : public GenericPalettePanel {
public:
    explicit CreatePanel(wxWindow* parent) : GenericPalettePanel(parent, wxID_ANY) {
        SetName("Tarvo.Palette.Create");
        list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxLB_EXTENDED | wxLB_NEEDED_SB);
        list_->SetName("CreatedFiles");
        fromFile_ = new wxButton(this, wxID_ANY, wxString());
        fromFile_->SetName("CreateFromFile");
        combine_ = new wxButton(this, wxID_ANY, wxString());
        combine_->SetName("CombineFiles");
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(fromFile_, 1, wxRIGHT, 4);
        buttons->Add(combine_, 1);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(buttons, 0, wxEXPAND | wxALL, 4);
        top->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
        SetSizer(top);
        fromFile_->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { Run(L"CreatePDFFromFile.command"); });
        combine_->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { Run(L"CreatePDFFromMultipleFiles.command"); });
        // The buttons are created without labels; Relabel sets them once below and again whenever
        // the language changes.
        Bind(wxEVT_TARVO_LOCALE_CHANGED, [this](wxCommandEvent&) { Relabel(); });
        // Focus given to the panel passes on to the list, so the keyboard works there at once.
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { list_->SetFocus(); });
        Relabel();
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
        // Replacing the items would lose the user's selection, so an unchanged list is left alone.
        // The counts are compared first because equal reads as many strings from the list box as
        // there are paths.
        if (list_->GetCount() == created.size() &&
            std::equal(created.begin(), created.end(), list_->GetStrings().begin()))
            return;
        wxArrayString items;
        for (const wxString& path : created)
            items.Add(path);
        list_->Set(items);
    }
    wxString SelectedText() const {
        wxArrayInt rows;
        list_->GetSelections(rows);
        wxString text;
        // The line break goes before each row but the first, so two rows give "a.pdf\nb.pdf"
        // without a trailing break. No selection gives an empty text, which CanCopyText takes as
        // nothing to copy.
        for (int row : rows)
            text << (text.empty() ? "" : "\n") << list_->GetString(row);
        return text;
    }

private:
    void Relabel() {
        fromFile_->SetLabel(TranslateOr(L"Palette.Create.FromFile", "From file..."));
        combine_->SetLabel(TranslateOr(L"Palette.Create.Combine", "Combine files..."));
        // Translated labels differ in length, so the sizer has to place the buttons again.
        Layout();
    }
    // A click does nothing when there is no session or the command is not registered.
    static void Run(const wchar_t* name) {
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(name);
        if (session && command)
            session->execute(command.get(), nullptr, 0, nullptr, 0);
    }

    wxListBox* list_;
    wxButton* fromFile_;
    wxButton* combine_;
};

// The palette's pane: counted; its window belongs to the palette that hosts it.
class CreatePane final : public ITarvoPalettePane, public TextCopyExchange {
public:
    explicit CreatePane(wxWindow* parent) : panel_(new CreatePanel(parent)) {}

    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoPalettePane::iid))
            *out = static_cast<ITarvoPalettePane*>(this);
        else if (TarvoIidEquals(id, ITarvoOLEDataExchange::iid))
            *out = static_cast<ITarvoOLEDataExchange*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }

    wxBitmapBundle getIcon() override { return PaletteIcon(); }
    HRESULT getTitle(wxString& title) override {
        title = PaletteTitle();
        return S_OK;
    }
    // Null once the palette has destroyed the panel, even if someone still holds the pane.
    wxWindow* getWindow() override { return panel_.get(); }

    bool CanCopyText() override { return panel_ && !panel_->SelectedText().empty(); }
    // Needs CanCopyText first, which checks that the panel still exists.
    wxString CopyText() override { return panel_->SelectedText(); }

private:
    // Starts at zero, unlike the static description's count: createPane takes the first reference
    // for its caller.
    uint32_t refs_ = 0;
    wxWeakRef<CreatePanel> panel_;  // gone with the palette
};

class Description final : public ITarvoPaletteDescription, public ITarvoAuxDocumentPaneInfo {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoPaletteDescription::iid))
            *out = static_cast<ITarvoPaletteDescription*>(this);
        else if (TarvoIidEquals(id, ITarvoAuxDocumentPaneInfo::iid))
            *out = static_cast<ITarvoAuxDocumentPaneInfo*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    // The count never falls below one, since the object is static and must not be deleted.
    uint32_t release() override { return refs_ > 1 ? --refs_ : 1; }

    HRESULT getPaletteName(wxString& name) override {
        name = kCreatePaletteName;
        return S_OK;
    }
    // The output is null on a missing parent; on success the caller owns one reference to the
    // pane.
    HRESULT createPane(wxWindow* parent, ITarvoPalettePane** pane) override {
        if (!pane)
            return E_POINTER;
        *pane = nullptr;
        if (!parent)
            return E_INVALIDARG;
        *pane = new CreatePane(parent);
        (*pane)->addRef();
        return S_OK;
    }

    HRESULT getName(wxString& name) override { return getPaletteName(name); }
    wxBitmapBundle getIcon() override { return PaletteIcon(); }
    HRESULT getTitle(wxString& title) override {
        title = PaletteTitle();
        return S_OK;
    }
    uint32_t getShortcut() override { return 0; }

private:
    uint32_t refs_ = 1;
};

}  // namespace

wxString TranslateOr(const wchar_t* key, const char* english) {
    const wxString text = TarvoGetTranslation(key);
    // A missing translation shows as an empty text or as the key itself; both lead to the English
    // text.
    return text.empty() || text == key ? wxString(english) : text;
}

ITarvoPaletteDescription* CreatePaletteDescription() {
    static Description description;
    return &description;
}

void NoteCreatedPdf(const wxString& path) {
    std::vector<wxString>& created = CreatedPdfs();
    // A path saved twice is listed once, in its first position. The comparison is exact, so
    // another spelling of the same path counts as new.
    if (std::find(created.begin(), created.end(), path) == created.end())
        created.push_back(path);
    for (CreatePanel* panel : LivePanels())
        panel->Fill();
}

// Climbs from the focused window through its parents, so focus in the list or on a button counts
// as focus in the panel. True means that a pane has the focus; the text may still be empty.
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
    // The two managers are asked for separately, so a client that lacks one still gets the other
    // registration.
    if (SUCCEEDED(client->queryInterface(ITarvoPaletteManager::iid, palettes.putVoid())) && palettes)
        palettes->registerPalette(kCreatePaletteName, CreatePaletteDescription());
    ITarvoComPtr<ITarvoDocumentPanesManager> panes;
    if (SUCCEEDED(client->queryInterface(ITarvoDocumentPanesManager::iid, panes.putVoid())) && panes)
        panes->registerDocumentPane(kPagesPaneName, PagesPaneType());
}

}  // namespace brenwick
