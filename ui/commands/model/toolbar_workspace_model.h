#pragma once

// The toolbars' elements of workspace.xml as plain records, and the geometry of moving and sizing
// a toolbar by hand, without windows: a loaded element is read completely into records before
// anything is applied to the live toolbars, and the drag and resize arithmetic is testable alone.

#include "ui/commands/model/command_container_layout.h"

#include <wx/string.h>

#include <vector>

class wxXmlNode;

namespace tarvo::ui::layout {
class DockBarRows;
}

namespace tarvo::ui::toolbars {

// One "command" (a button) or "separator" child of a "toolbar" element.
struct ToolbarElementItem {
    wxString name;  // empty for a separator
    bool visible = true;
    bool separator() const { return name.empty(); }
    bool operator==(const ToolbarElementItem&) const = default;
};

struct ToolbarElement {
    wxString name;
    wxString title;  // written only when not empty
    bool custom = false;
    bool visible = true;
    std::vector<ToolbarElementItem> items;
    bool operator==(const ToolbarElement&) const = default;
};

// The "toolbars" element.
struct ToolbarsElement {
    bool showTooltips = true;
    std::vector<ToolbarElement> toolbars;
    bool operator==(const ToolbarsElement&) const = default;
};

// One "toolbarFrame" child of "toolbarFrames": a floating frame's screen rectangle.
struct ToolbarFrameElement {
    wxString toolbarName;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    bool operator==(const ToolbarFrameElement&) const = default;
};

// Readers take every child of the right name in document order and skip the rest; booleans
// follow the workspace rule (exactly "true" is true, absent or empty gives the default).
ToolbarsElement ReadToolbarsElement(const wxXmlNode& element);
std::vector<ToolbarFrameElement> ReadToolbarFramesElement(const wxXmlNode& element);
// New elements; the caller owns them.
wxXmlNode* WriteToolbarElement(const ToolbarElement& toolbar);
wxXmlNode* WriteToolbarsElement(const ToolbarsElement& toolbars);
wxXmlNode* WriteToolbarFramesElement(const std::vector<ToolbarFrameElement>& frames);

// ---- Floating frames and dragging ----------------------------------------------------------

// A floating frame is its toolbar plus this border: 3 pixels at the sides and bottom, a 23-pixel
// caption strip at the top.
constexpr int kFrameExtraWidth = 6;
constexpr int kFrameExtraHeight = 26;
constexpr int kFrameCaptionHeight = 20;
constexpr int kFrameEdge = 3;
// The narrowest toolbar area a frame is sized to (unless its one row is narrower still).
constexpr int kFrameMinToolbarWidth = 48;
// How far outside a dock bar the pointer may be and still dock the dragged toolbar.
constexpr int kDockMargin = 27;

// The frame edge the user drags.
enum class FrameEdge { None, Left, Right, Top, Bottom };

// The part of a floating frame of w by h under client point (x, y): the 3-pixel edges (left
// first, then right, top, bottom; the last pixel column and row belong to no edge), then the
// caption buttons' rectangle (none), then the 20-pixel caption (Caption), else the client.
enum class FrameHit { Client, Caption, Left, Right, Top, Bottom };
FrameHit HitTestFloatingFrame(int w, int h, int x, int y, const ItemRect& captionButtons);

// The frame rectangle a drag of `edge` that proposes `proposed` gives: the toolbar wraps its
// items into whole rows and columns of buttons (the nearest wrap for the proposed width, or the
// narrowest for the proposed height), never narrower than 48 pixels unless one row is, and the
// frame never narrower than `leastWidth` (the room its caption's title needs), the items then
// wrapped for that width; the opposite corner stays where it is in `proposed`.
ItemRect SnapFloatingFrame(const std::vector<LayoutItem>& items, FrameEdge edge, const ItemRect& proposed,
                           int leastWidth = 0);

// Where a toolbar dragged over a dock bar goes: its row (an index equal to the row count, or one
// inserted between rows, is a new row) and its offset along the bar. The drop point is the
// pointer, in bar coordinates, less the drag offset along the bar; `movingRow` is the toolbar's
// own row when it is in that bar and alone there, else -1.
struct DockDrop {
    int row = 0;
    int along = 0;
    bool newRow = false;
    bool operator==(const DockDrop&) const = default;
};
DockDrop ToolbarDockDrop(const layout::DockBarRows& rows, const std::vector<int>& rowThickness, bool vertical,
                         int barLength, int pointerX, int pointerY, int offsetAlong, int movingRow);

}  // namespace tarvo::ui::toolbars
