#pragma once
// What a new document window is told about its panes strip.

#include "brenwick/client.h"

namespace brenwick {

// Has the window open its panes strip when the user asked for the pages pane with every
// document (the view options), else close it.
void ApplyPanesState(ITarvoClientApp* client, ITarvoClientWindow* window);

}  // namespace brenwick
