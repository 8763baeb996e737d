#pragma once

// The main frame's placement without windows: its "mainframe" attributes and how a stored
// rectangle is fitted to the monitors there are now.

#include "ui/framework/model/layout_tree.h"

#include <vector>

class wxXmlNode;

namespace tarvo::ui::layout {

struct FramePlacement {
    // The normal (not maximised) rectangle.
    LayoutRect normal{0, 0, 800, 600};
    bool maximized = false;
    int maxLeft = 0;
    int maxTop = 0;
};

// Appends "left", "top", "width", "height", "maxLeft", "maxTop", "restoredLeft", "restoredTop",
// "restoredRight", "restoredBottom" and "maximized" ("true" or "0"). The restored corners are
// the normal rectangle's first and last pixels; width and height are their differences.
void WritePlacementAttrs(wxXmlNode* element, const FramePlacement& placement);
// Reads them back: missing corners are 0, 0, 800, 600; a missing "maximized" means maximised.
FramePlacement ReadPlacementAttrs(const wxXmlNode* element);

// Fits a normal rectangle to the work areas: onto the area it overlaps most (the first when it
// overlaps none, centred there), no larger than that area, and inside it. An empty or negative
// size becomes the fallback size centred on the area. Without areas the rectangle is kept.
LayoutRect FitPlacement(const LayoutRect& rect, const std::vector<LayoutRect>& workAreas,
                        LayoutSize fallback = {800, 600});

}  // namespace tarvo::ui::layout
