// The engine's option pages and warnings.
#include "panes/option_pages.h"

#include "brenwick_internal.h"
#include "brenwick/session_info.h"
#include "platform/storage/stored_settings.h"

#include <dlfcn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/panel.h>

#include <algorithm>
#include <iterator>

namespace brenwick {

namespace {

namespace settings = platform::stored_settings;
// Keeps the view settings and the switchable warnings in memory and moves them to and from the
// client's property bag. The static creator loads the stored view settings into g_view, which its
// pages show when built and replace on apply or save. Applying changes g_view alone, while saving
// also writes the bag. Warnings are read at registration and written back one by one as they
// change. The creator and the warnings are static, so their reference counts never delete them.
constexpr const wchar_t* kViewSection = settings::kViewZoom.section.wide;
constexpr const wchar_t* kWarningsSection = settings::kWarnings.section.wide;
constexpr const wchar_t* kViewPagePath = L"DocumentView.Options.Page";

// The numbers double as positions in the page's choice controls and are what the bag stores, so
// reordering the choices would change the meaning of saved settings.
struct ViewSettings {
    int zoom = 0;    // 0 fit width, 1 fit page, 2 100 %
    int layout = 0;  // 0 one page, 1 two pages, 2 two pages with odd pages on the right
    bool openPagesPane = false;
};
ViewSettings g_view;

wxString Tr(const wchar_t* key) {
    return CSessionInfo::translate(key);
}

// Accepts a value only if the whole text is a number from 0 to last. With last 2, "1" gives 1,
// while "3", "-1", "abc" or a missing entry gives the fallback.
int ReadInt(ITarvoPropertyBag* bag, const wchar_t* key, int fallback, int last) {
    wxString text;
    long value = 0;
    if (!bag || FAILED(bag->readProperty(kViewSection, key, text)) || !text.ToLong(&value) || value < 0 ||
        value > last)
        return fallback;
    return static_cast<int>(value);
}

void LoadView(ITarvoPropertyBag* bag) {
    // Starts from fresh defaults, not from g_view: a setting absent from the bag goes back to its
    // default, and a null bag resets all of them.
    ViewSettings s;
    s.zoom = ReadInt(bag, settings::kViewZoom.name.wide, 0, 2);
    s.layout = ReadInt(bag, settings::kViewLayout.name.wide, 0, 2);
    s.openPagesPane = ReadInt(bag, settings::kOpenPagesPane.name.wide, 0, 1) == 1;
    g_view = s;
}

HRESULT SaveView(ITarvoPropertyBag* bag, const ViewSettings& s) {
    if (!bag)
        return E_POINTER;
    // The list runs all three writes before any result is looked at, so one failure does not stop
    // the others; the first failure is the one reported.
    const HRESULT results[] = {
        bag->writeProperty(kViewSection, settings::kViewZoom.name.wide,
                           wxString::Format("%d", s.zoom).wc_str()),
        bag->writeProperty(kViewSection, settings::kViewLayout.name.wide,
                           wxString::Format("%d", s.layout).wc_str()),
        bag->writeProperty(kViewSection, settings::kOpenPagesPane.name.wide, s.openPagesPane ? L"1" : L"0"),
    };
    for (HRESULT hr : results)
        if (FAILED(hr))
            return hr;
    return S_OK;
}

// Our own file name, by which the program's loader finds our embedded resources.
wxString OwnModuleName() {
    // Looking up the address of a function in this library yields the library's own path, from
    // which the directory is then removed.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnModuleName), &info) || !info.dli_fname)
        return wxString();
    return wxFileName(wxString::FromUTF8(info.dli_fname)).GetFullName();
}

// Builds the panel from an XRC resource of this library through the program's exported panel
// loader (brenwick/client.h); false when the program offers none or the resource does not load.
bool LoadOwnPanel(wxPanel* panel, wxWindow* parent, const wchar_t* resource, const wchar_t* object) {
    // Looked up at run time among the symbols already loaded, so the library does not need the
    // program's helper to link or start.
    auto load = reinterpret_cast<TarvoLoadPanelHelper>(dlsym(RTLD_DEFAULT, kTarvoLoadPanelHelper));
    const wxString module = OwnModuleName();
    return load && !module.empty() && load(panel, parent, module.wc_str(), resource, L"XML", object);
}

// The view-options page: a panel that is its own pane and keeps its settings through the bag.
class ViewOptionsPage final : public PanelOptionsPane, public IPersistentProperties {
public:
    // Built from the engine's own XRC through the program's exported loader.
    explicit ViewOptionsPage(wxWindow* parent) {
        // If the resource does not load, an empty panel is created instead, so that the window
        // exists. The lookups below then find nothing, and Show and Read pass over the null
        // controls.
        if (!LoadOwnPanel(this, parent, L"DOCUMENTVIEW.XRC", L"DocumentViewOptions"))
            Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                   "DocumentViewOptions");
        zoom_ = wxDynamicCast(FindWindow("DefaultZoom"), wxChoice);
        layout_ = wxDynamicCast(FindWindow("DefaultLayout"), wxChoice);
        pagesPane_ = wxDynamicCast(FindWindow("OpenPagesPane"), wxCheckBox);
        // The items are added in the order of the zoom values 0, 1 and 2, since the selected
        // position is stored as the value.
        if (zoom_)
            for (const wchar_t* key :
                 {L"DocumentView.Zoom.FitWidth", L"DocumentView.Zoom.FitPage", L"DocumentView.Zoom.Actual"})
                zoom_->Append(Tr(key));
        if (layout_)
            for (const wchar_t* key : {L"DocumentView.Layout.OnePage", L"DocumentView.Layout.TwoPages",
                                       L"DocumentView.Layout.TwoPagesOddRight"})
                layout_->Append(Tr(key));
        // Comes after the items are added, because a selection needs its item to exist.
        Show(g_view);
    }

    // Both bases declare the counting methods; these overrides send either route to the one count
    // in PanelOptionsPane.
    HRESULT queryInterface(const char* id, void** out) override {
        return PanelOptionsPane::queryInterface(id, out);
    }
    uint32_t addRef() override { return PanelOptionsPane::addRef(); }
    uint32_t release() override { return PanelOptionsPane::release(); }

    HRESULT apply() override {
        // Takes effect for this run without touching the bag; save does the writing.
        g_view = Read();
        return S_OK;
    }
    HRESULT resetDefaults() override {
        // Changes the controls only. The settings follow when the page is applied or saved.
        Show(ViewSettings());
        return S_OK;
    }
    HRESULT getTitle(wxString& title) override {
        title = Tr(L"DocumentView.Options.Title");
        return S_OK;
    }
    HRESULT getDescription(wxString& description) override {
        description = Tr(L"DocumentView.Options.Description");
        return S_OK;
    }
    HRESULT save(ITarvoPropertyBag* bag) override {
        const ViewSettings s = Read();
        const HRESULT hr = SaveView(bag, s);
        // After a failed write the run keeps its former settings, and the controls keep the user's
        // choices.
        if (SUCCEEDED(hr))
            g_view = s;
        return hr;
    }
    HRESULT load(ITarvoPropertyBag* bag) override {
        LoadView(bag);
        Show(g_view);
        return S_OK;
    }

protected:
    // Adds the persistence interface to those the base class answers for; the base takes the
    // reference.
    ITarvoUnknown* QueryMore(const char* id) override {
        return TarvoIidEquals(id, IPersistentProperties::iid) ? static_cast<IPersistentProperties*>(this)
                                                              : nullptr;
    }

private:
    // Without its controls (the loader missing) the page shows and keeps the settings it had.
    void Show(const ViewSettings& s) {
        if (zoom_)
            zoom_->SetSelection(s.zoom);
        if (layout_)
            layout_->SetSelection(s.layout);
        if (pagesPane_)
            pagesPane_->SetValue(s.openPagesPane);
    }
    ViewSettings Read() const {
        // Starting from the current settings keeps the value of any control that is missing.
        ViewSettings s = g_view;
        // A choice without a selection reports -1, which becomes 0, the first item.
        if (zoom_)
            s.zoom = std::max(0, zoom_->GetSelection());
        if (layout_)
            s.layout = std::max(0, layout_->GetSelection());
        if (pagesPane_)
            s.openPagesPane = pagesPane_->GetValue();
        return s;
    }

    wxChoice* zoom_ = nullptr;
    wxChoice* layout_ = nullptr;
    wxCheckBox* pagesPane_ = nullptr;
};

// The static creator of the view-options page; loads and saves the settings of the run.
class ViewOptionsCreator final : public ITarvoOptionsPaneCreator, public IPersistentProperties {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoOptionsPaneCreator::iid))
            *out = static_cast<ITarvoOptionsPaneCreator*>(this);
        else if (TarvoIidEquals(id, IPersistentProperties::iid))
            *out = static_cast<IPersistentProperties*>(this);
        else
            return E_NOINTERFACE;
        ++refs_;
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return --refs_; }  // static: never deleted
    HRESULT createPane(wxWindow* parent, ITarvoOptionsPane** out) override {
        if (!out)
            return E_POINTER;
        auto* page = new ViewOptionsPage(parent);
        // This reference belongs to the caller, whose last release destroys the page's window.
        page->addRef();
        *out = page;
        return S_OK;
    }
    HRESULT save(ITarvoPropertyBag* bag) override { return SaveView(bag, g_view); }
    HRESULT load(ITarvoPropertyBag* bag) override {
        LoadView(bag);
        return S_OK;
    }

private:
    uint32_t refs_ = 1;
};

ViewOptionsCreator g_viewCreator;

// A warning the user may switch off; its state is written to the bag at once.
class Warning final : public ITarvoWarning {
public:
    // Keeps the pointers without copying the text, so both strings must outlive the object; the
    // table below passes literals.
    Warning(const wchar_t* key, const wchar_t* category) : key_(key), category_(category) {}
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoWarning::iid))
            return E_NOINTERFACE;
        *out = static_cast<ITarvoWarning*>(this);
        ++refs_;
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return --refs_; }  // static: never deleted
    HRESULT getCategory(wxString& category) override {
        category = category_;
        return S_OK;
    }
    HRESULT getText(wxString& text) override {
        text = key_;
        return S_OK;
    }
    bool isEnabled() override { return enabled_; }
    HRESULT setEnabled(bool enabled) override {
        // The new state counts for this run even if storing it fails; the result tells the caller
        // about the failure.
        enabled_ = enabled;
        return Store();
    }
    bool getDefaultEnabled() override { return true; }

    const wchar_t* Key() const { return key_; }
    void Load(ITarvoPropertyBag* bag) {
        wxString text;
        // Only a stored "0" switches the warning off. A missing bag, a missing entry or any other
        // text leaves it on.
        enabled_ = !(bag && SUCCEEDED(bag->readProperty(kWarningsSection, key_, text)) && text == "0");
    }

private:
    HRESULT Store() {
        Session* session = CurrentSession();
        // The bag is fetched from the session's client at each change, so without a session or
        // client the state cannot be stored and the call fails.
        ITarvoComPtr<ITarvoPropertyBag> bag;
        if (!session || !session->Client() ||
            FAILED(session->Client()->queryInterface(ITarvoPropertyBag::iid, bag.putVoid())) || !bag)
            return E_FAIL;
        return bag->writeProperty(kWarningsSection, key_, enabled_ ? L"1" : L"0");
    }

    const wchar_t* key_;
    const wchar_t* category_;
    bool enabled_ = true;
    uint32_t refs_ = 1;
};

// The order here is the index order seen through WarningAt, and each key is also the name of the
// stored entry, so renaming one drops the user's choice.
Warning g_warnings[] = {{L"Warning.OverwriteFile", L"Warnings.Category.Files"},
                        {L"Warning.CloseModified", L""}};

}  // namespace

HRESULT PanelOptionsPane::queryInterface(const char* id, void** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoOptionsPane::iid) ||
        TarvoIidEquals(id, ITarvoAppOptionsPane::iid))
        *out = static_cast<ITarvoAppOptionsPane*>(this);
    else if (ITarvoUnknown* more = QueryMore(id))
        *out = more;
    else
        return E_NOINTERFACE;
    // Shared by both kinds of answer, the interfaces known here and those a derived page adds
    // through QueryMore.
    ++refs_;
    return S_OK;
}

// The last reference destroys the page's window.
uint32_t PanelOptionsPane::release() {
    if (--refs_ == 0) {
        // A window is ended through Destroy, not delete. The object may be gone afterwards, so
        // zero is returned as a literal and refs_ is not read again.
        Destroy();
        return 0;
    }
    return refs_;
}

void RegisterOptionPages(ITarvoClientApp* client) {
    if (!client)
        return;
    ITarvoComPtr<ITarvoPropertyBag> bag;
    if (SUCCEEDED(client->queryInterface(ITarvoPropertyBag::iid, bag.putVoid())) && bag)
        for (Warning& w : g_warnings)
            w.Load(bag.get());
    ITarvoComPtr<ITarvoOptionsPanesManager> manager;
    // The manager gets the address of a static object, which stays valid for as long as this
    // library is loaded.
    if (SUCCEEDED(client->queryInterface(ITarvoOptionsPanesManager::iid, manager.putVoid())) && manager)
        manager->registerOptionsPane(kViewPagePath, &g_viewCreator);
}

ITarvoWarning* WarningAt(uint32_t index) {
    return index < WarningCount() ? &g_warnings[index] : nullptr;
}

uint32_t WarningCount() {
    return static_cast<uint32_t>(std::size(g_warnings));
}

// Compares the text of the keys, not their addresses. An unknown key counts as enabled, so a
// mistyped one shows its warning rather than hiding it.
bool IsWarningEnabled(const wchar_t* key) {
    for (Warning& w : g_warnings)
        if (wxString(w.Key()) == key)
            return w.isEnabled();
    return true;
}

}  // namespace brenwick
