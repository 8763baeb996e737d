#pragma once

// The items of a command container: push buttons with large or small icons, separators and
// text fields. Each is bound to a command by name and looks the command up again whenever it
// draws or runs it, so a command deleted meanwhile leaves an inert item, never a dangling one.
// Items are made and deleted only by their container. GUI thread only.

#include "ui/framework/controls/control.h"
#include "ui/framework/controls/tool_button.h"

#include "brenwick/unknown.h"

#include <wx/string.h>
#include <wx/textctrl.h>

#include <cstdint>

class ITarvoTextDrivenUiCommand;
class wxBitmapBundle;

namespace tarvo::ui::commands {
class Command;
}

namespace tarvo::ui::toolbars {

class CommandContainer;

namespace items {

// Checked-button fill and separator line colours.
inline const wxColour kCheckedButtonColour(120, 161, 202);
inline const wxColour kSeparatorColour(166, 166, 166);

class Item {
public:
    Item(CommandContainer* container, const wxString& commandName);
    // Releases the context.
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    virtual int GetHeight() const { return height; }
    // The height the container gives the item (32 unless set).
    void SetHeight(int newHeight) { height = newHeight; }
    virtual int GetWidth() const = 0;
    virtual bool IsSeparator() const { return false; }
    // Shows the command's state again: redraws the control when it is shown.
    virtual void Refresh() = 0;
    // Asks the command again; true (and a redraw) when the item's look changed.
    virtual bool UpdateState() { return false; }
    // The control the container positions, shows and draws.
    virtual widgets::Control* GetControl() = 0;

    // Keeps a reference to the new context (or null) and releases the old one.
    void SetContext(ITarvoUnknown* newContext);
    ITarvoUnknown* GetContext() const { return context.get(); }
    const wxString& GetCommandName() const { return commandName; }
    // The registered command of the item's name, looked up now; null when there is none.
    commands::Command* GetCommand() const;
    CommandContainer* GetCommandContainer() const { return owner; }

protected:
    CommandContainer* owner;
    wxString commandName;
    ITarvoComPtr<ITarvoUnknown> context;
    int height = 32;
};

// A 32 by 32 push button with the command's large icon.
class Button : public Item, public widgets::windowless::ToolButton {
public:
    Button(CommandContainer* container, const wxString& commandName);

    int GetWidth() const override { return 32; }
    void Refresh() override;
    bool UpdateState() override;
    widgets::Control* GetControl() override { return this; }

    // Runs the command when it is enabled.
    void OnClick() override;
    wxColour GetBackgroundColour() const override;
    void DrawForeground(wxDC& dc) override;
    wxString GetToolTipText() const override;

protected:
    // Draws the command's icon of the kind (the grey kind for a disabled command, made from the
    // normal one when the command has none) at size by size, centred.
    void DrawIcon(wxDC& dc, int normalKind, int greyKind, int size);

private:
    bool drawnEnabled_ = false;
    bool drawnChecked_ = false;
    bool drawnKnown_ = false;
};

// A 24 by 32 button with the command's small icon.
class DocButton : public Button {
public:
    DocButton(CommandContainer* container, const wxString& commandName);

    int GetWidth() const override { return 24; }
    void DrawForeground(wxDC& dc) override;
};

// A thin line between groups; it lies across a vertical container.
class ButtonSeparator : public Item, public widgets::WindowlessControl {
public:
    explicit ButtonSeparator(CommandContainer* container);

    int GetWidth() const override;
    int GetHeight() const override;
    bool IsSeparator() const override { return true; }
    void Refresh() override;
    widgets::Control* GetControl() override { return this; }
    void Draw(wxDC& dc) override;
};

class TextInput;

// The borderless text control of a text field; Return commits its text, Escape gives up what was
// typed.
class TextInputEditor : public wxTextCtrl {
public:
    TextInputEditor(wxWindow* parent, TextInput& input);

    // Whether the user changed the text since the field last showed the command's.
    bool IsEdited() const { return edited_; }
    void SetEdited(bool edited) { edited_ = edited; }

private:
    void OnKeyDown(wxKeyEvent& event);
    TextInput& input_;
    bool edited_ = false;
};

// A text field that shows and sets the text of a text-driven engine command: Return runs the
// command with the typed text. While the user types, the command's text does not replace theirs;
// it comes back when the field loses the focus, on Escape, or after Return.
class TextInput : public Item, public widgets::WinControl {
public:
    TextInput(CommandContainer* container, const wxString& commandName);
    ~TextInput() override;

    int GetWidth() const override { return 122; }
    int GetHeight() const override;
    // Reads the command's text into the editor and repaints.
    void Refresh() override;
    using WinControl::Refresh;
    bool UpdateState() override;
    widgets::Control* GetControl() override { return this; }
    void Draw(wxDC& dc) override;
    void OnSizeChanged() override;

    // Shows the command's text when it has one and it differs from the editor's; nothing while
    // the user is typing into the focused editor.
    void UpdateValue();
    // Runs the engine command with the text (type 8) through the session; when the engine refuses
    // it, rings the bell. Then shows the command's text again, selected when the editor has the
    // focus.
    virtual void Commit(const wxString& text);
    // Gives up what was typed and shows the command's text again, selected.
    void Revert();
    // Puts the keyboard focus into the editor with its whole text selected.
    void FocusEditor();
    // The editor has the focus or the mouse is over the field.
    bool IsActive();
    // The pointer's place in the field's client coordinates, from a crossing or a move; repaints
    // when it comes onto or leaves the field.
    void TrackPointer(const wxPoint& at);

    TextInputEditor* GetEditor() const { return editor; }

protected:
    // Reads the command's text (or current option) into `text`; false when there is none.
    virtual bool ReadCommandText(wxString& text);
    // Sets the editor to the command's text, whether or not the user typed something.
    void PutBackValue();
    // The end of a commit: the bell when the engine refused the text, then the command's text.
    void FinishCommit(bool refused);
    void OnSettingsChanged();

    TextInputEditor* editor = nullptr;
    ITarvoComPtr<ITarvoTextDrivenUiCommand> textCommand;
    // Whether the pointer is over the field or its text, as their crossings and moves tell.
    bool pointerOver_ = false;
};

// The engine command wrapped by the registered command of the name, with a reference; null when
// the name has no engine command.
ITarvoComPtr<ITarvoUnknown> FindEngineCommand(const wxString& name);

}  // namespace items
}  // namespace tarvo::ui::toolbars
