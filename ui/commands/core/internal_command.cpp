/*
 * Implements the behaviour that the program's own commands share. Only keys and an icon name are
 * stored; texts are translated and icons made at each request. The constructor from a row feeds
 * the one from strings, and AfterExecute reaches the engine's event manager through the command
 * session.
 */
#include "ui/commands/core/internal_command.h"

#include "ui/commands/core/command_services.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/framework/controls/translation.h"

#include "brenwick/command_row.h"
#include "brenwick/session.h"

namespace tarvo::ui::commands {

InternalCommand::InternalCommand(const wxString& name, const wxString& hintId, const wxString& menuTextId,
                                 const wxString& category)
    : Command(name, category), menuTextId_(menuTextId), hintId_(hintId) {}

// The hint key comes from the name, not from labelKey: "CloseWindow.command" gives
// "CloseWindow.command.hint". A row without a labelKey gets neither key.
InternalCommand::InternalCommand(const ProgramCommandRow& row)
    : InternalCommand(row.name, row.labelKey ? wxString(row.name) + ".hint" : wxString(),
                      row.labelKey ? wxString(row.labelKey) : wxString(),
                      row.category ? wxString(row.category) : wxString()) {
    SetDefaultShortcut(Shortcut::FromKeyCode(row.shortcut));
    if (row.icon)
        LoadIcons(row.icon);
}

void InternalCommand::LoadIcons(const wxString& icon) {
    icon_ = icon.utf8_string();
}

wxBitmapBundle InternalCommand::GetIcon(int kind) {
    return engine::CommandIcon(icon_.empty() ? nullptr : icon_.c_str(), kind);
}

wxString InternalCommand::GetMenuText() {
    return tarvo::ui::res::Translate(menuTextId_);
}

wxString InternalCommand::GetHint() {
    return tarvo::ui::res::Translate(hintId_);
}

void InternalCommand::AfterExecute() {
    // The command has already run, so a missing session or event manager just means that no event
    // is fired.
    ITarvoSessionExt* session = GetCommandSession();
    if (!session)
        return;
    ITarvoComPtr<ITarvoEventManager> events;
    if (SUCCEEDED(session->getEventManager(events.put())) && events)
        events->fire(tarvo::engine::events::kCommandExecuted, nullptr);
}

}  // namespace tarvo::ui::commands
