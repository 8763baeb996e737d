/*
 * Turns the effective shortcuts of the registered commands into a wxWidgets accelerator table on
 * one target window, and runs the command whose id arrives in a menu event. BuildAcceleratorTable
 * picks the window and binds the handler, then Rebuild fills the table. Later changes come in
 * through ShortcutsChanged and CommandRemoved, which lead to another Rebuild once a target exists.
 * The target, the ids in its table and the batch counter live in the shared State().
 */
#include "ui/commands/core/accelerator_table.h"

#include "platform/desktop/keys.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_internal.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/window.h>

namespace tarvo::ui::commands {

namespace {

using internal::State;

// An id without a command is skipped so that wxWidgets goes on looking for another handler. A
// disabled command counts as handled, so its event ends here.
void OnCommandEvent(wxCommandEvent& event) {
    if (!DispatchCommandId(event.GetId()))
        event.Skip();
}

void Unbind(wxWindow* window) {
    window->Unbind(wxEVT_MENU, &OnCommandEvent, kFirstCommandId, kLastCommandId);
    window->SetAcceleratorTable(wxAcceleratorTable());
}

// Sets the table of the current shortcuts on the target, if there is one.
void Rebuild() {
    auto& state = State();
    wxWindow* target = state.acceleratorTarget.get();
    // Cleared before the target is tested: once the window is gone and the weak reference is null,
    // no ids of its table may remain.
    state.acceleratorIds.clear();
    if (!target)
        return;
    const std::vector<wxAcceleratorEntry> entries = MakeAcceleratorEntries();
    for (const wxAcceleratorEntry& e : entries)
        state.acceleratorIds.insert(e.GetCommand());
    // Also with no entries: an empty table, so shortcuts the user removed stop working.
    target->SetAcceleratorTable(entries.empty()
                                    ? wxAcceleratorTable()
                                    : wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

}  // namespace

std::vector<wxAcceleratorEntry> MakeAcceleratorEntries() {
    std::vector<wxAcceleratorEntry> entries;
    for (const Command* c : State().commands) {
        const Shortcut shortcut = c->GetShortcut();
        if (shortcut.key == 0)
            continue;
        const int key = platform::keys::VkToWx(shortcut.key);
        if (key == 0)
            continue;  // a key this toolkit cannot deliver
        // The flags add up as bits: Ctrl+Shift becomes 2 | 4 = 6.
        int flags = wxACCEL_NORMAL;
        if (shortcut.alt)
            flags |= wxACCEL_ALT;
        if (shortcut.ctrl)
            flags |= wxACCEL_CTRL;
        if (shortcut.shift)
            flags |= wxACCEL_SHIFT;
        entries.emplace_back(flags, key, c->GetId());
        // The sign the menus show works too, however the keyboard types it ("Ctrl++": Ctrl with
        // Shift and "=" on a US layout, or the keypad's +).
        for (const platform::keys::KeyStroke& other : platform::keys::OtherKeyStrokes(shortcut.key))
            entries.emplace_back(flags | (other.shift ? wxACCEL_SHIFT : 0), other.wx, c->GetId());
    }
    return entries;
}

void BuildAcceleratorTable(wxWindow* target) {
    if (!target)
        target = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!target)
        return;
    auto& state = State();
    wxWindow* previous = state.acceleratorTarget.get();
    // Bound only when the target changes. Binding again on each build would leave a copy of the
    // handler behind, because Unbind removes one.
    if (previous != target) {
        if (previous)
            Unbind(previous);
        target->Bind(wxEVT_MENU, &OnCommandEvent, kFirstCommandId, kLastCommandId);
        state.acceleratorTarget = target;
    }
    Rebuild();
}

void DetachAcceleratorTable(wxWindow* target) {
    auto& state = State();
    // A window that is not the current target is ignored, so a late call from an earlier target
    // cannot take the table off its successor.
    if (!target || state.acceleratorTarget.get() != target)
        return;
    Unbind(target);
    state.acceleratorTarget.Release();
    state.acceleratorIds.clear();
}

bool DispatchCommandId(int id) {
    Command* command = FindCommandById(id);
    if (!command)
        return false;
    if (command->IsEnabled())
        command->Execute();
    return true;
}

namespace internal {

ShortcutChangeBatch::ShortcutChangeBatch() {
    ++State().batchDepth;
}

ShortcutChangeBatch::~ShortcutChangeBatch() {
    auto& state = State();
    // Only the outermost batch rebuilds. With two nested, the depth goes 2, 1, 0, and the inner
    // destructor leaves rebuildPending for the outer one.
    if (--state.batchDepth == 0 && state.rebuildPending) {
        state.rebuildPending = false;
        Rebuild();
    }
}

void ShortcutsChanged() {
    auto& state = State();
    if (!state.acceleratorTarget)
        return;
    if (state.batchDepth > 0)
        state.rebuildPending = true;
    else
        Rebuild();
}

void CommandRemoved(int id) {
    if (State().acceleratorIds.count(id))
        ShortcutsChanged();
}

}  // namespace internal

}  // namespace tarvo::ui::commands
