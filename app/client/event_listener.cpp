// What the client application does when the engine tells it that commands may have changed.
#include "app/client/client_app.h"

#include "ui/framework/model/delegate.h"

namespace tarvo::objects {

// The toolbars and menus listen to the delegate and ask their commands again.
HRESULT CTarvoClientApp::refreshUi() {
    tarvo::ui::events::CommandExecutedDelegate.Invoke();
    return S_OK;
}

}  // namespace tarvo::objects
