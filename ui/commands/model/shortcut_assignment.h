#pragma once
// The shortcut editing of the customise dialog without its windows: the selected command, the
// shortcut typed for it, the command that holds that shortcut now, and what Assign, Remove and
// Reset All do to the commands. It reaches the commands through ShortcutBook, by id, so the
// rules run on a plain table in tests. GUI thread only.

#include "ui/commands/model/shortcut.h"

namespace tarvo::ui::commands {

// The commands whose shortcuts are edited. Ids are command ids; 0 stands for no command.
class ShortcutBook {
public:
    virtual ~ShortcutBook() = default;
    // The command whose effective shortcut this is, 0 when none.
    virtual int FindHolder(const Shortcut& shortcut) const = 0;
    // The command's effective shortcut (empty for an unknown id).
    virtual Shortcut GetShortcut(int command) const = 0;
    // Gives the command a custom shortcut; the empty one removes its shortcut, the default too.
    virtual void SetCustomShortcut(int command, const Shortcut& shortcut) = 0;
    // Every command shows its default again.
    virtual void ResetCustomShortcuts() = 0;
    virtual bool HasCustomShortcuts() const = 0;
};

class ShortcutAssignment {
public:
    explicit ShortcutAssignment(ShortcutBook& book) : book_(book) {}

    // 0 selects none.
    void Select(int command) { selected_ = command; }
    // The shortcut typed into the new-shortcut field; the empty one clears it.
    void SetNewShortcut(const Shortcut& shortcut) { newShortcut_ = shortcut; }
    // The selected command takes the new shortcut; a different command that held it loses its
    // shortcut (a default one too). Nothing without a selected command or a new shortcut.
    void Assign();
    // The selected command loses its shortcut, its default hidden. Nothing without a selection.
    void Remove();
    // Every command shows its default again.
    void ResetAll();

    int Selected() const { return selected_; }
    // The selected command's effective shortcut; empty without a selection.
    Shortcut CurrentShortcut() const;
    const Shortcut& NewShortcut() const { return newShortcut_; }
    // The command that holds the new shortcut now; 0 when none does or none is typed.
    int NewShortcutHolder() const;

    bool CanAssign() const { return !newShortcut_.IsEmpty(); }
    bool CanRemove() const { return !CurrentShortcut().IsEmpty(); }
    bool CanResetAll() const { return book_.HasCustomShortcuts(); }

private:
    ShortcutBook& book_;
    int selected_ = 0;
    Shortcut newShortcut_;
};

}  // namespace tarvo::ui::commands
