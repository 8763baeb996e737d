#pragma once

// The grip at the start of a docked toolbar, by which the user drags it, and the chevron at its
// end, which marks buttons the bar cut off and opens the toolbar's options prompt. Both draw a
// fixed picture (turned for a vertical toolbar). GUI thread only.

#include <wx/window.h>

#include <functional>

class wxImage;

namespace tarvo::ui::toolbars {
class CommandContainer;
}

namespace tarvo::ui::toolbars::decorators {

constexpr int kGripWidth = 7;
constexpr int kChevronWidth = 16;
constexpr int kDecoratorHeight = 32;

// The picture with rows and columns exchanged: pixel (x, y) of the result is pixel (y, x) of the
// source, alpha included.
wxImage TransposeBitmap(const wxImage& image);

class Grip : public wxWindow {
public:
    explicit Grip(wxWindow* parent);
    // Turns the picture for a toolbar in a left or right bar.
    void SetVertical(bool vertical);
    // The picture's width while shown, else 0.
    int GetGripSize() const;
    // Runs on a left press (the toolbar starts its drag).
    std::function<void()> onPress;
    // A press starts a drag and leaves the keyboard where it was.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnPointerOver(wxMouseEvent& event);
    bool vertical_ = false;
};

class Chevron : public wxWindow {
public:
    // `container` is the toolbar's strip (not owned; a sibling of the chevron).
    Chevron(wxWindow* parent, CommandContainer* container);

    // Marks buttons behind the chevron; repaints only when the state changes.
    void SetOverflow(bool overflow);
    bool HasOverflow() const { return overflow_; }
    void SetVertical(bool vertical);
    int GetPicture() const;
    bool showToolTips = true;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    CommandContainer* container_;
    bool overflow_ = false;
    bool pressed_ = false;
    bool hover_ = false;
    bool vertical_ = false;
};

}  // namespace tarvo::ui::toolbars::decorators
