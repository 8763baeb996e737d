#pragma once

// A small monochrome pixel picture: a list of points, offsets from the picture's top-left.

#include <wx/colour.h>

#include <cstddef>
#include <vector>

class wxDC;

namespace tarvo::ui::widgets::windowless {

struct GlyphPoint {
    int x;
    int y;
};

class Glyph {
public:
    Glyph() { Init(); }

    // The empty glyph: no points, 0 by 0, black.
    void Init();
    // Replaces the points; the size is the extent of the points (largest minus smallest + 1 in
    // each direction), 1 by 1 for no points.
    void SetPixels(const GlyphPoint* points, std::size_t count);
    // Replaces the points; the size counts from 0 (largest + 1 in each direction).
    void SetPoints(const GlyphPoint* points, std::size_t count);
    // The 8 by 4 down-pointing triangle.
    void InitDownArrow();
    // The 9 by 8 cross of the close buttons.
    void InitCross();
    // Sets each point, offset by (x, y), in the glyph's colour.
    void Draw(wxDC& dc, int x, int y) const;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const std::vector<GlyphPoint>& GetPoints() const { return points; }
    const wxColour& GetColour() const { return colour; }
    void SetColour(const wxColour& c) { colour = c; }

private:
    int width = 0;
    int height = 0;
    std::vector<GlyphPoint> points;
    wxColour colour;
};

}  // namespace tarvo::ui::widgets::windowless
