// Docking geometry: central docker zones, arrow placement, drag threshold and picture regions.
#include "ui/framework/model/dock_geometry.h"

#include <cstdlib>

namespace tarvo::ui::layout {

namespace {

// A zone from its four edges, each truncated toward zero as it is formed.
LayoutRect Zone(double left, double top, double right, double bottom) {
    const int l = static_cast<int>(left);
    const int t = static_cast<int>(top);
    return {l, t, static_cast<int>(right) - l, static_cast<int>(bottom) - t};
}

}  // namespace

// The right and bottom edges are outside, so a point on the border of two adjoining rectangles
// belongs to just one of them.
bool RectContains(const LayoutRect& rect, int x, int y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// Cuts the docker into a cross of five zones, each side taking 33 percent; the four corners belong
// to none and give kDockNone. For a docker of 100 by 100 at the origin the cuts fall at 33 and 67:
// (50, 50) is the centre, (50, 10) is up, and (10, 10) hits nothing. Neighbouring zones are built
// from the same edge values, so truncation opens no gap between them.
int CentralDockerHitTest(const LayoutRect& docker, int x, int y) {
    if (!RectContains(docker, x, y))
        return kDockNone;
    const double l = docker.x;
    const double t = docker.y;
    const double r = docker.x + docker.width;
    const double b = docker.y + docker.height;
    const double dx = (r - l) * 0.33;
    const double dy = (b - t) * 0.33;
    const struct {
        LayoutRect zone;
        int code;
    } zones[] = {
        {Zone(l + dx, t + dy, r - dx, b - dy), kDockCentre}, {Zone(l, t + dy, l + dx, b - dy), kDockLeft},
        {Zone(r - dx, t + dy, r, b - dy), kDockRight},       {Zone(l + dx, t, r - dx, t + dy), kDockUp},
        {Zone(l + dx, b - dy, r - dx, b), kDockDown},
    };
    for (const auto& z : zones)
        if (RectContains(z.zone, x, y))
            return z.code;
    return kDockNone;
}

// Index 0 is the top arrow, 1 bottom, 2 left and 3 right, each 10 pixels in from its edge and
// centred along it. In a 200 by 100 target at the origin, a 20 by 20 arrow goes to (90, 10), (90,
// 70), (10, 40) or (170, 40).
LayoutRect DockArrowRect(int index, const LayoutRect& target, int width, int height) {
    const int l = target.x;
    const int t = target.y;
    const int r = target.x + target.width;
    const int b = target.y + target.height;
    switch (index) {
        case 0:
            return {l + (r - l) / 2 - width / 2, t + 10, width, height};
        case 1:
            return {l + (r - l) / 2 - width / 2, b - height - 10, width, height};
        case 2:
            return {l + 10, t + (b - t) / 2 - height / 2, width, height};
        case 3:
            return {r - width - 10, t + (b - t) / 2 - height / 2, width, height};
        default:
            return {};
    }
}

// The first hit wins where arrows overlap. The result is a position in the given list, so it
// matches the indices of DockArrowRect only if the list was filled in that order.
int DockArrowAt(const std::vector<LayoutRect>& arrows, int x, int y) {
    for (std::size_t i = 0; i < arrows.size(); ++i)
        if (RectContains(arrows[i], x, y))
            return static_cast<int>(i);
    return -1;
}

// Either axis alone is enough, and the limit itself does not count: with a threshold of 4, a move
// of 4 is still a click and 5 is a drag.
bool DragThresholdExceeded(int pressX, int pressY, int x, int y, int thresholdX, int thresholdY) {
    return std::abs(x - pressX) > thresholdX || std::abs(y - pressY) > thresholdY;
}

}  // namespace tarvo::ui::layout

namespace tarvo::ui {

bool ExactColorComparator::Matches(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return r == r_ && g == g_ && b == b_;
}

bool DeviatedColorComparator::Matches(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    const int dr = int(r_) - r;
    const int dg = int(g_) - g;
    const int db = int(b_) - b;
    // The tolerance is compared with the squared distance, not with a difference per channel, and
    // its sign is ignored. At 12, differences of 2, 2, 2 still match (sum 12), while 3, 2, 0 do
    // not (sum 13).
    return dr * dr + dg * dg + db * db <= std::abs(tolerance_);
}

// Collects, row by row, one-pixel-high runs of the pixels whose test result differs from match;
// passing true therefore yields the area outside the key colour. For a row testing no, no, yes,
// no, yes, yes with match true, the runs are x 0 with width 2 and x 3 with width 1.
std::vector<layout::LayoutRect> BuildRegionFromPixels(const PixelRows& pixels, bool match,
                                                      const ColorComparator& comparator) {
    std::vector<layout::LayoutRect> runs;
    if (pixels.width <= 0 || pixels.height <= 0 || !pixels.data)
        return runs;
    const bool colour = pixels.bytesPerPixel == 3 || pixels.bytesPerPixel == 4;
    const auto test = [&](const std::uint8_t* row, int x) {
        // At other pixel sizes no pixel matches, so the result is full rows when match is true and
        // nothing when it is false.
        if (!colour)
            return false;
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * pixels.bytesPerPixel;
        return comparator.Matches(p[0], p[1], p[2]);
    };
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* row = pixels.data + static_cast<std::size_t>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x) {
            const int start = x;
            // Stops on a pixel that is not part of the run, so the outer loop's increment can step
            // over it.
            while (x < pixels.width && test(row, x) != match)
                ++x;
            if (x > start)
                runs.push_back({start, y, x - start, 1});
        }
    }
    return runs;
}

std::vector<layout::LayoutRect> CreateRegionFromBitmap(int tolerance, std::uint8_t keyR, std::uint8_t keyG,
                                                       std::uint8_t keyB, const PixelRows& pixels,
                                                       bool match) {
    if (tolerance != 0)
        return BuildRegionFromPixels(pixels, match, DeviatedColorComparator(keyR, keyG, keyB, tolerance));
    return BuildRegionFromPixels(pixels, match, ExactColorComparator(keyR, keyG, keyB));
}

}  // namespace tarvo::ui

namespace tarvo::ui::layout {

std::vector<LayoutRect> PreviewShape(bool translucent, int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    if (translucent)
        return {{0, 0, width, height}};
    const int t = kPreviewFrameThickness;
    // Too small for a frame with a hole: the whole rectangle.
    if (width <= 2 * t || height <= 2 * t)
        return {{0, 0, width, height}};
    // The side strips lie between the top and bottom ones, so the four never overlap.
    return {{0, 0, width, t},
            {0, height - t, width, t},
            {0, t, t, height - 2 * t},
            {width - t, t, t, height - 2 * t}};
}

}  // namespace tarvo::ui::layout
