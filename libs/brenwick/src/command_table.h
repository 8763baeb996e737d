#pragma once
// The engine's command table: its UI commands, lookup, execution and placement in the client's
// menus and toolbars.

#include "brenwick/commands.h"

#include <cstdint>

class ITarvoAppCommandEmbedder;
class TarvoParameter;

namespace brenwick {

class Session;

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
