// The client application object: identity, creation, connection to the engine and shut-down.
#include "app/client/client_app.h"
#include "app/document/external_palette.h"
#include "app/frame/pdf_main_frame.h"

#include "app/client/client_app_host.h"
#include "app/tracer/event_tracer.h"
#include "app/locale/language_table.h"
#include "app/locale/locale_manager.h"
#include "app/client/property_bag.h"
#include "app/hooks/window_hooks.h"
#include "app/settings/app_settings.h"
#include "app/settings/program_folder.h"
#include "libs/ostrel/ostrel_facade.h"

#include "brenwick/document_close.h"
#include "brenwick/locale_manager.h"
#include "brenwick/model.h"
#include "brenwick/session_info.h"
#include "platform/storage/stored_settings.h"

#include <wx/app.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

namespace tarvo::objects {
using platform::stored_settings::kLanguage;
namespace {

// Builds the client object, ties it to the engine library and routes the engine's calls to the
// host, the locale manager and the vendor object. CreateTarvoClientApp drives start-up through
// initialize: load the library, make the vendor information, connect, subscribe to events, apply
// the stored language. A failed start is undone by disconnectFromServer, which gives the session
// back before it unloads the library. Later calls depend on host_, session_ and vendorInfo_, which
// may be null, and test them before use. The pointers declared here hold no references.
CTarvoClientApp* g_clientApp = nullptr;
ITarvoPropertyBag* g_propertyBag = nullptr;
ITarvoSessionExt* g_session = nullptr;
wxString g_engineFolder;  // empty: the program's folder

constexpr const char* kEngineLibrary = "libbrenwick.so";
constexpr uint32_t kSubscribedEvents[] = {
    tarvo::engine::events::kDocumentListChanged, tarvo::engine::events::kZoomOrLayoutChanged,
    tarvo::engine::events::kClientWindowClosing, tarvo::engine::events::kClientWindowClosed,
    tarvo::engine::events::kCommandExecuted,     tarvo::engine::events::kActiveModelChanged,
    tarvo::engine::events::kSelectionChanged};

// The vendor information the engine reads at connect time.
class CClientVendorInfo final : public CTarvoVendorInfo {
public:
    CClientVendorInfo() : CTarvoVendorInfo(L"Hestmark") {}

    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoVendorInfo::iid)) {
            *out = static_cast<ITarvoVendorInfo*>(this);
            addRef();
            return S_OK;
        }
        return E_FAIL;  // out left as it was
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }
    HRESULT getVendorText1(wxString& text) override {
        text = text1;
        return S_OK;
    }
    HRESULT getVendorText2(wxString& text) override {
        text = text2;
        return S_OK;
    }
    HRESULT getVendorText3(wxString& text) override {
        text = text3;
        return S_OK;
    }
    HRESULT getVendorData(const void** out) override {
        if (!out)
            return E_POINTER;
        *out = &data;
        return S_OK;
    }

private:
    uint32_t refs_ = 0;
};

wxString EngineFolder() {
    if (!g_engineFolder.empty())
        return g_engineFolder;
    return GetProgramFolder();
}

}  // namespace

CTarvoClientApp* GetClientAppObject() {
    return g_clientApp;
}
ITarvoPropertyBag* GetPropertyBag() {
    return g_propertyBag;
}
ITarvoSessionExt* GetProcessSession() {
    return g_session;
}
void SetProcessSession(ITarvoSessionExt* session) {
    g_session = session;
}

void CTarvoClientApp::Tests_SetEngineFolder(const wxString& folder) {
    g_engineFolder = folder;
}

HRESULT CreateClientVendorInfo(ITarvoVendorInfo** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto* info = new CClientVendorInfo;
    ITarvoVendorInfo* itf = nullptr;
    // A successful query raises the count from 0 to 1, and that reference becomes the caller's. A
    // failed one leaves it at 0, so the object is deleted directly; after this point it has to go
    // through release.
    if (FAILED(info->queryInterface(ITarvoVendorInfo::iid, reinterpret_cast<void**>(&itf)))) {
        delete info;
        return E_FAIL;
    }
    if (!info->init()) {
        itf->release();  // deletes it
        return E_FAIL;
    }
    *out = itf;
    return S_OK;
}

CTarvoClientApp::CTarvoClientApp(ClientAppHost* host) : host_(host) {
    g_clientApp = this;
    g_propertyBag = static_cast<ITarvoPropertyBag*>(this);
    // The run's PDF-creation options: loading them writes the defaults a new user's registry
    // lacks. Without them (a failure is traced) the client still works.
    GetPdfCreatorOptions();
}

void CTarvoClientApp::ForgetHost(ClientAppHost* host) {
    if (host_ == host)
        host_ = nullptr;
}

CTarvoClientApp::~CTarvoClientApp() {
    // Cleared only while they still point here: each constructor overwrites both pointers, so
    // destroying an older client must not wipe out a newer one's entry.
    if (g_clientApp == this)
        g_clientApp = nullptr;
    if (g_propertyBag == static_cast<ITarvoPropertyBag*>(this))
        g_propertyBag = nullptr;
    windows_.clear();
    if (session_)
        session_->release();
    if (vendorInfo_)
        vendorInfo_->release();
    if (server_)
        server_->release();
}

HRESULT CTarvoClientApp::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    void* itf = nullptr;
    // Each branch casts to the interface asked for, because the bases lie at different addresses
    // inside the object and a void* keeps no type to correct that later. ITarvoUnknown gives the
    // ITarvoClientApp part each time, so two results can be compared for identity.
    if (TarvoIidEquals(id, "Tarvo.ITarvoUnknown") || TarvoIidEquals(id, "Tarvo.ITarvoClientApp") ||
        TarvoIidEquals(id, "Tarvo.ITarvoVendorInfo"))
        itf = static_cast<ITarvoClientApp*>(this);
    else if (TarvoIidEquals(id, "Tarvo.ITarvoAppCommandEmbedder"))
        itf = static_cast<ITarvoAppCommandEmbedder*>(this);
    else if (TarvoIidEquals(id, "Tarvo.ITarvoEventListener"))
        itf = static_cast<ITarvoEventListener*>(this);
    else if (TarvoIidEquals(id, "Tarvo.CTarvoClientApp"))
        itf = static_cast<ITarvoClientApp*>(this);
    else if (TarvoIidEquals(id, "Tarvo.ITarvoPaletteManager"))
        itf = static_cast<ITarvoPaletteManager*>(this);
    else if (TarvoIidEquals(id, "Tarvo.ITarvoDocumentPanesManager"))
        itf = static_cast<ITarvoDocumentPanesManager*>(this);
    else if (TarvoIidEquals(id, "Tarvo.ITarvoOptionsPanesManager"))
        itf = static_cast<ITarvoOptionsPanesManager*>(this);
    else if (TarvoIidEquals(id, "Tarvo.ITarvoDocOptionPanesManager"))
        itf = static_cast<ITarvoDocOptionPanesManager*>(this);
    else if (TarvoIidEquals(id, "Tarvo.ITarvoPropertyBag"))
        itf = static_cast<ITarvoPropertyBag*>(this);
    *out = itf;
    if (!itf)
        return E_NOINTERFACE;
    addRef();
    return S_OK;
}

uint32_t CTarvoClientApp::addRef() {
    return static_cast<uint32_t>(++refs_);
}

uint32_t CTarvoClientApp::release() {
    return TarvoReleaseSelf(this, refs_);
}

HRESULT CreateTarvoClientApp(ITarvoClientApp** out, ClientAppHost* host) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto* app = new CTarvoClientApp(host);
    // Holds the object during initialize, where temporary smart pointers take and drop references:
    // from a count of 0 the first drop would delete it. Leaving aside what the engine holds, the
    // count goes to 1 here, 2 with the query and back to 1 after release, and that last one is the
    // caller's.
    app->addRef();
    if (app->initialize() &&
        SUCCEEDED(app->queryInterface(ITarvoClientApp::iid, reinterpret_cast<void**>(out)))) {
        app->release();
        return S_OK;
    }
    *out = nullptr;
    // A half-made client must not stay subscribed or held by the engine once it is gone.
    app->disconnectFromServer();
    app->release();
    return E_FAIL;
}

bool CTarvoClientApp::initialize() {
    try {
        if (FAILED(connect(&server_)) || !server_)
            return false;
        // Must come before connectClient: getVendorText1 and its siblings forward to vendorInfo_
        // and return E_FAIL while it is null.
        if (FAILED(CreateClientVendorInfo(&vendorInfo_)))
            return false;
        ITarvoComPtr<ITarvoSession> session;
        {
            ITarvoComPtr<ITarvoClientApp> self(Main());
            if (FAILED(server_->connectClient(self.get(), session.put())) || !session)
                return false;
        }
        auto* listener = static_cast<ITarvoEventListener*>(this);
        for (uint32_t event : kSubscribedEvents)
            if (FAILED(session->subscribe(event, listener)))
                return false;
        // session_ is set only here, once every subscription has succeeded, and it owns the
        // reference the query returns. The local session pointer drops its own when this function
        // returns.
        if (FAILED(session->queryInterface(ITarvoSessionExt::iid, reinterpret_cast<void**>(&session_))) ||
            !session_) {
            session_ = nullptr;
            // Not kept, so disconnect cannot reach it: undo the subscription here.
            session->unsubscribe(listener);
            return false;
        }
        applyStoredLanguage();
        return true;
    } catch (...) {
        EventTracer::TraceCaught("CTarvoClientApp::initialize() - failed");
        return false;
    }
}

// Applies the language stored in options.ini, resolved to an installed one, and stores the
// resolved name back when it differs.
void CTarvoClientApp::applyStoredLanguage() {
    ILocaleManager* lm = ::GetLocaleManager();
    if (!lm)
        return;
    wxString stored;
    // With no stored name language_ keeps its present value, 0 at start-up, and resolveLanguage
    // works from that. At most the first 255 characters of a stored name are looked up.
    if (readProperty(kLanguage.section.wide, kLanguage.name.wide, stored) == S_OK && !stored.empty())
        language_ = lm->getLanguageByName(stored.Left(255).wc_str());
    language_ = lm->resolveLanguage(language_);
    wxString name = lm->getLanguageName(language_);
    // The program's own language table, whose numbers the locale manager uses; the toolkit's
    // numbers of the same languages are others.
    if (const auto* entry = tarvo::locale::FindLanguageByName(name.utf8_string()))
        setLocale(entry->number);
    // Compared with the full stored text, so an empty setting or a name that resolved to another
    // language gets written, while an unchanged one costs no write.
    if (name == stored)
        return;
    // A start that holds its own writes stores the name once its window is on screen.
    if (SettingWriteBacksHeld())
        HoldSettingWriteBack(kLanguage.section.narrow, kLanguage.name.narrow, name);
    else
        writeProperty(kLanguage.section.wide, kLanguage.name.wide, name.wc_str());
}

HRESULT CTarvoClientApp::connect(ITarvoServerApp** server) {
    if (!server)
        return E_POINTER;
    *server = nullptr;
    // The handle is kept across calls, so a second connect reuses the loaded library. RTLD_NOW
    // makes missing functions fail here rather than at some later call, and RTLD_LOCAL keeps the
    // library's symbols from resolving references in libraries loaded afterwards.
    if (!library_) {
        std::filesystem::path path = std::filesystem::path(EngineFolder().utf8_string()) / kEngineLibrary;
        library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library_)
            return E_FAIL;
    }
    auto entry = reinterpret_cast<GetTarvoServerAppFn>(dlsym(library_, "GetTarvoServerApp"));
    // A missing entry point and one that returns null end the same way. library_ stays set then,
    // and disconnectFromServer is what unloads it.
    ITarvoServerApp* app = entry ? entry() : nullptr;
    if (!app)
        return E_FAIL;
    // This reference belongs to the caller; initialize stores it in server_ and the destructor
    // releases it.
    app->addRef();
    *server = app;
    return S_OK;
}

// Copes with a start that stopped at any stage: the session and library parts run only if their
// pointers are set, so a client that never loaded the library gets S_OK, as does a second call
// after a successful one.
HRESULT CTarvoClientApp::disconnectFromServer() {
    EventTracer::Scope scope("CTarvoClientApp::disconnectFromServer( )");
    // Commands must not run through a session that is about to go.
    SetProcessSession(nullptr);
    if (session_) {
        session_->unsubscribe(static_cast<ITarvoEventListener*>(this));
        ITarvoComPtr<ITarvoSessionExt> ext;
        // A refusal returns before session_ is cleared and before dlclose, so the library is not
        // unloaded under a session the server still holds. The listener is already unsubscribed by
        // then.
        if (FAILED(session_->queryInterface(ITarvoSessionExt::iid, ext.putVoid())) || !ext || !server_ ||
            FAILED(server_->releaseSession(ext.get())))
            return E_FAIL;
        session_->release();
        session_ = nullptr;
    }
    if (library_) {
        // Has to precede dlclose: after it, code and data that came from the library may no longer
        // be mapped.
        DropOptionPages();
        dlclose(library_);
        library_ = nullptr;
    }
    return S_OK;
}

ITarvoSessionExt* CTarvoClientApp::getSessionExt() {
    if (session_)
        session_->addRef();
    return session_;
}

HRESULT CTarvoClientApp::getVendorText1(wxString& text) {
    return vendorInfo_ ? vendorInfo_->getVendorText1(text) : E_FAIL;
}
HRESULT CTarvoClientApp::getVendorText2(wxString& text) {
    return vendorInfo_ ? vendorInfo_->getVendorText2(text) : E_FAIL;
}
HRESULT CTarvoClientApp::getVendorText3(wxString& text) {
    return vendorInfo_ ? vendorInfo_->getVendorText3(text) : E_FAIL;
}
HRESULT CTarvoClientApp::getVendorData(const void** data) {
    return vendorInfo_ ? vendorInfo_->getVendorData(data) : E_FAIL;
}

HRESULT CTarvoClientApp::clearConfigurationRecord(TarvoServerConfigRecord* record) {
    if (!record)
        return E_POINTER;
    std::memset(record, 0, sizeof(TarvoServerConfigRecord));
    return S_OK;
}

HRESULT CTarvoClientApp::getLocale(int32_t* language) {
    if (!language)
        return E_POINTER;
    *language = language_;
    return S_OK;
}

HRESULT CTarvoClientApp::setLocale(int32_t language) {
    try {
        ILocaleManager* lm = ::GetLocaleManager();
        if (!lm || !lm->getLocale(language))
            return E_FAIL;
        // The facade's own screens follow the language too.
        const auto* entry = tarvo::locale::FindLanguageByName(lm->getLanguageName(language).utf8_string());
        // The facade takes a primary and sub language pair from the table, not the program's own
        // number. Without a table entry or a host this step is skipped and the language still
        // changes.
        if (entry && host_)
            host_->GetFacade().SetLocale(entry->winPrimary, entry->winSub);
        // Set before the menus and palettes are told, so a getLocale call made while they relabel
        // gets the new number.
        language_ = language;
        if (PdfMainFrame* frame = PdfMainFrame::Instance())
            frame->RelabelMenus();
        tarvo::ui::document::NotifyExternalPalettesOfLocaleChange();
        return S_OK;
    } catch (...) {
        EventTracer::TraceCaught("CTarvoClientApp::setLocale() - failed");
        return E_FAIL;
    }
}

wxWindow* CTarvoClientApp::getMainWindowHandle() {
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

int CTarvoClientApp::isFirstRun() {
    return host_ && host_->IsFirstRun() ? 1 : 0;
}

HRESULT CTarvoClientApp::getApplicationName(wxString& name) {
    if (!wxTheApp)
        return E_FAIL;
    if (applicationName_.empty())
        applicationName_ = wxTheApp->GetAppName();
    name = applicationName_;
    return S_OK;
}

HRESULT CTarvoClientApp::showAbout() {
    if (host_)
        host_->ShowAbout();
    return S_OK;
}

HRESULT CTarvoClientApp::showInfo() {
    if (host_)
        host_->ShowInfo();
    return S_OK;
}

// The focus and mouse notifications stop before the windows go; a close that a document refused
// switches them on again, since the program goes on.
HRESULT CTarvoClientApp::closeApplication() {
    // S_FALSE counts as success under SUCCEEDED, so a caller that must know whether the program
    // closed has to compare with S_OK.
    if (!host_)
        return S_FALSE;
    // Remembered so that a refused close does not switch on notifications that were off before.
    const bool hooked = AreFocusHooksInstalled();
    RemoveFocusHooks();
    if (host_->CloseApplication())
        return S_OK;
    if (hooked)
        InstallFocusHooks();
    return S_FALSE;
}

int32_t CTarvoClientApp::getNewsCount() {
    return host_ ? host_->GetFacade().GetNewsCount() : 0;
}

HRESULT CTarvoClientApp::getNewsItem(int32_t index, wxString& out1, wxString& out2, wxString& out3) {
    if (!host_)
        return E_FAIL;
    // The index is passed on as given. The fields do not map in order: first goes to out2, second
    // to out3 and third to out1, and getSpecialOffer does the same.
    NewsKestrel news = host_->GetFacade().GetNews(index);
    out2 = news.first;
    out3 = news.second;
    out1 = news.third;
    return S_OK;
}

HRESULT CTarvoClientApp::getSpecialOffer(wxString& out1, wxString& out2, wxString& out3) {
    if (!host_)
        return E_FAIL;
    NewsKestrel offer = host_->GetFacade().GetSpecialOffer();
    out2 = offer.first;
    out3 = offer.second;
    out1 = offer.third;
    return S_OK;
}

HRESULT CTarvoClientApp::getAppOptions(CTarvoAppOptions** options) {
    if (!options)
        return E_INVALIDARG;
    *options = &options_;
    return S_OK;
}

HRESULT CTarvoClientApp::onEvent(uint32_t event, void* sender) {
    switch (event) {
        case tarvo::engine::events::kCommandExecuted:
        case tarvo::engine::events::kActiveModelChanged:
        case tarvo::engine::events::kDocumentListChanged:
        case tarvo::engine::events::kRefreshCommands:
        case tarvo::engine::events::kZoomOrLayoutChanged:
        case tarvo::engine::events::kSelectionChanged:
            return refreshUi();
        case tarvo::engine::events::kClientWindowClosed:
            // The pointer serves only as a key and is not dereferenced, so the window may already
            // be in destruction; one that is not in the set is ignored. As it travels through
            // void*, it must have been passed as an ITarvoClientWindow* for the address to match.
            windows_.erase(static_cast<ITarvoClientWindow*>(sender));
            return S_OK;
        default:
            return S_OK;
    }
}

namespace {

// The session's documents: those opened from files first, then the created ones.
std::vector<ITarvoComPtr<ITarvoModelInfo>> OpenModels(ITarvoSessionExt& session) {
    uint32_t count = 0;
    if (FAILED(session.getModelCount(&count)))
        return {};
    // The lists hold a reference to each model, so closing one neither shifts the positions still
    // to be visited nor leaves a dangling entry.
    std::vector<ITarvoComPtr<ITarvoModelInfo>> created, opened;
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> model;
        if (FAILED(session.getModel(i, model.put())) || !model)
            continue;
        // A model without the extended interface counts as opened from a file, so it is closed
        // too and cannot keep the program from ever closing.
        int32_t kind = 0;
        if (auto ext = model.query<ITarvoModelInfoExt>())
            ext->getKind(&kind);
        (kind == 1 ? created : opened).push_back(model);
    }
    // For models A, B, C, D of kinds 1, 0, 1, 0 the result is B, D, A, C: each group keeps the
    // session's order.
    opened.insert(opened.end(), created.begin(), created.end());
    return opened;
}

}  // namespace

bool CTarvoClientApp::closeAllDocuments() {
    ITarvoComPtr<ITarvoSessionExt> session;
    session.attach(getSessionExt());
    if (!session)
        return true;  // nothing is open without an engine session
    uint32_t count = 0;
    // Separates a failed query, which must not pass for "all closed", from an empty session:
    // OpenModels returns an empty list for both.
    if (FAILED(session->getModelCount(&count)))
        return false;
    const std::vector<ITarvoComPtr<ITarvoModelInfo>> models = OpenModels(*session.get());
    // Every question first: a Cancel must find every document as it was.
    for (const auto& model : models)
        if (!TarvoConfirmClose(model.get()))
            return false;
    for (const auto& model : models)
        TarvoCloseDocumentUnasked(model.get());
    // The session is asked again because the loop above looks at no results: a document that
    // OpenModels skipped, or one that stayed open, makes the answer false.
    count = 0;
    return SUCCEEDED(session->getModelCount(&count)) && count == 0;
}

}  // namespace tarvo::objects
