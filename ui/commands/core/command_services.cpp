#include "ui/commands/core/command_services.h"

#include "platform/storage_paths.h"

#include <wx/msgdlg.h>

namespace tarvo::ui::commands {

namespace {
TraceFunction g_trace = nullptr;
MessageBoxFunction g_messageBox = nullptr;
SessionProvider g_session = nullptr;
CommandFieldFocuser g_fieldFocuser = nullptr;
}  // namespace

void SetTraceFunction(TraceFunction function) {
    g_trace = function;
}

void TraceLine(int level, const wxString& text) {
    if (g_trace)
        g_trace(level, text);
}

void SetMessageBoxFunction(MessageBoxFunction function) {
    g_messageBox = function;
}

int ShowCommandMessageBox(const wxString& text, const wxString& given, long style) {
    // Every box carries the product's name.
    const wxString caption = given.empty() ? wxString(platform::storage_paths::kProduct) : given;
    if (g_messageBox)
        return g_messageBox(text, caption, style);
    return wxMessageBox(text, caption, style, nullptr);
}

void SetSessionProvider(SessionProvider provider) {
    g_session = provider;
}

ITarvoSessionExt* GetCommandSession() {
    return g_session ? g_session() : nullptr;
}

void SetCommandFieldFocuser(CommandFieldFocuser focuser) {
    g_fieldFocuser = focuser;
}

bool FocusCommandField(const wxString& commandName) {
    return g_fieldFocuser && g_fieldFocuser(commandName);
}

}  // namespace tarvo::ui::commands
