#pragma once

// The toolbar combo box: a text field with an arrow that opens a drop-down list of an
// option-driven engine command's options; choosing one runs the command with the option's
// value. One drop-down list exists at a time for the whole program; it closes on a choice, a
// second click on its combo box, a click anywhere else, or when the program is deactivated.
// GUI thread only.

#include "ui/commands/toolbars/toolbar_item.h"
#include "ui/framework/controls/glyph.h"

#include <cstdint>
#include <vector>

class ITarvoOptionDrivenUiCommand;
class wxVListBox;

namespace tarvo::ui::toolbars::items {

class ComboBox : public TextInput {
public:
    ComboBox(CommandContainer* container, const wxString& commandName);
    // Closes its open list first, so the list never points at a deleted combo box.
    ~ComboBox() override;

    void Refresh() override;
    using TextInput::Refresh;
    void Draw(wxDC& dc) override;
    void OnSizeChanged() override;
    // Shows the command's current option when it differs from the editor's text.
    void UpdateValue() override;

    // Opens the list under (or above) the box and fills it; nothing when it is open.
    void ShowDropDown();
    // The command's options, each carrying its value; one empty entry when there are none.
    void FillDropDown();
    // With accept: runs the selected option unless its value is 0. Closes the list in any case.
    void CommitDropDown(bool accept);
    // Runs the command with the value (type 3) through the session; shows the command's option
    // again when the engine took it.
    void SelectOption(std::int32_t value);
    bool IsDropDownOpen() const;
    // Whether a point (client coordinates) lies on the arrow button.
    bool IsOnArrow(const wxPoint& point) const;

    // Closes whichever list is open.
    static void CloseAllDropDowns();
    // Tests: the open list, or null; and the texts of its entries.
    static wxVListBox* Tests_GetOpenDropDownList();
    static std::vector<wxString> Tests_GetDropDownEntries();

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    wxColour BlendColour() const;
    wxColour ArrowColour(const wxColour& blend) const;

    widgets::windowless::Glyph arrow_;
    bool pendingClose_ = false;
    ITarvoComPtr<ITarvoOptionDrivenUiCommand> optionCommand_;
    friend class DropDownList;
};

}  // namespace tarvo::ui::toolbars::items
