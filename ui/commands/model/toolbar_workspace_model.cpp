// The toolbars' workspace elements as records, and the drag and resize geometry of toolbars.
#include "ui/commands/model/toolbar_workspace_model.h"

#include "ui/framework/model/dock_bar_layout.h"
#include "ui/framework/model/xml_attrs.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <climits>

namespace tarvo::ui::toolbars {

namespace {

// The type is tested as well as the name because wxWidgets also keeps text and comments as child
// nodes.
bool IsElement(const wxXmlNode* node, const char* name) {
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// The node has no parent yet. Once it is appended, the parent deletes it together with its other
// children.
wxXmlNode* NewElement(const char* name) {
    return new wxXmlNode(wxXML_ELEMENT_NODE, name);
}

// wxXmlNode::AddChild walks the whole list; appending after the last child keeps saving linear.
void Append(wxXmlNode* parent, wxXmlNode*& last, wxXmlNode* child) {
    // The caller's `last` starts null and is updated through the reference: the first child takes
    // AddChild, later ones go straight behind their predecessor. Each parent needs its own `last`.
    if (last)
        parent->InsertChildAfter(child, last);
    else
        parent->AddChild(child);
    last = child;
}

// Missing attributes give defaults: empty texts, not custom, visible. Items keep document order,
// which is the order of the buttons.
ToolbarElement ReadToolbar(const wxXmlNode& node) {
    ToolbarElement toolbar;
    toolbar.name = node.GetAttribute("name", wxString());
    toolbar.title = node.GetAttribute("title", wxString());
    toolbar.custom = XmlGetBoolAttr(&node, "custom", false);
    toolbar.visible = XmlGetBoolAttr(&node, "visible", true);
    for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext()) {
        // A command without a name attribute gets an empty name and so counts as a separator from
        // here on; writing the record back turns it into a "separator" element.
        if (IsElement(child, "command"))
            toolbar.items.push_back(
                {child->GetAttribute("name", wxString()), XmlGetBoolAttr(child, "visible", true)});
        else if (IsElement(child, "separator"))
            toolbar.items.push_back({wxString(), true});
    }
    return toolbar;
}

}  // namespace

ToolbarsElement ReadToolbarsElement(const wxXmlNode& element) {
    ToolbarsElement result;
    result.showTooltips = XmlGetBoolAttr(&element, "showTooltips", true);
    for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext())
        if (IsElement(child, "toolbar"))
            result.toolbars.push_back(ReadToolbar(*child));
    return result;
}

std::vector<ToolbarFrameElement> ReadToolbarFramesElement(const wxXmlNode& element) {
    std::vector<ToolbarFrameElement> result;
    for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child, "toolbarFrame"))
            continue;
        ToolbarFrameElement frame;
        frame.toolbarName = child->GetAttribute("toolbarName", wxString());
        frame.left = XmlGetIntAttr(child, "left", 0);
        frame.top = XmlGetIntAttr(child, "top", 0);
        // A negative size is raised to 0, while left and top stay as read, since a screen position
        // can be negative on a monitor left of or above the primary one.
        frame.width = std::max(0, XmlGetIntAttr(child, "width", 0));
        frame.height = std::max(0, XmlGetIntAttr(child, "height", 0));
        frame.visible = XmlGetBoolAttr(child, "visible", true);
        result.push_back(frame);
    }
    return result;
}

wxXmlNode* WriteToolbarElement(const ToolbarElement& toolbar) {
    wxXmlNode* node = NewElement("toolbar");
    node->AddAttribute("name", toolbar.name);
    // Leaving out an empty title loses nothing, as ReadToolbar gives an absent title the same
    // empty text.
    if (!toolbar.title.empty())
        node->AddAttribute("title", toolbar.title);
    XmlSetBoolAttr(node, "custom", toolbar.custom);
    XmlSetBoolAttr(node, "visible", toolbar.visible);
    wxXmlNode* last = nullptr;
    for (const ToolbarElementItem& item : toolbar.items) {
        // The separator element carries no attributes, so its visible flag is not saved and reads
        // back as true.
        if (item.separator()) {
            Append(node, last, NewElement("separator"));
            continue;
        }
        wxXmlNode* command = NewElement("command");
        command->AddAttribute("name", item.name);
        XmlSetBoolAttr(command, "visible", item.visible);
        Append(node, last, command);
    }
    return node;
}

wxXmlNode* WriteToolbarsElement(const ToolbarsElement& toolbars) {
    wxXmlNode* node = NewElement("toolbars");
    XmlSetBoolAttr(node, "showTooltips", toolbars.showTooltips);
    wxXmlNode* last = nullptr;
    for (const ToolbarElement& toolbar : toolbars.toolbars)
        Append(node, last, WriteToolbarElement(toolbar));
    return node;
}

wxXmlNode* WriteToolbarFramesElement(const std::vector<ToolbarFrameElement>& frames) {
    wxXmlNode* node = NewElement("toolbarFrames");
    wxXmlNode* last = nullptr;
    for (const ToolbarFrameElement& frame : frames) {
        wxXmlNode* child = NewElement("toolbarFrame");
        XmlSetIntAttr(child, "left", frame.left);
        XmlSetIntAttr(child, "top", frame.top);
        XmlSetIntAttr(child, "width", frame.width);
        XmlSetIntAttr(child, "height", frame.height);
        XmlSetBoolAttr(child, "visible", frame.visible);
        child->AddAttribute("toolbarName", frame.toolbarName);
        Append(node, last, child);
    }
    return node;
}

// The first matching test decides, so the order settles the corners: point (1, 1) lies on both the
// left and the top edge and answers Left.
FrameHit HitTestFloatingFrame(int w, int h, int x, int y, const ItemRect& captionButtons) {
    auto in = [x, y](int rx, int ry, int rw, int rh) {
        return x >= rx && x < rx + rw && y >= ry && y < ry + rh;
    };
    if (in(0, 0, kFrameEdge, h))
        return FrameHit::Left;
    // The strip starts 4 pixels from the end but is 3 wide: for w = 200 it covers x 196 to 198 and
    // leaves out 199. The bottom edge works the same way.
    if (in(w - 4, 0, kFrameEdge, h))
        return FrameHit::Right;
    if (in(0, 0, w, kFrameEdge))
        return FrameHit::Top;
    if (in(0, h - 4, w, kFrameEdge))
        return FrameHit::Bottom;
    // Tested before the caption strip, so that a point on the buttons is not taken for a grab of
    // the caption where the two overlap.
    if (in(captionButtons.x, captionButtons.y, captionButtons.width, captionButtons.height))
        return FrameHit::Client;
    if (in(0, 0, w, kFrameCaptionHeight))
        return FrameHit::Caption;
    return FrameHit::Client;
}

// The border is taken off the proposal, the items are wrapped in what remains, and the border is
// added back around the wrapped size. A proposed width of 206 thus leaves 200 for the items.
ItemRect SnapFloatingFrame(const std::vector<LayoutItem>& items, FrameEdge edge, const ItemRect& proposed,
                           int leastWidth) {
    const int areaWidth = proposed.width - kFrameExtraWidth;
    const int areaHeight = proposed.height - kFrameExtraHeight;
    // Dragging the top or bottom edge makes the height the wanted measure and lets the width
    // follow; for the other edges, and for None, the width leads.
    const bool vertical = edge == FrameEdge::Top || edge == FrameEdge::Bottom;
    ItemSize size = vertical ? CalcSizeForHeight(items, kOrientationWrapped, areaHeight)
                             : CalcSize(items, kOrientationWrapped, areaWidth);
    if (size.width < kFrameMinToolbarWidth) {
        // An unlimited width gives the length of a single row. If even that does not exceed the
        // minimum, no wrap can be wide enough and the single row is used.
        const ItemSize oneRow = CalcSize(items, kOrientationWrapped, INT_MAX);
        if (oneRow.width <= kFrameMinToolbarWidth) {
            size = oneRow;
        } else {
            // The one row is wider than the minimum, so some limit reaches it.
            for (int limit = kFrameMinToolbarWidth;; ++limit) {
                // The wrapped width changes in steps of whole items, so the limit is raised pixel
                // by pixel and the first wrap that reaches the minimum is taken.
                size = CalcSize(items, kOrientationWrapped, limit);
                if (size.width >= kFrameMinToolbarWidth)
                    break;
            }
        }
    }
    // The height is calculated again because the wider area may hold the items in fewer rows. With
    // the default `leastWidth` of 0 this step does not apply.
    if (size.width + kFrameExtraWidth < leastWidth)
        size = {leastWidth - kFrameExtraWidth,
                CalcSize(items, kOrientationWrapped, leastWidth - kFrameExtraWidth).height};
    ItemRect result{proposed.x, proposed.y, size.width + kFrameExtraWidth, size.height + kFrameExtraHeight,
                    true};
    // Snapping changes the size, so the position has to absorb the difference. Proposed x 100 and
    // width 206 with a result 186 wide gives x = 100 + 206 - 186 = 120, and the right edge stays
    // at 306. For the other edges the top left corner is already fixed.
    if (edge == FrameEdge::Top || edge == FrameEdge::Left) {
        result.x = proposed.x + proposed.width - result.width;
        result.y = proposed.y + proposed.height - result.height;
    }
    return result;
}

DockDrop ToolbarDockDrop(const layout::DockBarRows& rows, const std::vector<int>& rowThickness, bool vertical,
                         int barLength, int pointerX, int pointerY, int offsetAlong, int movingRow) {
    const int along = (vertical ? pointerY : pointerX) - offsetAlong;
    const int cross = vertical ? pointerX : pointerY;
    // The row lookup runs on a copy because it may insert a row; the caller's rows stay unchanged,
    // and comparing the two row counts below tells whether it did.
    layout::DockBarRows probe = rows;
    DockDrop drop;
    drop.row = probe.RowAt(rowThickness, cross, movingRow);
    drop.newRow =
        probe.Rows().size() > rows.Rows().size() || drop.row >= static_cast<int>(rows.Rows().size());
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // Pointer 300 with drag offset 20 on a bar 250 long gives 280, clamped to 250.
    drop.along = std::clamp(along, 0, std::max(0, barLength));
    return drop;
}

}  // namespace tarvo::ui::toolbars
