#pragma once

// The program's XRC handler for combo boxes: item texts and the value are translation keys.

#include <wx/arrstr.h>
#include <wx/xrc/xmlres.h>

namespace tarvo::ui::res {

// The translation function of the document engine (TarvoGetTranslation). Until one is set,
// a key stands for itself.
using TranslateFunction = wxString (*)(const wchar_t* key);
void SetTranslationFunction(TranslateFunction translate);
wxString Translate(const wxString& key);

class ComboBoxHandler : public wxXmlResourceHandler {
public:
    ComboBoxHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxArrayString items_;
    bool insideBox_ = false;
    wxDECLARE_DYNAMIC_CLASS(ComboBoxHandler);
};

}  // namespace tarvo::ui::res
