/*
 * Holds three function pointers set from outside and calls through them on demand. While a pointer
 * is null, a trace line is dropped, the session is null and focusing a field answers false;
 * setting a pointer back to null disconnects it again.
 */
#include "ui/commands/core/command_services.h"

namespace tarvo::ui::commands {

namespace {
TraceFunction g_trace = nullptr;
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
