/*
 * Keeps the live commands in one set and offers lookup, execution and deletion over it. The
 * Command constructor inserts the object and the destructor erases it, so a walk over the set
 * meets registered objects only. Shortcut changes and removals are passed on to the accelerator
 * code, which shares the same State(). Lookups are linear walks, and ExecuteCommand goes back to
 * the registry after the run before it touches the command again.
 */
#include "ui/commands/core/command.h"

#include "ui/commands/core/command_internal.h"
#include "platform/desktop/message_box.h"
#include "ui/framework/model/delegate.h"
#include "ui/framework/controls/translation.h"

#include "brenwick/command_row.h"

#include <wx/app.h>
#include <wx/defs.h>

namespace tarvo::ui::commands {

// These globals are built during static initialization, so static initializers in other source
// files cannot count on them being ready.
const wxString kFileCategory = engine::category::kFile;
const wxString kEditCategory = engine::category::kEdit;
const wxString kViewCategory = engine::category::kView;
const wxString kDocumentCategory = engine::category::kDocument;
const wxString kInsertCategory = engine::category::kInsert;
const wxString kToolsCategory = engine::category::kTools;
const wxString kWindowCategory = engine::category::kWindow;
const wxString kHelpCategory = engine::category::kHelp;
const wxString kOthersCategory = engine::category::kOthers;

namespace internal {

// The target and the ids go first, so that the CommandRemoved call from each deleted command finds
// no entry and no table is rebuilt during shutdown. The members still exist while this body runs,
// which lets the command destructors erase themselves through State(); that erasing is also what
// ends the loop.
RegistryState::~RegistryState() {
    acceleratorTarget.Release();
    acceleratorIds.clear();
    while (!commands.empty())
        delete *commands.begin();
}

RegistryState& State() {
    // Made at the first call, so a command constructed during static initialization already finds
    // its registry.
    static RegistryState state;
    return state;
}

}  // namespace internal

namespace {

using internal::State;

bool IdInUse(int id) {
    for (const Command* c : State().commands)
        if (c->GetId() == id)
            return true;
    return false;
}

// Rising ids; past the toolkit's limit the lowest free one, so ids of live commands never clash.
int NextCommandId() {
    auto& state = State();
    // lastId starts at 5999, so the first answer is 6000. It stops at 32766, and from then on each
    // new command searches upwards from 6000.
    if (state.lastId < kLastCommandId)
        return ++state.lastId;
    for (int id = kFirstCommandId; id <= kLastCommandId; ++id)
        if (!IdInUse(id))
            return id;
    // Every id is taken by a live command: nothing sensible is left; share the last one.
    return kLastCommandId;
}

}  // namespace

// The id is chosen before the command enters the set, so the search for a free id never meets the
// object under construction.
Command::Command(const wxString& name, const wxString& category)
    : id_(NextCommandId()), name_(name), category_(category) {
    State().commands.insert(this);
}

Command::Command() : Command(wxString(), wxString()) {}

Command::~Command() {
    auto& state = State();
    // Erased first, reported second: the rebuild that CommandRemoved may start walks the set and
    // must not meet this half-destroyed command.
    if (state.commands.erase(this))
        internal::CommandRemoved(id_);
}

void Command::ExecuteWithArguments(TarvoParameter* const*, std::uint32_t) {
    ShowUnderConstruction();
}

void Command::AfterExecute() {}

wxString Command::GetTranslatedName() const {
    return tarvo::ui::res::Translate(name_);
}

Shortcut Command::GetShortcut() const {
    return customShortcut_ ? *customShortcut_ : defaultShortcut_;
}

void Command::SetCustomShortcut(const Shortcut& shortcut) {
    if (customShortcut_)
        *customShortcut_ = shortcut;
    else
        customShortcut_ = std::make_unique<Shortcut>(shortcut);
    internal::ShortcutsChanged();
}

void Command::ResetCustomShortcut() {
    // Without a custom shortcut nothing changes, so no rebuild is caused.
    if (!customShortcut_)
        return;
    customShortcut_.reset();
    internal::ShortcutsChanged();
}

CommandSet GetAllCommands() {
    return State().commands;
}

bool IsCommandRegistered(const Command* command) {
    // The pointer is compared by address and not dereferenced, which is why ExecuteCommand can ask
    // about a command that may have been deleted.
    return command && State().commands.count(const_cast<Command*>(command)) != 0;
}

Command* FindCommandById(int id) {
    for (Command* c : State().commands)
        if (c->GetId() == id)
            return c;
    return nullptr;
}

Command* FindCommandByName(const wxString& name) {
    for (Command* c : State().commands)
        if (c->GetName() == name)
            return c;
    return nullptr;
}

Command* FindCommandByShortcut(const Shortcut& shortcut) {
    for (Command* c : State().commands)
        if (c->GetShortcut() == shortcut)
            return c;
    return nullptr;
}

void ExecuteCommand(Command* command) {
    if (!command || !command->IsEnabled())
        return;
    command->Execute();
    // Execute may have deleted the command (a per-window command whose window closed).
    if (IsCommandRegistered(command))
        command->AfterExecute();
    // Invoked even when the command deleted itself during Execute.
    tarvo::ui::events::CommandExecutedDelegate.Invoke();
}

void ExecuteCommandByName(const wxString& name) {
    ExecuteCommand(FindCommandByName(name));
}

wxString CommandMenuText(Command* command) {
    return command ? command->GetMenuText() : wxString();
}

wxString GetCommandMenuText(const wxString& name) {
    return CommandMenuText(FindCommandByName(name));
}

wxString CommandHint(Command* command) {
    return command ? command->GetHint() : wxString();
}

wxString GetCommandHint(const wxString& name) {
    return CommandHint(FindCommandByName(name));
}

CommandSet GetCommandsOfCategory(const wxString& category) {
    CommandSet result;
    for (Command* c : State().commands)
        if (c->GetCategory() == category)
            result.insert(c);
    return result;
}

std::set<wxString> GetCommandCategories() {
    std::set<wxString> result;
    for (const Command* c : State().commands)
        result.insert(c->GetCategory());
    return result;
}

void DeleteCommandIfRegistered(Command* command) {
    if (IsCommandRegistered(command))
        delete command;
}

void DestroyAllCommands() {
    // Each destructor takes its command out, and may delete others: start from the front again.
    auto& commands = State().commands;
    while (!commands.empty())
        delete *commands.begin();
}

void ShowUnderConstruction() {
    platform::ShowMessageBox(tarvo::ui::res::Translate("Under Construction"), wxString(), wxOK | wxCENTRE);
}

void Tests_SetNextCommandId(int id) {
    // NextCommandId counts up before it answers, so one less is stored. With 32766 given, 32765 is
    // stored, the next command gets 32766, and the one after it searches for a free id.
    State().lastId = id - 1;
}

}  // namespace tarvo::ui::commands
