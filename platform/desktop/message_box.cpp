// The one way to a message box (message_box.h).
#include "platform/desktop/message_box.h"

#include "platform/storage/folders.h"
#include "platform/storage/storage_paths.h"

#include <wx/defs.h>
#include <wx/log.h>

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

struct State {
    std::mutex mutex;
    MessageBoxShower shower = nullptr;
    MessageBoxHook hook;
};

State& TheState() {
    static State state;
    return state;
}

// Nobody may be there to press a button: the text is kept where a user or a log reader finds it,
// and the answer is the one that changes nothing.
int Unshown(const wxString& text, long style) {
    if (wxLog::IsEnabled() && wxLog::GetActiveTarget())
        wxLogWarning("%s", text);
    std::fprintf(stderr, "%s: %s\n", folders::ModulePath().stem().c_str(), text.utf8_string().c_str());
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxNO : wxYES;
    return wxOK;
}

}  // namespace

wxString MessageBoxCaption(const wxString& given) {
    return given.empty() ? wxString(storage_paths::kProduct) : given;
}

int ShowMessageBox(const wxString& text, const wxString& given, long style, wxWindow* parent,
                   const MessageBoxLabels& labels) {
    const wxString caption = MessageBoxCaption(given);
    MessageBoxShower shower;
    MessageBoxHook hook;
    {
        std::lock_guard lock(TheState().mutex);
        shower = TheState().shower;
        hook = TheState().hook;
    }
    if (hook)
        return hook(text, caption, style);
    const int answer = shower ? shower(text, caption, style, parent, labels) : 0;
    return answer != 0 ? answer : Unshown(text, style);
}

void SetMessageBoxShower(MessageBoxShower shower) {
    std::lock_guard lock(TheState().mutex);
    TheState().shower = shower;
}

void Tests_SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(TheState().mutex);
    TheState().hook = std::move(hook);
}

}  // namespace platform
