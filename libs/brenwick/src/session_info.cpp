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
void ShowEngineMessage(const wxString& text, wxString& answer) {
    if (const TarvoUiHook& hook = UiHook()) {
        hook("message", text, answer);
        return;
    }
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
