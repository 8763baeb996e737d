// What the Options command runs.
#include "app/startup/options_command.h"

#include "app/client/client_app.h"
#include "app/startup/application.h"

#include "brenwick/session.h"

// Every failure of the session, the client or the options ends the run quietly.
void ShowOptionsDialog(Application& app) {
    tarvo::objects::CTarvoClientApp* client = tarvo::objects::GetClientAppObject();
    ITarvoComPtr<ITarvoSessionExt> session;
    if (client)
        session.attach(client->getSessionExt());
    if (!session)
        return;
    CTarvoAppOptions* options = nullptr;
    if (FAILED(client->getAppOptions(&options)) || !options)
        return;
    app.SetRestartNeeded(false);
    options->loadOptions();
    options->showOptionsDialog(app.GetTopWindow());
    if (app.IsRestartNeeded())
        app.Restart();
}
