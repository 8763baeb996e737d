/*
 * Finds a message in the current language, with the caller's English text as fallback, and prints
 * messages to standard error.
 */
#include "app/locale/user_message.h"

#include "app/locale/locale_manager.h"
#include "app/locale/locale_text.h"
#include "app/tracer/event_tracer.h"

#include <cstdio>

wxString UserMessage(const wchar_t* key, const wxString& english, const std::vector<wxString>& args) {
    if (ILocaleManager* manager = GetLocaleManager()) {
        wxString out;
        // An empty translation counts as missing.
        if (manager->translateWithArgs(out, manager->getCurrentLanguage(), key, &args) && !out.empty())
            return out;
    }
    // No result means the English text has no brace and is used as it stands.
    const auto filled = tarvo::locale::SubstituteParameters(english, args);
    return filled ? *filled : english;
}

void WriteUserMessage(const wxString& text) {
    std::fprintf(stderr, "%s: %s\n", EventTracer::ProgramName().c_str(), text.utf8_string().c_str());
    std::fflush(stderr);
}
