/*
 * Holds one process-wide function pointer and calls it with the key's wide characters; setting it
 * to null brings back the untranslated keys.
 */
#include "ui/framework/controls/translation.h"

namespace tarvo::ui::res {

namespace {
TranslateFunction g_translate = nullptr;
}  // namespace

void SetTranslationFunction(TranslateFunction translate) {
    g_translate = translate;
}

wxString Translate(const wxString& key) {
    return g_translate ? g_translate(key.wc_str()) : key;
}

}  // namespace tarvo::ui::res
