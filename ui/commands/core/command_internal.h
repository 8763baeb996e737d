#pragma once
// State of the command registry shared by its source files.

#include "ui/commands/core/command.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <set>

namespace tarvo::ui::commands::internal {

struct RegistryState {
    CommandSet commands;
    int lastId = kFirstCommandId - 1;
    // The window the accelerator table was built on, and the ids it holds.
    wxWeakRef<wxWindow> acceleratorTarget;
    std::set<int> acceleratorIds;
    // Shortcut changes made inside a batch rebuild the table once, at its end.
    int batchDepth = 0;
    bool rebuildPending = false;
    // Deletes the commands still registered.
    ~RegistryState();
};

// Made before the first command and destroyed at static destruction.
RegistryState& State();

// A command's shortcut changed: the accelerator table follows when one was built.
void ShortcutsChanged();
// Groups several shortcut changes into one rebuild.
class ShortcutChangeBatch {
public:
    ShortcutChangeBatch();
    ~ShortcutChangeBatch();
    ShortcutChangeBatch(const ShortcutChangeBatch&) = delete;
    ShortcutChangeBatch& operator=(const ShortcutChangeBatch&) = delete;
};
// A command left the registry: the accelerator table drops its entry.
void CommandRemoved(int id);

}  // namespace tarvo::ui::commands::internal
