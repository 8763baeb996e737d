#pragma once

// Translation of the controls' own texts. The document engine's translation function is set
// here once it is loaded; until then a key stands for itself.

#include <wx/string.h>

namespace tarvo::ui::widgets {

using ControlTextTranslator = wxString (*)(const wchar_t* key);

// The text of a translation key.
wxString TranslateControlText(const wchar_t* key);
// Installs the translation function (null: keys stand for themselves).
void SetControlTextTranslator(ControlTextTranslator translator);

}  // namespace tarvo::ui::widgets
