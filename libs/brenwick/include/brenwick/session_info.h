#pragma once
// Static entry points of the engine that the program calls directly (the library is linked).

#include "brenwick/export.h"
#include "brenwick/unknown.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class ITarvoCommand;
class ITarvoEventManager;
class ITarvoModelInfo;
class ITarvoServerApp;
class ITarvoSessionExt;
class wxWindow;

class BRENWICK_API CSessionInfo {
public:
    // Null outside connectClient ... releaseSession.
    static ITarvoComPtr<ITarvoSessionExt> getSession();
    static ITarvoComPtr<ITarvoServerApp> getServerApp();
    static ITarvoComPtr<ITarvoEventManager> getEventManager();
    // Case ignored; null when unknown or without a session.
    static ITarvoComPtr<ITarvoCommand> findCommand(const wchar_t* name);
    // The client's main window; null without a session.
    static wxWindow* getClientMainWnd();
    static wxString translate(const wchar_t* key, const std::vector<wxString>* args = nullptr);
};

// Opening and closing documents with the engine's prompts.
class BRENWICK_API CSessionUIHelper {
public:
    // True when the document closed (a modified one may ask first).
    static bool closeDocument(ITarvoModelInfo* model);
    // type "pdf" or ""; model out+1.
    static HRESULT loadDocument(const wchar_t* path, ITarvoModelInfo** model, const char* type, int firstPage,
                                int reserved, bool showWindow);
    // The document's model or null; its window is shown. The caller owns the reference.
    static ITarvoModelInfo* loadDocument(const wchar_t* path, const char* type, int firstPage, int reserved) {
        ITarvoModelInfo* model = nullptr;
        if (FAILED(loadDocument(path, &model, type, firstPage, reserved, true)))
            return nullptr;
        return model;
    }
};

// The text of a translation key through the program's locale manager; the key itself before a
// manager was handed over.
BRENWICK_API wxString TarvoGetTranslation(const wchar_t* key);

// Sink of the engine's trace lines (levels 1-6); null silences them.
using TarvoTraceSink = void (*)(int level, const wxString& text);
extern "C" BRENWICK_API void TarvoSetTraceSink(TarvoTraceSink sink);

// Whether the program has been asked to close. A conversion asks it between two pages and two
// files and stops there, writing nothing half done, so that no close waits for more than the page
// in hand: it answers E_ABORT, and its last trace line (level 2) names the files it did not
// convert. Asked on the main thread; null (the default) never stops anything.
using TarvoCloseCheck = bool (*)();
extern "C" BRENWICK_API void TarvoSetCloseCheck(TarvoCloseCheck check);

// Starts loading the engine's PDF reading module and reading a PDF file the program is about to
// open (a file named on its command line) on a worker while the program builds its windows; the
// first open of that file takes what was read.
BRENWICK_API void TarvoReadAheadPdf(const wxString& path);

// Replaces the engine's dialogs and message boxes in tests: called with the kind ("message",
// "question", "open", "save", ...), the text, and an answer place; the answer is what the user
// would have chosen (a wxID_* or a path). Null restores the real dialogs.
using TarvoUiHook = std::function<int(const char* kind, const wxString& text, wxString& answer)>;
BRENWICK_API void Tests_BrenwickSetUiHook(TarvoUiHook hook);

// Tests: opens a document without a file in the live session (model out+1); a modified one asks
// before it closes. E_FAIL without a session.
BRENWICK_API HRESULT Tests_BrenwickAddModel(const wxString& path, bool modified, ITarvoModelInfo** model);
// The same with a kind (0 opened, 1 created); a kind below 0 makes a model without the extended
// interface.
BRENWICK_API HRESULT Tests_BrenwickAddModelOfKind(const wxString& path, bool modified, int32_t kind,
                                                  ITarvoModelInfo** model);

// Tests and benchmarks: how many pages the engine's views have rendered in this run (pages drawn
// again from the views' caches do not count).
BRENWICK_API size_t Tests_BrenwickRenderCount();
