#pragma once

// The geometry of the docking drag, without windows: the central docker's five zones, where the
// four dock arrows go round their target, the drag threshold of a press, and the row runs that
// shape a pop-up window from a picture with a key colour. Rectangles are screen or picture
// coordinates as the caller gives them.

#include "ui/framework/model/layout_tree.h"

#include <cstdint>
#include <vector>

namespace tarvo::ui::layout {

// Drop codes of the docking protocol.
constexpr int kDockNone = 0;
constexpr int kDockCentre = 1;
constexpr int kDockUp = 2;
constexpr int kDockDown = 3;
constexpr int kDockLeft = 4;
constexpr int kDockRight = 5;

// The code a point gives over the central docker's window rectangle: 1 in the middle, 4 left,
// 5 right, 2 up, 3 down (each edge zone a third deep, edges truncated), 0 in the corners and
// outside.
int CentralDockerHitTest(const LayoutRect& docker, int x, int y);

// Arrow indices: 0 up, 1 down, 2 left, 3 right; an arrow's drop code is its index plus 2.
constexpr int kDockArrowCount = 4;
// Where arrow `index` (of w by h pixels) goes inside the target's window rectangle: centred on
// an edge, 10 pixels in from it.
LayoutRect DockArrowRect(int index, const LayoutRect& target, int width, int height);
// The first arrow (up, down, left, right) whose rectangle holds the point; -1 when none.
int DockArrowAt(const std::vector<LayoutRect>& arrows, int x, int y);

// Whether a move from the press position starts a drag: it must go further than the threshold
// on at least one axis (exactly the threshold starts nothing).
bool DragThresholdExceeded(int pressX, int pressY, int x, int y, int thresholdX, int thresholdY);

// Where a rectangle holds a point: left and top edges inside, right and bottom outside.
bool RectContains(const LayoutRect& rect, int x, int y);

}  // namespace tarvo::ui::layout

namespace tarvo::ui {

// The colour test of the region builder.
class ColorComparator {
public:
    virtual ~ColorComparator() = default;
    virtual bool Matches(std::uint8_t r, std::uint8_t g, std::uint8_t b) const = 0;
};

class ExactColorComparator : public ColorComparator {
public:
    ExactColorComparator(std::uint8_t r, std::uint8_t g, std::uint8_t b) : r_(r), g_(g), b_(b) {}
    bool Matches(std::uint8_t r, std::uint8_t g, std::uint8_t b) const override;

private:
    std::uint8_t r_, g_, b_;
};

// Matches colours whose squared distance from the key is at most |tolerance|.
class DeviatedColorComparator : public ColorComparator {
public:
    DeviatedColorComparator(std::uint8_t r, std::uint8_t g, std::uint8_t b, int tolerance)
        : r_(r), g_(g), b_(b), tolerance_(tolerance) {}
    bool Matches(std::uint8_t r, std::uint8_t g, std::uint8_t b) const override;

private:
    std::uint8_t r_, g_, b_;
    int tolerance_;
};

// Pixels in rows from the top, `stride` bytes apart, each of `bytesPerPixel` bytes in the order
// red, green, blue (a fourth byte is ignored). Other depths than 3 and 4 test false everywhere.
struct PixelRows {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 3;
    int stride = 0;
    const std::uint8_t* data = nullptr;
};

// One rectangle per run of pixels in a row whose test differs from `match`, left to right and
// top to bottom; each is one row high.
std::vector<layout::LayoutRect> BuildRegionFromPixels(const PixelRows& pixels, bool match,
                                                      const ColorComparator& comparator);
// With an exact comparator for tolerance 0, else a deviated one; match true keeps every pixel
// that is not the key colour.
std::vector<layout::LayoutRect> CreateRegionFromBitmap(int tolerance, std::uint8_t keyR, std::uint8_t keyG,
                                                       std::uint8_t keyB, const PixelRows& pixels,
                                                       bool match);

}  // namespace tarvo::ui

namespace tarvo::ui::layout {

// The drop preview is a translucent rectangle where the display can blend windows (a compositing
// window manager); elsewhere it is an opaque frame of this thickness, so what lies under it stays
// visible.
constexpr int kPreviewFrameThickness = 4;
// The shape of a preview of w by h pixels: the whole rectangle when translucent, else the four
// sides of its frame (none of them empty).
std::vector<LayoutRect> PreviewShape(bool translucent, int width, int height);

}  // namespace tarvo::ui::layout
