// Static entry points: session information, translation, trace sink, document helpers.
#include "brenwick_internal.h"
#include "commands/command_table.h"
#include "document_model.h"
#include "pdf/pdf_source.h"
#include "ui_hook.h"

#include <wx/msgdlg.h>

#include "brenwick/locale_manager.h"
#include "brenwick/model.h"
#include "brenwick/session_info.h"

namespace brenwick {
namespace {
TarvoTraceSink g_sink = nullptr;
TarvoUiHook g_uiHook;
}  // namespace

void Trace(int level, const wxString& text) {
    if (g_sink)
        g_sink(level, text);
}

const TarvoUiHook& UiHook() {
    return g_uiHook;
}

}  // namespace brenwick

using brenwick::CurrentSession;

ITarvoComPtr<ITarvoSessionExt> CSessionInfo::getSession() {
    return ITarvoComPtr<ITarvoSessionExt>(CurrentSession());
}

ITarvoComPtr<ITarvoServerApp> CSessionInfo::getServerApp() {
    return ITarvoComPtr<ITarvoServerApp>(GetTarvoServerApp());
}

ITarvoComPtr<ITarvoEventManager> CSessionInfo::getEventManager() {
    return ITarvoComPtr<ITarvoEventManager>(&brenwick::Events());
}

ITarvoComPtr<ITarvoCommand> CSessionInfo::findCommand(const wchar_t* name) {
    ITarvoComPtr<ITarvoCommand> command;
    if (brenwick::Session* s = CurrentSession())
        s->findCommand(name, command.put());
    return command;
}

wxWindow* CSessionInfo::getClientMainWnd() {
    brenwick::Session* s = CurrentSession();
    return s && s->Client() ? s->Client()->getMainWindowHandle() : nullptr;
}

wxString CSessionInfo::translate(const wchar_t* key, const std::vector<wxString>* args) {
    if (!key)
        return wxString();
    ILocaleManager* lm = brenwick::LocaleManager();
    if (!lm)
        return key;
    wxString out;
    lm->translateWithArgs(out, lm->getCurrentLanguage(), key, args);
    return out;
}

HRESULT CSessionUIHelper::loadDocument(const wchar_t* path, ITarvoModelInfo** model, const char*, int, int,
                                       bool showWindow) {
    if (!model)
        return E_POINTER;
    *model = nullptr;
    if (!path || !*path)
        return E_INVALIDARG;
    return brenwick::LoadDocument(path, false, showWindow, false, model);
}

wxString TarvoGetTranslation(const wchar_t* key) {
    if (!key)
        return wxString();
    ILocaleManager* lm = brenwick::LocaleManager();
    return lm ? lm->translate(key, 1) : wxString(key);
}

extern "C" void TarvoSetTraceSink(TarvoTraceSink sink) {
    brenwick::g_sink = sink;
}

void TarvoReadAheadPdf(const wxString& path) {
    brenwick::PdfSource::ReadAhead(path);
}

namespace brenwick {
namespace {
// A line made from outside input (a file name from a command line, say) can be very long, and a
// message box takes seconds to lay it out; such lines show shortened in the middle.
constexpr size_t kLongestShownLine = 320;
}  // namespace

wxString ShortenedForDisplay(const wxString& text) {
    wxString shown;
    bool shortened = false;
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            shown += '\n';
        const wxString& line = lines[i];
        if (line.length() <= kLongestShownLine) {
            shown += line;
            continue;
        }
        shortened = true;
        const size_t half = kLongestShownLine / 2 - 1;
        shown += line.Left(half) + wxString::FromUTF8("\xE2\x80\xA6") + line.Right(half);
    }
    // The whole text stays in the trace.
    if (shortened)
        Trace(2, "shown shortened: " + text);
    return shown;
}

bool MayAskUser(const char* kind, const wxString& text, const char* answer) {
    if (CSessionInfo::getClientMainWnd())
        return true;
    Trace(2, wxString::Format("no window to ask in, %s not shown (%s): %s", kind, answer, text));
    return false;
}

void ShowEngineMessage(const wxString& whole, wxString& answer) {
    const wxString text = ShortenedForDisplay(whole);
    if (const TarvoUiHook& hook = UiHook()) {
        hook("message", text, answer);
        return;
    }
    if (!MayAskUser("message", text, "acknowledged"))
        return;
    wxString caption = "Brenwick";
    Session* session = CurrentSession();
    if (session && session->Client())
        session->Client()->getApplicationName(caption);
    wxMessageBox(text, caption, wxOK | wxICON_ERROR, CSessionInfo::getClientMainWnd());
}
}  // namespace brenwick

void Tests_BrenwickSetUiHook(TarvoUiHook hook) {
    brenwick::g_uiHook = std::move(hook);
}
