#pragma once

// Colour gradients computed pixel by pixel (toolbar and toolbar-frame backgrounds), and the
// displacement effects that can rearrange the pixels before they reach the screen.

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxDC;

namespace tarvo::ui {

// A colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(int r, int g, int b) {
    return static_cast<ColorRef>(r & 0xFF) | (static_cast<ColorRef>(g & 0xFF) << 8) |
           (static_cast<ColorRef>(b & 0xFF) << 16);
}

// Gradient kinds of FillGradient.
enum GradientType {
    kGradientHorizontal = 0,
    kGradientVertical = 1,
    kGradientHorizontalCylinder = 2,
    kGradientVerticalCylinder = 3,
    kGradientRadial = 4,
    kGradientDiagonal = 5,
    kGradientDiagonal2 = 6,  // the same picture as 5
    kGradientDiagonalReversed = 7,
};
constexpr int kGradientTypeCount = 8;
// Effects of ApplyImageEffect: 0 none, 1 to 5 displacements.
constexpr int kImageEffectCount = 6;

// Answers the colour of one pixel of a gradient between two colours over a rectangle.
class GradientRendererType {
public:
    GradientRendererType(const wxRect& rect, const wxColour& c1, const wxColour& c2);
    virtual ~GradientRendererType() = default;
    // x and y count from the rectangle's top-left corner.
    virtual ColorRef ColorAt(int x, int y) = 0;

protected:
    // Every channel first x (1 - t) + second x t, truncated.
    ColorRef Mix(double t) const;

    unsigned char r1, g1, b1;
    unsigned char r2, g2, b2;
    int width, height;
    wxRect rect;
};

// Types 0 to 3 keep the colour of the last coordinate asked: rows and columns repeat.
class CachedGradientRenderer : public GradientRendererType {
public:
    using GradientRendererType::GradientRendererType;

protected:
    // The weight is computed only when the coordinate differs from the last one asked.
    template <class Weight>
    ColorRef Cached(int coordinate, Weight weight) {
        if (coordinate != last) {
            last = coordinate;
            lastColor = Mix(weight());
        }
        return lastColor;
    }
    static double Linear(int position, int extent);
    static double Cylinder(int position, int extent);

private:
    int last = -1;
    ColorRef lastColor = 0;
};

class HorGradientRenderer : public CachedGradientRenderer {
public:
    using CachedGradientRenderer::CachedGradientRenderer;
    ColorRef ColorAt(int x, int y) override;
};

class VertGradientRenderer : public CachedGradientRenderer {
public:
    using CachedGradientRenderer::CachedGradientRenderer;
    ColorRef ColorAt(int x, int y) override;
};

class HorCylGradientRenderer : public CachedGradientRenderer {
public:
    using CachedGradientRenderer::CachedGradientRenderer;
    ColorRef ColorAt(int x, int y) override;
};

class VertCylGradientRenderer : public CachedGradientRenderer {
public:
    using CachedGradientRenderer::CachedGradientRenderer;
    ColorRef ColorAt(int x, int y) override;
};

// First colour at the centre, second at the corners.
class RadialGradientRenderer : public GradientRendererType {
public:
    RadialGradientRenderer(const wxRect& rect, const wxColour& c1, const wxColour& c2);
    ColorRef ColorAt(int x, int y) override;

private:
    double R;
};

// The mean of the two colours on a diagonal (top-left to bottom-right, or with reverse set
// top-right to bottom-left), moving toward the first colour with the distance from it.
class DiagonalGradientRenderer : public GradientRendererType {
public:
    DiagonalGradientRenderer(const wxRect& rect, const wxColour& c1, const wxColour& c2, bool reverse);
    ColorRef ColorAt(int x, int y) override;

private:
    double R;
    double k;
};

// The renderer of a gradient type; null for a type without one.
std::unique_ptr<GradientRendererType> CreateGradientRenderer(int type, const wxRect& rect, const wxColour& c1,
                                                             const wxColour& c2);

// The rectangle's pixels, 4 bytes each (blue, green, red, an unused zero byte), rows from the
// top, with the effect applied. Empty for an empty rectangle or a type without a renderer.
std::vector<unsigned char> RenderGradient(const wxRect& rect, const wxColour& c1, const wxColour& c2,
                                          int type, int effect);

// Rearranges a buffer of width x height 4-byte pixels in place. A source pixel that falls
// outside the buffer is taken from its nearest edge; unknown effects leave the buffer as it is.
void ApplyImageEffect(int width, int height, unsigned char* pixels, int effect);

// Fills the rectangle of the DC with the gradient in one bitmap draw; nothing for an empty
// rectangle or an unknown type.
void FillGradient(wxDC& dc, const wxRect& rect, const wxColour& c1, const wxColour& c2, int type, int effect);

}  // namespace tarvo::ui
