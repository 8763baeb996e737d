#pragma once
// The engine's command table: its UI commands, lookup, execution and placement in the client's
// menus and toolbars.

#include "brenwick/commands.h"

#include <cstdint>
#include <functional>
#include <vector>

class ITarvoAppCommandEmbedder;
class TarvoParameter;

namespace brenwick {

class Session;

// A command added to the table while it is built: its name, built-in English texts, category,
// packed shortcut (0 none), the parameters it declares and what it does.
struct CommandSpec {
    const char* name;
    const char* menuText;
    const char* hint;
    const char* category;
    uint32_t shortcut;
    std::function<void(std::vector<CTarvoParameterBase*>&)> declare;
    std::function<HRESULT(Session&, const std::vector<CTarvoParameterBase*>&)> run;
};
void AddTableCommand(CommandSpec spec);

// Builds the commands once (startEngine).
void BuildCommandTable();
uint32_t CommandCount();
// Borrowed; null past the end.
ITarvoUiCommand* CommandAt(uint32_t index);
// Case ignored; borrowed; null when unknown.
ITarvoUiCommand* FindUiCommand(const wxString& name);
// Binds the parameters and runs a command of the table.
HRESULT ExecuteCommand(Session& session, ITarvoCommand* command, TarvoParameter* const* parameters,
                       uint32_t count);
// Registers the commands with the client and places them in its menus and toolbars.
HRESULT PlaceCommands(ITarvoAppCommandEmbedder* embedder);

}  // namespace brenwick
