/*
 * Turns a control's text key into display text through one replaceable function shared by all
 * callers; a null key gives an empty string.
 */
#include "ui/framework/control_text.h"

namespace tarvo::ui::widgets {

namespace {
ControlTextTranslator g_translator = nullptr;
}

wxString TranslateControlText(const wchar_t* key) {
    if (!key)
        return {};
    return g_translator ? g_translator(key) : wxString(key);
}

void SetControlTextTranslator(ControlTextTranslator translator) {
    g_translator = translator;
}

}  // namespace tarvo::ui::widgets
