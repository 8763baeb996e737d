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

    void Draw(wxDC& dc) override;
    void OnSizeChanged() override;
    // A typed option's text (in any case) runs that option; any other text goes to the command
    // as TextInput's does.
    void Commit(const wxString& text) override;

    // Opens the list under (or above) the box and fills it; nothing when it is open.
    void ShowDropDown();
    // The command's options, each carrying its value; one empty entry when there are none.
    void FillDropDown();
    // With accept: runs the selected option unless its value is 0. Closes the list in any case.
    void CommitDropDown(bool accept);
    // Runs the command with the value (type 3) through the session; shows the command's option
    // again when the engine took it. Answers whether it took it.
    bool SelectOption(std::int32_t value);
    bool IsDropDownOpen() const;
    // Whether a point (client coordinates) lies on the arrow button.
    bool IsOnArrow(const wxPoint& point) const;

    // Closes whichever list is open.
    static void CloseAllDropDowns();
    // Tests: the open list, or null; and the texts of its entries.
    static wxVListBox* Tests_GetOpenDropDownList();
    static std::vector<wxString> Tests_GetDropDownEntries();

protected:
    // The command's current option.
    bool ReadCommandText(wxString& text) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    wxColour BlendColour() const;
    wxColour ArrowColour(bool active, const wxColour& blend) const;

    widgets::windowless::Glyph arrow_;
    bool pendingClose_ = false;
    ITarvoComPtr<ITarvoOptionDrivenUiCommand> optionCommand_;
    friend class DropDownList;
};

}  // namespace tarvo::ui::toolbars::items
