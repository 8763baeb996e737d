// Static entry points: session information, translation, trace sink, document helpers.
#include "brenwick_internal.h"
#include "commands/command_table.h"
#include "creation_options.h"
#include "document_model.h"
#include "engine_text.h"
#include "pdf/pdf_module.h"
#include "pdf/pdf_source.h"
#include "panes/option_pages.h"
#include "platform/desktop/message_box.h"
#include "ui_hook.h"

#include <wx/defs.h>
#include <wx/filefn.h>
#include <wx/thread.h>

#include "brenwick/locale_manager.h"
#include "brenwick/model.h"
#include "brenwick/session_info.h"

namespace brenwick {
namespace {
TarvoTraceSink g_sink = nullptr;
TarvoCloseCheck g_closeCheck = nullptr;
TarvoUiHook g_uiHook;
}  // namespace

void Trace(int level, const wxString& text) {
    // Off the main thread the marks stay: only the main thread may look texts up.
    if (g_sink)
        g_sink(level, wxIsMainThread() ? InWords(text) : text);
}

bool CloseAsked() {
    return g_closeCheck && g_closeCheck();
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

extern "C" void TarvoSetCloseCheck(TarvoCloseCheck check) {
    brenwick::g_closeCheck = check;
}

void TarvoReadAheadPdf(const wxString& path) {
    brenwick::ReadAheadOnWorker(path);
}

namespace brenwick {
namespace {

// Words of the marked text that starts at `at` (just after its start mark); `at` ends after its
// end mark. An argument may hold marks of its own.
wxString MarkedInWords(const wxString& text, size_t& at) {
    wxString key;
    std::vector<wxString> args;
    wxString* part = &key;
    while (at < text.size()) {
        const wxChar c = text[at++];
        if (c == kTextEnd)
            break;
        if (c == kTextArgument) {
            args.emplace_back();
            part = &args.back();
        } else if (c == kTextStart) {
            *part += MarkedInWords(text, at);
        } else {
            *part += c;
        }
    }
    ILocaleManager* lm = LocaleManager();
    wxString words;
    if (!lm || !lm->translateWithArgs(words, lm->getCurrentLanguage(), key.wc_str(), &args))
        words = args.empty() ? key : key + ": " + wxJoin(wxArrayString(args.size(), args.data()), ',', '\0');
    return words;
}

}  // namespace

wxString InWords(const wxString& text) {
    if (text.find(kTextStart) == wxString::npos)
        return text;
    wxString words;
    for (size_t at = 0; at < text.size();) {
        const wxChar c = text[at++];
        if (c == kTextStart)
            words += MarkedInWords(text, at);
        else
            words += c;
    }
    return words;
}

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
    Trace(2, wxString::Format("no window to ask in, %s not shown (%s): %s", kind, answer, InWords(text)));
    return false;
}

namespace {

enum class Answer { Yes, No, Unasked };

// Asks the question through the hook when a test set one, else over the main window; Unasked when
// nobody can be asked, which the trace names with `unasked`.
Answer AskUser(const wxString& question, const char* unasked) {
    const wxString text = InWords(question);
    wxString answer;
    if (const TarvoUiHook& hook = UiHook())
        return hook("question", text, answer) == wxID_YES ? Answer::Yes : Answer::No;
    if (!MayAskUser("question", text, unasked))
        return Answer::Unasked;
    return platform::ShowMessageBox(ShortenedForDisplay(text), wxString(), wxYES_NO | wxICON_QUESTION,
                                    CSessionInfo::getClientMainWnd()) == wxYES
               ? Answer::Yes
               : Answer::No;
}

}  // namespace

bool UserAgrees(const wxString& question, const char* unasked) {
    return AskUser(question, unasked) == Answer::Yes;
}

int AskUserOfThree(const wxString& question, const wxString& yes, const wxString& no, const wxString& cancel,
                   const char* unasked) {
    const wxString text = InWords(question);
    wxString answer;
    // Any other answer (a box closed by its window's frame) takes nothing further.
    if (const TarvoUiHook& hook = UiHook()) {
        const int chosen = hook("question", text, answer);
        return chosen == wxID_YES || chosen == wxID_NO ? chosen : wxID_CANCEL;
    }
    if (!MayAskUser("question", text, unasked))
        return 0;
    const int shown = platform::ShowMessageBox(
        ShortenedForDisplay(text), wxString(), wxYES_NO | wxCANCEL | wxICON_QUESTION,
        CSessionInfo::getClientMainWnd(), {InWords(yes), InWords(no), InWords(cancel)});
    return shown == wxYES ? wxID_YES : shown == wxNO ? wxID_NO : wxID_CANCEL;
}

ExistingFile DecideExistingFile(const wxString& path, bool prompt, wxString& refusal, bool* append,
                                const wxString& aside) {
    const auto withAside = [&](const wxString& question) {
        return aside.empty() ? question : question + "\n\n" + aside;
    };
    if (append)
        *append = false;
    if (!wxFileExists(path) || ReadCreationOptions().replaceExisting ||
        !IsWarningEnabled(L"Warning.OverwriteFile"))
        return ExistingFile::Write;
    if (prompt && append) {
        switch (AskUserOfThree(withAside(EngineText("Engine.Save.AppendOrReplace", {path})),
                               EngineText("Engine.Save.Append"), EngineText("Engine.Save.Replace"),
                               EngineText("Engine.Save.Cancel"), "cancel: the file stays")) {
            case wxID_YES:
                *append = true;
                return ExistingFile::Write;
            case wxID_NO:
                return ExistingFile::Write;
            case wxID_CANCEL:
                return ExistingFile::Kept;
        }
    } else if (prompt) {
        switch (AskUser(withAside(EngineText("Engine.Save.ReplaceFile", {path})), "no: the file stays")) {
            case Answer::Yes:
                return ExistingFile::Write;
            case Answer::No:
                return ExistingFile::Kept;
            case Answer::Unasked:
                break;
        }
    }
    // The caller traces it once, with what it adds (a conversion names its input). A command told
    // not to ask says so: its box is shown where somebody is there to read it.
    refusal = EngineText(prompt ? "Engine.Save.NotReplaced" : "Engine.Save.NotReplacedNoQuestion", {path});
    return ExistingFile::Refused;
}

namespace {
void ShowEngineBox(const char* kind, long icon, const wxString& whole, wxString& answer) {
    const wxString text = ShortenedForDisplay(InWords(whole));
    if (const TarvoUiHook& hook = UiHook()) {
        hook(kind, text, answer);
        return;
    }
    if (!MayAskUser(kind, text, "acknowledged"))
        return;
    platform::ShowMessageBox(text, wxString(), wxOK | icon, CSessionInfo::getClientMainWnd());
}
}  // namespace

void ShowEngineMessage(const wxString& whole, wxString& answer) {
    ShowEngineBox("message", wxICON_ERROR, whole, answer);
}

void ShowEngineNote(const wxString& whole) {
    wxString answer;
    ShowEngineBox("note", wxICON_INFORMATION, whole, answer);
}
}  // namespace brenwick

void Tests_BrenwickSetUiHook(TarvoUiHook hook) {
    brenwick::g_uiHook = std::move(hook);
}
