/*
 * Turns small pictures drawn as text rows into lists of set pixels, and draws such a list on a DC
 * one point at a time. The built-in shapes are parsed once, on first use, then copied into each
 * glyph that asks for them. Width and height are worked out when points are set; drawing ignores
 * them.
 */
#include "ui/framework/controls/glyph.h"

#include <wx/dc.h>
#include <wx/pen.h>

#include <algorithm>
#include <array>

namespace tarvo::ui::widgets::windowless {

namespace {

// Points of a picture given as rows of 'X' (set) and '.' (clear).
template <std::size_t Rows>
std::vector<GlyphPoint> PointsOf(const std::array<const char*, Rows>& rows) {
    std::vector<GlyphPoint> result;
    // Rows must equal the number of strings given: a missing one would be a null pointer, which
    // the inner loop reads.
    for (std::size_t y = 0; y < Rows; ++y) {
        for (int x = 0; rows[y][x] != '\0'; ++x) {
            if (rows[y][x] == 'X')
                result.push_back({x, static_cast<int>(y)});
        }
    }
    return result;
}

const std::vector<GlyphPoint>& CrossPoints() {
    static const std::vector<GlyphPoint> points = PointsOf<8>({
        "XX.....XX",
        ".XX...XX.",
        "..XX.XX..",
        "...XXX...",
        "...XXX...",
        "..XX.XX..",
        ".XX...XX.",
        "XX.....XX",
    });
    return points;
}

const std::vector<GlyphPoint>& DownArrowPoints() {
    static const std::vector<GlyphPoint> points = PointsOf<4>({
        "XXXXXXXX",
        ".XXXXXX.",
        "..XXXX..",
        "...XX...",
    });
    return points;
}

}  // namespace

void Glyph::Init() {
    width = 0;
    height = 0;
    points.clear();
    colour = *wxBLACK;
}

// Points are not shifted to 0: x from 3 to 5 gives width 3, yet Draw still starts 3 pixels right
// of its x.
void Glyph::SetPixels(const GlyphPoint* newPoints, std::size_t count) {
    points.assign(newPoints, newPoints + count);
    if (points.empty()) {
        width = 1;
        height = 1;
        return;
    }
    int minX = points.front().x, maxX = minX;
    int minY = points.front().y, maxY = minY;
    for (const GlyphPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    width = maxX - minX + 1;
    height = maxY - minY + 1;
}

void Glyph::SetPoints(const GlyphPoint* newPoints, std::size_t count) {
    points.assign(newPoints, newPoints + count);
    // Starting at 0 makes an empty list 1 by 1 and leaves negative offsets out of the size.
    int maxX = 0;
    int maxY = 0;
    for (const GlyphPoint& p : points) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    width = maxX + 1;
    height = maxY + 1;
}

void Glyph::InitDownArrow() {
    Init();
    SetPixels(DownArrowPoints().data(), DownArrowPoints().size());
}

// Unlike InitDownArrow, this keeps the glyph's current colour.
void Glyph::InitCross() {
    SetPixels(CrossPoints().data(), CrossPoints().size());
}

void Glyph::Draw(wxDC& dc, int x, int y) const {
    dc.SetPen(wxPen(colour));
    for (const GlyphPoint& p : points)
        dc.DrawPoint(x + p.x, y + p.y);
    // The caller's earlier pen is not restored.
    dc.SetPen(wxNullPen);
}

}  // namespace tarvo::ui::widgets::windowless
