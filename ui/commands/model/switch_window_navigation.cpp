/*
 * Moves the keyboard focus through two lists, tool windows and files, that show a limited number
 * of buttons over a possibly longer run of entries. The state is the focused list and button plus,
 * for each list, the first entry shown. SetFocus must place the focus first, as the moves do
 * nothing without it. They return true when a list has scrolled, so its buttons now stand for
 * other entries.
 */
#include "ui/commands/model/switch_window_navigation.h"

#include <algorithm>

namespace tarvo::ui::dialogs {

SwitchWindowNavigation::SwitchWindowNavigation(int toolWindows, int files) {
    columns_[kTools].entries = std::max(0, toolWindows);
    columns_[kTools].maxColumns = 1;
    columns_[kFiles].entries = std::max(0, files);
    columns_[kFiles].maxColumns = 3;
}

int SwitchWindowNavigation::Buttons(int column) const {
    const ColumnState& c = columns_[column];
    return std::min(c.entries, kRows * c.maxColumns);
}

int SwitchWindowNavigation::UsedColumns(int column) const {
    // Rounds up, so a partly filled column counts as one.
    return (Buttons(column) + kRows - 1) / kRows;
}

void SwitchWindowNavigation::SetFocus(int column, int button) {
    // An invalid target leaves the focus as it was.
    if ((column != kTools && column != kFiles) || button < 0 || button >= Buttons(column))
        return;
    focusColumn_ = column;
    focusButton_ = button;
}

bool SwitchWindowNavigation::Next() {
    if (!HasFocus())
        return false;
    ColumnState& c = columns_[focusColumn_];
    const int last = Buttons(focusColumn_) - 1;
    if (focusButton_ < last) {
        ++focusButton_;
        return false;
    }
    // On the last button the list either wraps to its start or scrolls by one entry with the focus
    // staying put. With 7 entries on 5 buttons, first goes 0, 1, 2 and then back to 0.
    if (FocusEntry() == c.entries - 1) {
        const bool scrolled = c.first != 0;
        c.first = 0;
        focusButton_ = 0;
        return scrolled;
    }
    ++c.first;
    return true;
}

bool SwitchWindowNavigation::Previous() {
    if (!HasFocus())
        return false;
    ColumnState& c = columns_[focusColumn_];
    if (focusButton_ > 0) {
        --focusButton_;
        return false;
    }
    if (FocusEntry() == 0) {
        // The first entry that puts the end of the list on the last button: 7 entries on 5 buttons
        // give 2.
        const int first = c.entries - Buttons(focusColumn_);
        const bool scrolled = c.first != first;
        c.first = first;
        focusButton_ = Buttons(focusColumn_) - 1;
        return scrolled;
    }
    --c.first;
    return true;
}

bool SwitchWindowNavigation::Down() {
    if (!HasFocus())
        return false;
    // Relies on kTools and kFiles being 0 and 1.
    const int other = 1 - focusColumn_;
    // At the end of a list the focus passes to the start of the other one; if that is empty, Next
    // wraps within this list.
    if (FocusEntry() == Entries(focusColumn_) - 1 && Entries(other) > 0) {
        const bool scrolled = columns_[other].first != 0;
        columns_[other].first = 0;
        focusColumn_ = other;
        focusButton_ = 0;
        return scrolled;
    }
    return Next();
}

bool SwitchWindowNavigation::Up() {
    if (!HasFocus())
        return false;
    const int other = 1 - focusColumn_;
    if (FocusEntry() == 0 && Entries(other) > 0) {
        ColumnState& c = columns_[other];
        const int first = c.entries - Buttons(other);
        const bool scrolled = c.first != first;
        c.first = first;
        focusColumn_ = other;
        focusButton_ = Buttons(other) - 1;
        return scrolled;
    }
    return Previous();
}

void SwitchWindowNavigation::MoveTo(int column, int buttonColumn, int row) {
    const int buttons = Buttons(column);
    if (buttons == 0)
        return;
    focusColumn_ = column;
    // Column and row count from 1. A target past the end lands on the last button, and the scroll
    // position is not touched.
    focusButton_ = std::min((buttonColumn - 1) * kRows + row - 1, buttons - 1);
}

bool SwitchWindowNavigation::Right() {
    if (!HasFocus())
        return false;
    const int buttonColumn = focusButton_ / kRows + 1;
    const int row = focusButton_ % kRows + 1;
    if (buttonColumn < UsedColumns(focusColumn_))
        MoveTo(focusColumn_, buttonColumn + 1, row);
    else
        MoveTo(1 - focusColumn_, 1, row);
    return false;
}

bool SwitchWindowNavigation::Left() {
    if (!HasFocus())
        return false;
    const int buttonColumn = focusButton_ / kRows + 1;
    const int row = focusButton_ % kRows + 1;
    if (buttonColumn > 1) {
        MoveTo(focusColumn_, buttonColumn - 1, row);
    } else {
        const int other = 1 - focusColumn_;
        // Going left enters the other list at its rightmost used column, the mirror of Right.
        MoveTo(other, std::max(1, UsedColumns(other)), row);
    }
    return false;
}

}  // namespace tarvo::ui::dialogs
