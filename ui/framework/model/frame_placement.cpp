// The main frame's stored placement and its fitting to the monitors.
#include "ui/framework/model/frame_placement.h"

#include "ui/framework/model/xml_attrs.h"

#include <wx/xml/xml.h>

#include <algorithm>

namespace tarvo::ui::layout {

// Stores the main frame's placement as XML attributes, reads it back, and fits a stored rectangle
// to the work areas. Corners are written as inclusive pixels, so a frame at x 0 that is 800 wide
// gives restoredRight 799, and the reader adds 1 to get 800 again. The reader takes the size from
// the restored corners alone and does not look at "left", "top", "width" or "height". Fitting is a
// separate step that works on plain rectangles and touches no XML.
void WritePlacementAttrs(wxXmlNode* element, const FramePlacement& p) {
    const int left = p.normal.x;
    const int top = p.normal.y;
    const int right = p.normal.x + p.normal.width - 1;
    const int bottom = p.normal.y + p.normal.height - 1;
    XmlSetIntAttr(element, "left", left);
    XmlSetIntAttr(element, "top", top);
    XmlSetIntAttr(element, "width", right - left);
    XmlSetIntAttr(element, "height", bottom - top);
    XmlSetIntAttr(element, "maxLeft", p.maxLeft);
    XmlSetIntAttr(element, "maxTop", p.maxTop);
    XmlSetIntAttr(element, "restoredLeft", left);
    XmlSetIntAttr(element, "restoredTop", top);
    XmlSetIntAttr(element, "restoredRight", right);
    XmlSetIntAttr(element, "restoredBottom", bottom);
    element->AddAttribute("maximized", p.maximized ? "true" : "0");
}

FramePlacement ReadPlacementAttrs(const wxXmlNode* element) {
    FramePlacement p;
    p.maximized = XmlGetBoolAttr(element, "maximized", true);
    const int left = XmlGetIntAttr(element, "restoredLeft", 0);
    const int top = XmlGetIntAttr(element, "restoredTop", 0);
    p.normal = {left, top, XmlGetIntAttr(element, "restoredRight", 800) - left + 1,
                XmlGetIntAttr(element, "restoredBottom", 600) - top + 1};
    p.maxLeft = XmlGetIntAttr(element, "maxLeft", 0);
    p.maxTop = XmlGetIntAttr(element, "maxTop", 0);
    return p;
}

namespace {
// Shared area in pixels, multiplied in 64 bits. Both extents must be positive: two negative gaps
// would otherwise multiply to a positive area.
long long Overlap(const LayoutRect& a, const LayoutRect& b) {
    const long long w = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

LayoutRect FitPlacement(const LayoutRect& rect, const std::vector<LayoutRect>& workAreas,
                        LayoutSize fallback) {
    if (workAreas.empty())
        return rect;
    const bool sized = rect.width > 0 && rect.height > 0;
    const LayoutRect* area = &workAreas.front();
    long long best = 0;
    if (sized) {
        for (const LayoutRect& a : workAreas) {
            const long long o = Overlap(rect, a);
            // The strict comparison keeps the earlier area on a tie and leaves best at 0 when
            // nothing overlaps.
            if (o > best) {
                best = o;
                area = &a;
            }
        }
    }
    LayoutRect r = rect;
    if (!sized) {
        r.width = fallback.width;
        r.height = fallback.height;
    }
    // Shrinking comes before centring and clamping, so the upper bound passed to clamp is not
    // below the lower one.
    r.width = std::min(r.width, area->width);
    r.height = std::min(r.height, area->height);
    if (!sized || best == 0) {
        // For an area 1920 wide at x 0 and a width of 800, x becomes 560.
        r.x = area->x + (area->width - r.width) / 2;
        r.y = area->y + (area->height - r.height) / 2;
    }
    r.x = std::clamp(r.x, area->x, area->x + area->width - r.width);
    r.y = std::clamp(r.y, area->y, area->y + area->height - r.height);
    return r;
}

}  // namespace tarvo::ui::layout
