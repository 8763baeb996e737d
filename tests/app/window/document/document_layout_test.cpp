// Geometry of document windows, their navigation bar and aux panes holder.
#include "app/document/document_layout.h"

#include <gtest/gtest.h>

using namespace tarvo::ui::document;

namespace {

void ExpectNoNegativeSize(const wxRect& r) {
    EXPECT_GE(r.width, 0);
    EXPECT_GE(r.height, 0);
}

struct DocumentCase {
    int width, height, navigation, panesWidth;
    bool open;
    int strip, sashX, canvasX, canvasWidth, holderHeight, navigationY;
};

TEST(DocumentLayoutTest, PlacesStripSashCanvasAndBar) {
    const DocumentCase cases[] = {
        // The open strip is capped at width - 10.
        {200, 300, 30, 220, true, 190, 195, 199, 1, 250, 270},
        {800, 600, 30, 220, true, 220, 225, 229, 571, 550, 570},
        // Closed: the collapsed strip, whatever the panes width.
        {800, 600, 30, 220, false, 60, 65, 69, 731, 550, 570},
        // Too small for anything: sizes stop at zero.
        {5, 8, 30, 220, true, 0, 5, 9, 0, 0, 0},
        {40, 25, 30, 220, false, 60, 65, 69, 0, 0, 0},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.open ? " open" : " closed"));
        const DocumentLayout l = ComputeDocumentLayout(c.width, c.height, c.navigation, c.panesWidth, c.open);
        EXPECT_EQ(l.stripWidth, c.strip);
        EXPECT_EQ(l.holder.GetPosition(), wxPoint(5, 10));
        EXPECT_EQ(l.holder.width, c.strip);
        EXPECT_EQ(l.holder.height, c.holderHeight);
        EXPECT_EQ(l.sash.x, c.sashX);
        EXPECT_EQ(l.sash.width, 4);
        EXPECT_EQ(l.canvas.x, c.canvasX);
        EXPECT_EQ(l.canvas.width, c.canvasWidth);
        EXPECT_EQ(l.navigationBar.y, c.navigationY);
        EXPECT_EQ(l.navigationBar.width, c.width);
        for (const wxRect& r : {l.holder, l.sash, l.canvas, l.navigationBar})
            ExpectNoNegativeSize(r);
    }
}

TEST(DocumentLayoutTest, ClampsTheDraggedPanesWidth) {
    struct Case {
        int panes, drag, client, expected;
    } const cases[] = {
        {220, -170, 800, 70},  // 50 becomes the narrowest strip
        {220, -150, 800, 70},  // 70 itself is the limit
        {220, 30, 800, 250},   // inside the limits: as dragged
        {220, 900, 800, 790},  // past the right edge: client width - 10
        {220, 10, 50, 40},     // a narrow window: the right limit wins
        {220, -300, 5, 0},     // never negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampDraggedPanesWidth(c.panes, c.drag, c.client), c.expected)
            << c.panes << " + " << c.drag << " in " << c.client;
}

TEST(DocumentLayoutTest, PlacesTheNavigationBarGroups) {
    struct Case {
        int width, layout, navigation, zoom, navigationX, zoomX;
    } const cases[] = {
        {400, 60, 150, 120, 125, 280},
        // The centred group would overlap the zoom group and then the layout group.
        {250, 60, 150, 120, 61, 212},
        // Overlaps only the zoom group: it moves left of it.
        {340, 60, 150, 120, 70, 220},
    };
    for (const Case& c : cases) {
        const NavigationPlacement p = PlaceNavigationGroups(c.width, c.layout, c.navigation, c.zoom);
        EXPECT_EQ(p.navigationX, c.navigationX) << c.width;
        EXPECT_EQ(p.zoomX, c.zoomX) << c.width;
    }
}

TEST(DocumentLayoutTest, InsetsTheHolderOrCentresANarrowSide) {
    struct Case {
        wxRect client;
        int left, top, right, bottom;
    } const cases[] = {
        {wxRect(0, 0, 200, 300), 10, 10, 189, 289},
        {wxRect(0, 0, 15, 300), 7, 10, 7, 289},
        {wxRect(0, 0, 100, 21), 10, 10, 89, 10},
        {wxRect(0, 0, 0, 0), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const InnerRect r = ComputeHolderInnerRect(c.client);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.right, c.right);
        EXPECT_EQ(r.bottom, c.bottom);
    }
}

TEST(DocumentLayoutTest, LaysTheHolderOut) {
    const InnerRect inner{10, 10, 189, 289};
    const HolderLayout l = ComputeHolderLayout(inner, wxSize(28, 57), wxSize(13, 13), 5);
    EXPECT_EQ(l.topBar, wxRect(10, 28, 28, 57));
    EXPECT_EQ(l.captionBar, wxRect(176, 10, 13, 13));
    EXPECT_EQ(l.pane, wxRect(43, 28, 145, 261));
    // A collapsed holder leaves no room for the pane: empty, not negative.
    const HolderLayout tiny = ComputeHolderLayout(InnerRect{7, 7, 7, 7}, wxSize(28, 57), wxSize(13, 13), 5);
    ExpectNoNegativeSize(tiny.pane);
}

TEST(DocumentLayoutTest, ShadesTheFrameInwards) {
    EXPECT_EQ(HolderShades(10), (std::vector<std::uint8_t>{62, 70, 76, 80, 83, 85, 86, 86, 86, 86}));
    EXPECT_EQ(HolderShades(3), (std::vector<std::uint8_t>{62, 63, 68}));
    EXPECT_EQ(HolderShades(0), (std::vector<std::uint8_t>{62}));
}

}  // namespace
