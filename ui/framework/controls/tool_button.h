#pragma once

// Small push buttons drawn by their container: a rounded highlight while hot or pressed, a
// picture on top, a tooltip, and an action when the left button is released over them.

#include "ui/framework/controls/control.h"
#include "ui/framework/controls/glyph.h"

#include <wx/colour.h>

#include <functional>

class wxWindow;

namespace tarvo::ui::widgets::windowless {

// Highlight colours of hot and pressed buttons, and their frame.
inline const wxColour kToolButtonHotColour(173, 215, 255);
inline const wxColour kToolButtonPressedColour(120, 160, 202);
inline const wxColour kToolButtonFrameColour(99, 101, 99);

class ToolButton : public WindowlessControl {
public:
    // Joins the container's list (hidden, like any windowless control).
    explicit ToolButton(ControlContainer* container);

    // The button was clicked. It may delete the button, its container or its host window;
    // closing windows from here goes through RunAfterClick.
    virtual void OnClick() = 0;
    virtual void DrawBackground(wxDC& dc);
    virtual void DrawForeground(wxDC& dc) = 0;
    // Pressed, hot or none (an invalid colour): nothing is drawn behind the picture then.
    virtual wxColour GetBackgroundColour() const;
    virtual wxString GetToolTipText() const = 0;

    wxString GetToolTip() const override { return GetToolTipText(); }
    void Draw(wxDC& dc) override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnMouseLeave() override;
};

// A button whose picture is a glyph, centred; shown from the start.
class GlyphButton : public ToolButton {
public:
    explicit GlyphButton(ControlContainer* container);

    void DrawForeground(wxDC& dc) override;

protected:
    Glyph glyph;
};

// The cross-shaped close button with the tooltip "Close".
class CloseGlyphButton : public GlyphButton {
public:
    explicit CloseGlyphButton(ControlContainer* container);

    wxString GetToolTipText() const override;
};

// Runs `action` after the event being handled now, and only while `window` still exists.
// A click that closes the window holding its own button goes through here.
void RunAfterClick(wxWindow* window, std::function<void()> action);

}  // namespace tarvo::ui::widgets::windowless
