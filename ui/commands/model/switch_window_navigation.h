#pragma once
// Moving between the entries of the switch-window popup, without windows. The popup has two
// columns, the tool windows (one column of buttons) and the files (up to three); each shows its
// entries on at most 9 x columns buttons, filled top to bottom, then left to right, and scrolls
// when it holds more entries than buttons. Tab, Shift+Tab and the arrows move the focus; the
// popup's buttons then show what the model says.

#include <array>

namespace tarvo::ui::dialogs {

class SwitchWindowNavigation {
public:
    static constexpr int kRows = 9;
    enum Column { kTools = 0, kFiles = 1 };

    // Entry counts of the two columns; nothing is focused and both show their first entries.
    SwitchWindowNavigation(int toolWindows, int files);

    int Entries(int column) const { return columns_[column].entries; }
    // Buttons of the column: its entries up to 9 x its maximum number of button columns.
    int Buttons(int column) const;
    // The entry a button of the column shows.
    int EntryOf(int column, int button) const { return columns_[column].first + button; }

    bool HasFocus() const { return focusColumn_ >= 0; }
    int FocusColumn() const { return focusColumn_; }
    int FocusButton() const { return focusButton_; }
    // The focused entry, -1 when nothing is focused.
    int FocusEntry() const { return HasFocus() ? EntryOf(focusColumn_, focusButton_) : -1; }
    // A button took the focus (the user clicked it, or the popup focused the active window).
    void SetFocus(int column, int button);

    // Each move answers whether the buttons of a column now show other entries (the popup is then
    // redrawn). Without a focus nothing moves.
    bool Next();
    bool Previous();
    bool Down();
    bool Up();
    bool Right();
    bool Left();

private:
    struct ColumnState {
        int entries = 0;
        int maxColumns = 1;
        int first = 0;  // the entry the first button shows
    };
    // Button columns in use.
    int UsedColumns(int column) const;
    // Focuses (buttonColumn, row) of a column, both from 1; an empty column takes no focus.
    void MoveTo(int column, int buttonColumn, int row);

    std::array<ColumnState, 2> columns_;
    int focusColumn_ = -1;
    int focusButton_ = -1;
};

}  // namespace tarvo::ui::dialogs
