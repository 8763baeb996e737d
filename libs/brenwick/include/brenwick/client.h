#pragma once
// Interfaces the program implements for the engine (its client application object and the
// managers on the same object), and the engine's base classes the program derives from.

#include "brenwick/export.h"
#include "brenwick/unknown.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class CTarvoPrintOptions;
class ITarvoAuxPaneType;
class ITarvoModelInfo;
class ITarvoOptionsPane;
class ITarvoOptionsPaneCreator;
class ITarvoPaletteDescription;
class ITarvoPanesState;
class ITarvoServerApp;
class ITarvoUiCommand;
class ITarvoViewport;
struct TarvoServerConfigRecord;
class wxPanel;
class wxWindow;

// The program's exported panel loader, which the engine finds in the process by this name to build
// a panel from XRC embedded in its own library: the panel, its parent, the library's file name, the
// resource's name and type, and the object's name. False when nothing was built.
using TarvoLoadPanelHelper = bool (*)(wxPanel* panel, wxWindow* parent, const wchar_t* moduleName,
                                      const wchar_t* resourceName, const wchar_t* resourceType,
                                      const wchar_t* objectName);
inline constexpr const char* kTarvoLoadPanelHelper = "loadPanelHelper";

struct TarvoVendorData {
    uint32_t size;
    uint32_t version;
    uint64_t flags;
};

class ITarvoVendorInfo : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoVendorInfo";
    virtual HRESULT getVendorText1(wxString& text) = 0;
    virtual HRESULT getVendorText2(wxString& text) = 0;
    virtual HRESULT getVendorText3(wxString& text) = 0;
    virtual HRESULT getVendorData(const void** data) = 0;

protected:
    ~ITarvoVendorInfo() = default;
};

// Base of the program's vendor-information object: the application id and what init derives.
class BRENWICK_API CTarvoVendorInfo : public ITarvoVendorInfo {
public:
    explicit CTarvoVendorInfo(const wchar_t* appId);
    // Fills the texts and the data block; false for an empty application id.
    virtual bool init();
    virtual ~CTarvoVendorInfo();

protected:
    wxString appId;
    wxString text1, text2, text3;
    TarvoVendorData data{};
};

// A document window of the program; not counted, lives as long as the window.
class ITarvoClientWindow {
public:
    virtual HRESULT getViewports(std::vector<ITarvoComPtr<ITarvoViewport>>& viewports) = 0;
    virtual HRESULT getModel(ITarvoComPtr<ITarvoModelInfo>& model) = 0;
    virtual HRESULT close() = 0;
    virtual HRESULT applyPanesState(ITarvoPanesState* state) = 0;
    virtual HRESULT activate() = 0;
    virtual wxWindow* getWindow() = 0;

protected:
    ~ITarvoClientWindow() = default;
};

// The program's options host, embedded in the client application; not counted.
class CTarvoAppOptions {
public:
    using PanePair = std::pair<const wchar_t*, ITarvoOptionsPaneCreator*>;
    virtual HRESULT showCustomOptionsDialog(const wchar_t* titleKey, const PanePair* first,
                                            const PanePair* last) = 0;
    virtual HRESULT applyPane(ITarvoOptionsPane* pane) = 0;
    virtual HRESULT commitPane(ITarvoOptionsPane* pane) = 0;
    virtual HRESULT showOptionsDialog(wxWindow* parent) = 0;
    // 0 OK, 1 cancelled.
    virtual int showCreatePdfOptionsDialog(CTarvoPrintOptions* options) = 0;
    virtual HRESULT loadOptions() = 0;

protected:
    ~CTarvoAppOptions() = default;
};

// Slot order fixed: the vendor getters, then the client operations.
class ITarvoClientApp : public ITarvoVendorInfo {
public:
    static constexpr const char* iid = "Tarvo.ITarvoClientApp";
    virtual HRESULT connect(ITarvoServerApp** server) = 0;  // out+1
    virtual HRESULT disconnectFromServer() = 0;
    // Zeroes the 1040-byte record.
    virtual HRESULT clearConfigurationRecord(TarvoServerConfigRecord* record) = 0;
    virtual HRESULT createDocumentWindow(ITarvoModelInfo* model,
                                         ITarvoClientWindow** window) = 0;  // borrowed
    virtual HRESULT closeClientWindow(ITarvoClientWindow* window) = 0;
    virtual HRESULT closeWindowsOfModel(int32_t modelId) = 0;
    virtual HRESULT findClientWindow(ITarvoModelInfo* model, ITarvoClientWindow** window) = 0;  // borrowed
    virtual HRESULT activateClientWindow(ITarvoClientWindow* window) = 0;
    virtual HRESULT refreshUi() = 0;
    virtual HRESULT getLocale(int32_t* language) = 0;
    virtual HRESULT setLocale(int32_t language) = 0;
    virtual HRESULT addRecentFile(const wchar_t* fileName) = 0;
    virtual wxWindow* getMainWindowHandle() = 0;
    virtual int isMetricSystem() = 0;
    virtual int isFirstRun() = 0;
    virtual HRESULT getApplicationName(wxString& name) = 0;
    // Folders end in "/"; empty means none.
    virtual wxString getTempFolder() = 0;
    virtual wxString getSettingsFolder() = 0;
    virtual wxString getDocumentsFolderA() = 0;
    virtual wxString getDocumentsFolderB() = 0;
    virtual HRESULT showAbout() = 0;
    virtual HRESULT showInfo() = 0;
    virtual HRESULT showHelpById(int32_t topic) = 0;
    virtual HRESULT showHelpByKeyword(const wchar_t* key) = 0;
    virtual HRESULT getAppOptions(CTarvoAppOptions** options) = 0;  // not counted
    virtual HRESULT loadPdfOptions() = 0;
    virtual HRESULT savePdfOptions() = 0;
    // S_OK closed, S_FALSE refused.
    virtual HRESULT closeApplication() = 0;
    virtual HRESULT renameDocumentWindow(const wchar_t* oldName, const wchar_t* newName) = 0;
    virtual HRESULT showSwitchWindowMenu(int x, int y, ITarvoUiCommand* const* commands, uint32_t count,
                                         void* userData, intptr_t value) = 0;
    virtual int32_t getNewsCount() = 0;
    virtual HRESULT getNewsItem(int32_t index, wxString& out1, wxString& out2, wxString& out3) = 0;
    virtual HRESULT getSpecialOffer(wxString& out1, wxString& out2, wxString& out3) = 0;
    // True when connected and subscribed.
    virtual bool initialize() = 0;

protected:
    ~ITarvoClientApp() = default;
};

class ITarvoAppCommandEmbedder : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoAppCommandEmbedder";
    // 1 when a command of that name exists already.
    virtual HRESULT registerCommand(ITarvoUiCommand* command) = 0;
    virtual HRESULT unregisterCommand(const wchar_t* name) = 0;
    // A null command name inserts a separator.
    virtual HRESULT insertMenuCommand(const wchar_t* itemName, const wchar_t* commandName,
                                      const wchar_t* menuName, const wchar_t* relativeName, bool before) = 0;
    virtual HRESULT insertMenuItem(const wchar_t* label, const wchar_t* itemName, const wchar_t* menuName,
                                   const wchar_t* relativeName, bool before) = 0;
    virtual HRESULT insertSubMenuItem(const wchar_t* label, const wchar_t* itemName, const wchar_t* menuName,
                                      const wchar_t* relativeName, bool before) = 0;
    virtual HRESULT attachSubMenu(const wchar_t* subMenuName, const wchar_t* menuName,
                                  const wchar_t* itemName) = 0;
    virtual HRESULT createToolBar(const wchar_t* name, const wchar_t* title) = 0;
    virtual HRESULT insertToolBarButton(const wchar_t* toolBarName, const wchar_t* relativeName, bool before,
                                        const wchar_t* commandName) = 0;
    virtual HRESULT insertToolBarSeparator(const wchar_t* toolBarName, const wchar_t* relativeName,
                                           bool before) = 0;

protected:
    ~ITarvoAppCommandEmbedder() = default;
};

class ITarvoPaletteManager : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoPaletteManager";
    // The description is static and not counted.
    virtual HRESULT registerPalette(const wchar_t* name, ITarvoPaletteDescription* description) = 0;
    virtual HRESULT showPalette(const wchar_t* name) = 0;
    virtual HRESULT hidePalette(const wchar_t* name) = 0;
    virtual HRESULT closePalette(const wchar_t* name) = 0;
    // 1 alone in a tool window, 2 tabbed document, 0 otherwise.
    virtual HRESULT getPaletteState(const wchar_t* name, int32_t* state) = 0;
    virtual wxWindow* getActivePaletteHandle() = 0;
    virtual HRESULT activatePaletteByHandle(wxWindow* window) = 0;

protected:
    ~ITarvoPaletteManager() = default;
};

class ITarvoDocumentPanesManager : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoDocumentPanesManager";
    virtual HRESULT registerDocumentPane(const wchar_t* name, ITarvoAuxPaneType* type) = 0;
    virtual HRESULT showDocumentPane(const wchar_t* name) = 0;
    virtual HRESULT hideDocumentPane(const wchar_t* name) = 0;  // E_NOTIMPL

protected:
    ~ITarvoDocumentPanesManager() = default;
};

class ITarvoOptionsPanesManager : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoOptionsPanesManager";
    virtual HRESULT registerOptionsPane(const wchar_t* path, ITarvoOptionsPaneCreator* creator) = 0;
    virtual HRESULT unregisterOptionsPane(const wchar_t* path) = 0;

protected:
    ~ITarvoOptionsPanesManager() = default;
};

class ITarvoDocOptionPanesManager : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoDocOptionPanesManager";
    virtual HRESULT registerPane(const wchar_t* pageSet, const wchar_t* path,
                                 ITarvoOptionsPaneCreator* creator) = 0;
    virtual HRESULT unregisterPane(const wchar_t* pageSet, const wchar_t* path) = 0;
    virtual HRESULT showDocumentProperties(const wchar_t* titleKey, const wchar_t* pagePath) = 0;

protected:
    ~ITarvoDocOptionPanesManager() = default;
};

class ITarvoPropertyBag : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoPropertyBag";
    // Writes into options.ini and fires 61477.
    virtual HRESULT writeProperty(const wchar_t* section, const wchar_t* key, const wchar_t* value) = 0;
    // A missing key reads as empty with S_OK.
    virtual HRESULT readProperty(const wchar_t* section, const wchar_t* key, wxString& value) = 0;

protected:
    ~ITarvoPropertyBag() = default;
};
