/*
 * Applies the dialog's edits to the commands through the book, which holds the shortcuts; only the
 * selection and the typed shortcut live here.
 */
#include "ui/commands/model/shortcut_assignment.h"

namespace tarvo::ui::commands {

void ShortcutAssignment::Assign() {
    if (selected_ == 0 || newShortcut_.IsEmpty())
        return;
    // Looked up before the change, because afterwards the selected command holds the key too and
    // the earlier holder could be missed.
    const int previous = book_.FindHolder(newShortcut_);
    book_.SetCustomShortcut(selected_, newShortcut_);
    // One key runs one command: whoever had it gives it up.
    if (previous != 0 && previous != selected_)
        book_.SetCustomShortcut(previous, Shortcut());
    // With the field empty again, CanAssign turns false until another shortcut is set.
    newShortcut_ = Shortcut();
}

void ShortcutAssignment::Remove() {
    if (selected_ != 0)
        book_.SetCustomShortcut(selected_, Shortcut());
}

void ShortcutAssignment::ResetAll() {
    book_.ResetCustomShortcuts();
}

Shortcut ShortcutAssignment::CurrentShortcut() const {
    return selected_ != 0 ? book_.GetShortcut(selected_) : Shortcut();
}

int ShortcutAssignment::NewShortcutHolder() const {
    return newShortcut_.IsEmpty() ? 0 : book_.FindHolder(newShortcut_);
}

}  // namespace tarvo::ui::commands
