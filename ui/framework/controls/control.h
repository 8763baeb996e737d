#pragma once

// Controls hosted by a control container: windowless ones that the container paints and feeds
// with mouse notifications, and child-window ones that take part in the same list.
// GUI thread only.

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/window.h>

#include <cstdint>

class wxDC;

namespace tarvo::ui::widgets {

class ControlContainer;

// The abstract control. Every constructed control is in a process-wide set of live controls
// until its destructor runs, which lets a caller learn whether an action deleted it.
class Control {
public:
    explicit Control(ControlContainer* container);
    // Leaves the live set, then leaves its container's list.
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual bool IsWindowBased() const = 0;
    // The rectangle in container coordinates (right and bottom exclusive).
    virtual wxRect GetRect() const = 0;
    virtual void SetBounds(int x, int y, int width, int height) = 0;
    // Empty: no tooltip.
    virtual wxString GetToolTip() const;
    virtual bool IsEnabled() const = 0;
    virtual bool Enable(bool enable) = 0;
    virtual void Move(int x, int y) = 0;
    virtual bool IsShown() const = 0;
    virtual bool Show(bool show) = 0;
    // Paints the control; the DC's origin is the container's top-left corner.
    virtual void Draw(wxDC& dc);
    // Repaints the control on screen soon.
    virtual void Refresh() = 0;
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}

    wxSize GetSize() const;
    void SetSize(int width, int height);
    void SetPosition(int x, int y);

    ControlContainer* GetContainer() const { return container_; }

    // Whether `p` is the address of a constructed control whose destructor has not run.
    static bool IsAlive(const void* p);
    // The same, and the control there is still the one that had `serial` (a new control made
    // at a freed address has another).
    static bool IsAlive(const void* p, std::uint64_t serial);
    std::uint64_t GetLiveSerial() const;

protected:
    // The container whose list holds the control; the container keeps it up to date.
    ControlContainer* container_;

private:
    friend class ControlContainer;
};

// A control that is a child window of its container's host; it receives its own mouse input.
class WinControl : public wxWindow, public Control {
public:
    // Joins the container's list; without a container no window is created.
    explicit WinControl(ControlContainer* container);
    ~WinControl() override;

    // Places the control's inner windows after a size change.
    virtual void OnSizeChanged() {}

    bool IsWindowBased() const override { return true; }
    wxRect GetRect() const override;
    void SetBounds(int x, int y, int width, int height) override;
    wxString GetToolTip() const override { return {}; }
    bool IsEnabled() const override;
    bool Enable(bool enable) override;
    void Move(int x, int y) override;
    bool IsShown() const override;
    bool Show(bool show) override;
    void Refresh() override;
    void Refresh(bool eraseBackground, const wxRect* rect) override;

    using Control::SetPosition;
    using wxWindow::GetSize;
    using wxWindow::SetPosition;
    using wxWindow::SetSize;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
};

// A control drawn by its container.
class WindowlessControl : public Control {
public:
    // State bits.
    static constexpr std::uint16_t hot = 1;
    static constexpr std::uint16_t pressed = 2;

    // Joins the container's list; starts enabled, hidden and with no state bits.
    explicit WindowlessControl(ControlContainer* container);

    bool IsWindowBased() const override { return false; }
    wxRect GetRect() const override;
    // Stores the rectangle without repainting.
    void SetBounds(int x, int y, int width, int height) override;
    bool IsEnabled() const override { return enabled; }
    bool Enable(bool enable) override;
    void Move(int x, int y) override;
    bool IsShown() const override { return shown; }
    bool Show(bool show) override;
    void Refresh() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    std::uint16_t GetState() const { return state; }
    // Replaces the state bits and repaints when they differ.
    void SetState(std::uint16_t bits);

protected:
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool enabled = true;
    bool shown = false;
    std::uint16_t state = 0;
};

}  // namespace tarvo::ui::widgets
