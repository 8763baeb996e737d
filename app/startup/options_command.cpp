// The Options command.
#include "app/startup/options_command.h"

#include "app/client/client_app.h"
#include "app/startup/application.h"

#include "brenwick/session.h"

OptionsCommand::OptionsCommand(Application& app)
    : InternalCommand("Options.command", "Options.command.hint", "Options.menuItem",
                      tarvo::ui::commands::kToolsCategory),
      app_(app) {}

// Every failure of the session, the client or the options ends the run quietly.
void OptionsCommand::Execute() {
    tarvo::objects::CTarvoClientApp* client = tarvo::objects::GetClientAppObject();
    ITarvoComPtr<ITarvoSessionExt> session;
    if (client)
        session.attach(client->getSessionExt());
    if (!session)
        return;
    CTarvoAppOptions* options = nullptr;
    if (FAILED(client->getAppOptions(&options)) || !options)
        return;
    app_.SetRestartNeeded(false);
    options->loadOptions();
    options->showOptionsDialog(app_.GetTopWindow());
    if (app_.IsRestartNeeded())
        app_.Restart();
}
