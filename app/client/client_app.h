#pragma once
// The client application object: the program's side of the document engine. One object carries
// every callback interface on one reference count; it loads the engine library, connects to its
// server application, subscribes to its events and disconnects at shut-down.

#include "brenwick/client.h"
#include "brenwick/server.h"
#include "brenwick/session.h"
#include "options/model/print_options.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <set>

class ILocaleManager;

namespace tarvo::objects {
class ClientAppHost;
}

namespace tarvo::objects {

// The options host embedded in the client application (the option dialogs fill it in).
class CTarvoAppOptionsHost : public CTarvoAppOptions {
public:
    HRESULT showCustomOptionsDialog(const wchar_t* titleKey, const PanePair* first,
                                    const PanePair* last) override;
    HRESULT applyPane(ITarvoOptionsPane* pane) override;
    HRESULT commitPane(ITarvoOptionsPane* pane) override;
    HRESULT showOptionsDialog(wxWindow* parent) override;
    int showCreatePdfOptionsDialog(CTarvoPrintOptions* options) override;
    HRESULT loadOptions() override;
};

// Implements ITarvoDocOptionPanesManager and carries the object's virtual destructor.
class CTarvoClientDocOptionPanesManager : public ITarvoDocOptionPanesManager {
public:
    virtual ~CTarvoClientDocOptionPanesManager() = default;
};

class CTarvoClientApp final : public ITarvoClientApp,
                              public ITarvoAppCommandEmbedder,
                              public ITarvoPaletteManager,
                              public ITarvoDocumentPanesManager,
                              public ITarvoEventListener,
                              public ITarvoOptionsPanesManager,
                              public CTarvoClientDocOptionPanesManager,
                              public ITarvoPropertyBag {
public:
    static constexpr const char* iid = "Tarvo.CTarvoClientApp";

    // The host is the application object that makes the client (not owned); null without one.
    explicit CTarvoClientApp(ClientAppHost* host = nullptr);
    ~CTarvoClientApp() override;
    // The host is going away: the client goes on without one.
    void ForgetHost(ClientAppHost* host);

    // ITarvoUnknown, shared by every interface of the object.
    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override;
    uint32_t release() override;

    // ITarvoVendorInfo
    HRESULT getVendorText1(wxString& text) override;
    HRESULT getVendorText2(wxString& text) override;
    HRESULT getVendorText3(wxString& text) override;
    HRESULT getVendorData(const void** data) override;

    // ITarvoClientApp
    HRESULT connect(ITarvoServerApp** server) override;
    HRESULT disconnectFromServer() override;
    HRESULT clearConfigurationRecord(TarvoServerConfigRecord* record) override;
    HRESULT createDocumentWindow(ITarvoModelInfo* model, ITarvoClientWindow** window) override;
    HRESULT closeClientWindow(ITarvoClientWindow* window) override;
    HRESULT closeWindowsOfModel(int32_t modelId) override;
    HRESULT findClientWindow(ITarvoModelInfo* model, ITarvoClientWindow** window) override;
    HRESULT activateClientWindow(ITarvoClientWindow* window) override;
    HRESULT refreshUi() override;
    HRESULT getLocale(int32_t* language) override;
    HRESULT setLocale(int32_t language) override;
    HRESULT addRecentFile(const wchar_t* fileName) override;
    wxWindow* getMainWindowHandle() override;
    int isMetricSystem() override;
    int isFirstRun() override;
    HRESULT getApplicationName(wxString& name) override;
    wxString getTempFolder() override;
    wxString getSettingsFolder() override;
    wxString getDocumentsFolderA() override;
    wxString getDocumentsFolderB() override;
    HRESULT showAbout() override;
    HRESULT showInfo() override;
    HRESULT showHelpById(int32_t topic) override;
    HRESULT showHelpByKeyword(const wchar_t* key) override;
    HRESULT getAppOptions(CTarvoAppOptions** options) override;
    HRESULT loadPdfOptions() override;
    HRESULT savePdfOptions() override;
    HRESULT closeApplication() override;
    HRESULT renameDocumentWindow(const wchar_t* oldName, const wchar_t* newName) override;
    HRESULT showSwitchWindowMenu(int x, int y, ITarvoUiCommand* const* commands, uint32_t count,
                                 void* userData, intptr_t value) override;
    int32_t getNewsCount() override;
    HRESULT getNewsItem(int32_t index, wxString& out1, wxString& out2, wxString& out3) override;
    HRESULT getSpecialOffer(wxString& out1, wxString& out2, wxString& out3) override;
    bool initialize() override;

    // ITarvoAppCommandEmbedder: the main frame's menus and toolbars carry these out.
    HRESULT registerCommand(ITarvoUiCommand* command) override;
    HRESULT unregisterCommand(const wchar_t* name) override;
    HRESULT insertMenuCommand(const wchar_t* itemName, const wchar_t* commandName, const wchar_t* menuName,
                              const wchar_t* relativeName, bool before) override;
    HRESULT insertMenuItem(const wchar_t* label, const wchar_t* itemName, const wchar_t* menuName,
                           const wchar_t* relativeName, bool before) override;
    HRESULT insertSubMenuItem(const wchar_t* label, const wchar_t* itemName, const wchar_t* menuName,
                              const wchar_t* relativeName, bool before) override;
    HRESULT attachSubMenu(const wchar_t* subMenuName, const wchar_t* menuName,
                          const wchar_t* itemName) override;
    HRESULT createToolBar(const wchar_t* name, const wchar_t* title) override;
    HRESULT insertToolBarButton(const wchar_t* toolBarName, const wchar_t* relativeName, bool before,
                                const wchar_t* commandName) override;
    HRESULT insertToolBarSeparator(const wchar_t* toolBarName, const wchar_t* relativeName,
                                   bool before) override;

    // ITarvoPaletteManager
    HRESULT registerPalette(const wchar_t* name, ITarvoPaletteDescription* description) override;
    HRESULT showPalette(const wchar_t* name) override;
    HRESULT hidePalette(const wchar_t* name) override;
    HRESULT closePalette(const wchar_t* name) override;
    HRESULT getPaletteState(const wchar_t* name, int32_t* state) override;
    wxWindow* getActivePaletteHandle() override;
    HRESULT activatePaletteByHandle(wxWindow* window) override;

    // ITarvoDocumentPanesManager
    HRESULT registerDocumentPane(const wchar_t* name, ITarvoAuxPaneType* type) override;
    HRESULT showDocumentPane(const wchar_t* name) override;
    HRESULT hideDocumentPane(const wchar_t* name) override;

    // ITarvoEventListener
    HRESULT onEvent(uint32_t event, void* sender) override;

    // ITarvoOptionsPanesManager
    HRESULT registerOptionsPane(const wchar_t* path, ITarvoOptionsPaneCreator* creator) override;
    HRESULT unregisterOptionsPane(const wchar_t* path) override;

    // ITarvoDocOptionPanesManager
    HRESULT registerPane(const wchar_t* pageSet, const wchar_t* path,
                         ITarvoOptionsPaneCreator* creator) override;
    HRESULT unregisterPane(const wchar_t* pageSet, const wchar_t* path) override;
    HRESULT showDocumentProperties(const wchar_t* titleKey, const wchar_t* pagePath) override;

    // ITarvoPropertyBag
    HRESULT writeProperty(const wchar_t* section, const wchar_t* key, const wchar_t* value) override;
    HRESULT readProperty(const wchar_t* section, const wchar_t* key, wxString& value) override;

    // Program-side operations.
    // The held session with one reference added; null before initialize and after disconnect.
    ITarvoSessionExt* getSessionExt();
    // True when every document closed.
    bool closeAllDocuments();
    // Closes only this window when another window shows its document, else the document.
    bool closeDocumentWindow(ITarvoClientWindow* window);
    bool closeDocument(ITarvoModelInfo* model);
    // The PDF-creation options of the run, made and loaded on first use; null when they cannot be.
    CTarvoPDFCreatorOptions* GetPdfCreatorOptions();

    // Opens (or finds) the document window of a model; the PDF view installs it. Without one,
    // createDocumentWindow fails.
    using DocumentWindowOpener = std::function<ITarvoClientWindow*(ITarvoModelInfo*)>;
    static void SetDocumentWindowOpener(DocumentWindowOpener opener);
    // 1 for metric units: HKCU "Control Panel\International" "iMeasure" equal to "0", or without
    // that value, the measurement system of the user's locale. Not cached.
    static int ReadMeasurementSystem();
    // Makes storage_paths::TemporaryFolder(base) a private folder of this user (0700, no symbolic links)
    // and empties it; the path with a final "/", or empty when it cannot be made safely.
    static wxString PrepareTempFolder(const wxString& base);

    // Folder the engine library is loaded from (the program's folder unless a test says otherwise).
    static void Tests_SetEngineFolder(const wxString& folder);
    bool Tests_IsLibraryLoaded() const { return library_ != nullptr; }
    bool Tests_HasWindow(ITarvoClientWindow* window) const { return windows_.count(window) != 0; }
    uint32_t Tests_RefCount() const { return static_cast<uint32_t>(refs_); }

private:
    ITarvoClientApp* Main() { return this; }
    void applyStoredLanguage();

    ClientAppHost* host_ = nullptr;
    int32_t refs_ = 0;
    ITarvoServerApp* server_ = nullptr;
    ITarvoVendorInfo* vendorInfo_ = nullptr;
    ITarvoSessionExt* session_ = nullptr;
    void* library_ = nullptr;
    int32_t language_ = 0;
    wxString tempFolder_, settingsFolder_, documentsFolderA_, documentsFolderB_;
    CTarvoAppOptionsHost options_;
    std::set<ITarvoClientWindow*> windows_;
    wxString applicationName_;
    std::unique_ptr<CTarvoPDFCreatorOptions> pdfOptions_;
};

// Creates the object, connected and subscribed, into out (one reference); E_FAIL and null when
// the engine cannot be loaded or does not answer. The host, when given, outlives the client or
// is forgotten first (ForgetHost).
HRESULT CreateTarvoClientApp(ITarvoClientApp** out, ClientAppHost* host = nullptr);

// The file name of a path: what follows the last "/", else the last "\\", else the whole path.
wxString GetFileNamePart(const wxString& path);

// Creates the vendor-information object (out+1); E_FAIL and null when it cannot be set up.
HRESULT CreateClientVendorInfo(ITarvoVendorInfo** out);

// Process-wide pointers. The client pointer and the property bag are set by the object's
// constructor; the client pointer is cleared by its destructor.
CTarvoClientApp* GetClientAppObject();
ITarvoPropertyBag* GetPropertyBag();

// The engine session that start-up stores for executing commands. It holds no reference; the
// client application clears it when it disconnects.
ITarvoSessionExt* GetProcessSession();
void SetProcessSession(ITarvoSessionExt* session);

}  // namespace tarvo::objects
