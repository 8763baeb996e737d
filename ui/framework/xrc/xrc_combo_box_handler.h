#pragma once

// The program's XRC handler for combo boxes: item texts and the value are translation keys.

#include "ui/framework/controls/translation.h"

#include <wx/arrstr.h>
#include <wx/xrc/xmlres.h>

namespace tarvo::ui::res {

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
