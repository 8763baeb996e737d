#pragma once

// The grip at the start of a docked toolbar and the chevron at its end. The chevron shows
// whether buttons lie behind it (the bar cut the toolbar short) and offers those buttons'
// commands in a menu when clicked. GUI thread only.

#include <wx/window.h>

namespace tarvo::ui::toolbars {
class CommandContainer;
}

namespace tarvo::ui::toolbars::decorators {

constexpr int kGripWidth = 7;
constexpr int kChevronWidth = 16;

class Grip : public wxWindow {
public:
    explicit Grip(wxWindow* parent);
    // Dots across a vertical toolbar's grip.
    void SetVertical(bool vertical);

private:
    void OnPaint(wxPaintEvent& event);
    bool vertical_ = false;
};

class Chevron : public wxWindow {
public:
    // `container` is the toolbar's strip (not owned; a sibling of the chevron).
    Chevron(wxWindow* parent, CommandContainer* container);

    // Repaints only when the state changes.
    void SetOverflow(bool overflow);
    bool HasOverflow() const { return overflow_; }
    void SetVertical(bool vertical);
    // Shows the commands of the buttons behind the chevron and runs the one chosen.
    void ShowOverflowMenu();
    bool showToolTips = true;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    CommandContainer* container_;
    bool overflow_ = false;
    bool vertical_ = false;
};

}  // namespace tarvo::ui::toolbars::decorators
