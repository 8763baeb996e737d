// The panes of the General and Warnings pages; until they are part of the program their
// creators make none and the dialogs leave the pages out.
#include "options/dialogs/panel_creators.h"

namespace tarvo::ui::dialogs::panelCreators {

ITarvoOptionsPane* MakeGeneralPane(wxWindow*) {
    return nullptr;
}

ITarvoOptionsPane* MakeWarningsPane(wxWindow*) {
    return nullptr;
}

}  // namespace tarvo::ui::dialogs::panelCreators
