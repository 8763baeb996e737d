#pragma once
// The engine's option pages and warnings: the view-options page in the application's Options
// dialog (settings in "brenwick.view") and the warnings the user may switch off (settings in
// "brenwick.warnings").

#include "brenwick/client.h"
#include "brenwick/options.h"

namespace brenwick {

// Registers the view-options page with the client's options-panes manager (which loads the
// settings through the creator) and reads the warnings' states from its property bag.
void RegisterOptionPages(ITarvoClientApp* client);
// Registers the "General" page of the document properties (properties_page.cpp).
void RegisterPropertiesPage(ITarvoClientApp* client);

// The warnings, in index order; null past the end.
ITarvoWarning* WarningAt(uint32_t index);
uint32_t WarningCount();
// True unless the user switched the warning with this key off.
bool IsWarningEnabled(const wchar_t* key);

}  // namespace brenwick
