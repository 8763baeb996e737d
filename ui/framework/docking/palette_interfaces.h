#pragma once

// Small interfaces the docking framework shares. They have no virtual destructor: objects are
// always deleted through their window class, never through an interface.

class wxRect;
class wxWindow;
class wxXmlNode;

namespace tarvo::ui::layout {

class LayoutManager;

// One element of the workspace file.
class XmlPersistent {
public:
    // A new element that the caller owns, or null when there is nothing to store.
    virtual wxXmlNode* Save() = 0;
    // Reads the element that Save wrote.
    virtual bool Load(const wxXmlNode* element) = 0;

protected:
    ~XmlPersistent() = default;
};

// What the docking drag moves; MoveTo is called once at the end of a drag that docked nowhere,
// with the final screen rectangle.
class DraggedObject {
public:
    virtual void MoveTo(const wxRect& rect) = 0;

protected:
    ~DraggedObject() = default;
};

// A frame whose client area holds a layout tree; null when it has none.
class DockingFrame {
public:
    virtual LayoutManager* GetLayoutManager() = 0;

protected:
    ~DockingFrame() = default;
};

// A dock bar that takes a toolbar window.
class ControlBarHolder {
public:
    virtual void AddControlBar(wxWindow* toolbar) = 0;

protected:
    ~ControlBarHolder() = default;
};

}  // namespace tarvo::ui::layout
