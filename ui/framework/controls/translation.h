#pragma once

// The framework's one way to translate a key: the document engine's translation function
// (TarvoGetTranslation), which the program sets at start-up. Until then a key stands for itself,
// so framework code and its tests need no engine.

#include <wx/string.h>

namespace tarvo::ui::res {

using TranslateFunction = wxString (*)(const wchar_t* key);
void SetTranslationFunction(TranslateFunction translate);
wxString Translate(const wxString& key);

}  // namespace tarvo::ui::res
