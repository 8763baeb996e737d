#pragma once
// "Options.command": shows the application Options dialog and, when a page changed the
// language, offers the restart.

#include "ui/commands/core/internal_command.h"

class Application;

class OptionsCommand : public tarvo::ui::commands::InternalCommand {
public:
    explicit OptionsCommand(Application& app);
    void Execute() override;

private:
    Application& app_;
};
