// Gradient renderers, the displacement effects and the fill that draws them.
#include "ui/framework/controls/gradient.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::ui {

namespace {

unsigned char ClampChannel(double value) {
    // Truncated toward zero; rounding slips at the far corners must not wrap around.
    return static_cast<unsigned char>(std::clamp(std::trunc(value), 0.0, 255.0));
}

double HalfDiagonal(int width, int height) {
    return std::sqrt(0.5 * height * 0.5 * height + 0.5 * width * 0.5 * width);
}

}  // namespace

GradientRendererType::GradientRendererType(const wxRect& r, const wxColour& c1, const wxColour& c2)
    : r1(c1.Red()),
      g1(c1.Green()),
      b1(c1.Blue()),
      r2(c2.Red()),
      g2(c2.Green()),
      b2(c2.Blue()),
      width(r.width),
      height(r.height),
      rect(r) {}

ColorRef GradientRendererType::Mix(double t) const {
    auto channel = [t](unsigned char a, unsigned char b) { return ClampChannel(a * (1 - t) + b * t); };
    return MakeColorRef(channel(r1, r2), channel(g1, g2), channel(b1, b2));
}

double CachedGradientRenderer::Linear(int position, int extent) {
    return static_cast<double>(position) / extent;
}

double CachedGradientRenderer::Cylinder(int position, int extent) {
    const double turn = static_cast<double>(position + extent / 10) / extent;
    return 1 - std::fabs(std::cos(turn * std::numbers::pi / 2));
}

ColorRef HorGradientRenderer::ColorAt(int x, int) {
    return Cached(x, [&] { return Linear(x, width); });
}

ColorRef VertGradientRenderer::ColorAt(int, int y) {
    return Cached(y, [&] { return Linear(y, height); });
}

ColorRef HorCylGradientRenderer::ColorAt(int x, int) {
    return Cached(x, [&] { return Cylinder(x, width); });
}

ColorRef VertCylGradientRenderer::ColorAt(int, int y) {
    return Cached(y, [&] { return Cylinder(y, height); });
}

RadialGradientRenderer::RadialGradientRenderer(const wxRect& r, const wxColour& c1, const wxColour& c2)
    : GradientRendererType(r, c1, c2), R(HalfDiagonal(r.width, r.height)) {}

ColorRef RadialGradientRenderer::ColorAt(int x, int y) {
    const double dx = (x - width / 2) / R;
    const double dy = (y - height / 2) / R;
    const double m = std::sqrt(dx * dx + dy * dy);
    return m <= 1 ? Mix(m) : MakeColorRef(r2, g2, b2);
}

DiagonalGradientRenderer::DiagonalGradientRenderer(const wxRect& r, const wxColour& c1, const wxColour& c2,
                                                   bool reverse)
    : GradientRendererType(r, c1, c2),
      R(HalfDiagonal(r.width, r.height)),
      k(reverse ? static_cast<double>(r.height) / (r.GetLeft() - (r.GetLeft() + r.width))
                : static_cast<double>(r.height) / r.width) {}

ColorRef DiagonalGradientRenderer::ColorAt(int x, int y) {
    // (X0, Y0) is the foot of the perpendicular from the pixel to the line of slope k through
    // the centre; the colour depends on the distance to it.
    const double f = -1 / k;
    const int dx = x - width / 2;
    const int dy = y - height / 2;
    const double B = std::trunc(dy - f * dx);
    const double X0 = std::trunc(B / (k - f));
    const double Y0 = std::trunc(B + f * X0);
    const double ex = x - 0.5 * width - X0;
    const double ey = y - 0.5 * height - Y0;
    const double v = std::sqrt(ex * ex + ey * ey) / (2 * R);
    auto channel = [v](unsigned char a, unsigned char b) {
        return ClampChannel(a * (0.5 + v) + b * (0.5 - v));
    };
    return MakeColorRef(channel(r1, r2), channel(g1, g2), channel(b1, b2));
}

std::unique_ptr<GradientRendererType> CreateGradientRenderer(int type, const wxRect& rect, const wxColour& c1,
                                                             const wxColour& c2) {
    switch (type) {
        case kGradientHorizontal:
            return std::make_unique<HorGradientRenderer>(rect, c1, c2);
        case kGradientVertical:
            return std::make_unique<VertGradientRenderer>(rect, c1, c2);
        case kGradientHorizontalCylinder:
            return std::make_unique<HorCylGradientRenderer>(rect, c1, c2);
        case kGradientVerticalCylinder:
            return std::make_unique<VertCylGradientRenderer>(rect, c1, c2);
        case kGradientRadial:
            return std::make_unique<RadialGradientRenderer>(rect, c1, c2);
        case kGradientDiagonal:
        case kGradientDiagonal2:
            return std::make_unique<DiagonalGradientRenderer>(rect, c1, c2, false);
        case kGradientDiagonalReversed:
            return std::make_unique<DiagonalGradientRenderer>(rect, c1, c2, true);
        default:
            return nullptr;
    }
}

namespace {

// The pixels of `part` (inside `rect`, in the same coordinates) of a gradient over `rect`, 4 bytes
// each as RenderGradient gives them, without an effect.
std::vector<unsigned char> RenderGradientPart(const wxRect& rect, const wxRect& part, const wxColour& c1,
                                              const wxColour& c2, int type) {
    std::unique_ptr<GradientRendererType> renderer = CreateGradientRenderer(type, rect, c1, c2);
    if (!renderer)
        return {};
    std::vector<unsigned char> pixels(static_cast<size_t>(part.width) * part.height * 4);
    unsigned char* p = pixels.data();
    const int left = part.x - rect.x, top = part.y - rect.y;
    for (int i = top; i < top + part.height; ++i) {
        for (int j = left; j < left + part.width; ++j, p += 4) {
            const ColorRef c = renderer->ColorAt(j, i);
            p[0] = static_cast<unsigned char>(c >> 16);
            p[1] = static_cast<unsigned char>(c >> 8);
            p[2] = static_cast<unsigned char>(c);
        }
    }
    return pixels;
}

}  // namespace

namespace {

// Effect 4 moves each pixel along its own row only, so on a gradient whose rows are each of one
// colour it changes nothing.
int EffectThatChangesPixels(int type, int effect) {
    const bool uniformRows = type == kGradientVertical || type == kGradientVerticalCylinder;
    return effect == 4 && uniformRows ? 0 : effect;
}

}  // namespace

std::vector<unsigned char> RenderGradient(const wxRect& rect, const wxColour& c1, const wxColour& c2,
                                          int type, int effect) {
    if (rect.width <= 0 || rect.height <= 0)
        return {};
    effect = EffectThatChangesPixels(type, effect);
    std::vector<unsigned char> pixels = RenderGradientPart(rect, rect, c1, c2, type);
    if (effect != 0 && !pixels.empty())
        ApplyImageEffect(rect.width, rect.height, pixels.data(), effect);
    return pixels;
}

namespace {

// A computed source coordinate as an index inside [0, limit): the formulas can point past the
// buffer's edges (and the centre pixel's angle is undefined), so such pixels take the nearest
// edge's pixel.
int SourceIndex(double value, int limit) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), 0.0, static_cast<double>(limit - 1)));
}

// atan(dy / dx), with the vertical through the centre at plus or minus a quarter turn and the
// centre pixel itself, whose angle is undefined, at 0.
double Angle(int dy, int dx) {
    if (dx == 0)
        return dy == 0 ? 0.0 : std::copysign(std::numbers::pi / 2, dy);
    return std::atan(static_cast<double>(dy) / dx);
}

}  // namespace

void ApplyImageEffect(int width, int height, unsigned char* pixels, int effect) {
    if (effect < 1 || effect >= kImageEffectCount || width <= 0 || height <= 0 || !pixels)
        return;
    const size_t count = static_cast<size_t>(width) * height;
    const std::vector<unsigned char> source(pixels, pixels + count * 4);
    const double q = std::sqrt(0.25 * width * 0.25 * width + 0.25 * height * 0.25 * height);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const double a = Angle(i - height / 2, j - width / 2);
            const double Y = i - 0.5 * height;
            const double Z = j - 0.5 * width;
            const double d = std::sqrt(Y * Y + Z * Z);
            double column = j, row = i;
            switch (effect) {
                case 1: {
                    const double s = std::sqrt(2 * q * d);
                    column = std::cos(a) * s;
                    row = std::fabs(std::sin(a) * s);
                    break;
                }
                case 2:
                    column = d * d / q * std::cos(a);
                    row = std::fmod(std::trunc(std::fabs(d * d / q * std::sin(a))), height);
                    break;
                case 3: {
                    const double a2 = a + 0.125 * d;
                    column = std::fabs(std::cos(a2) * d);
                    row = std::fabs(std::sin(a2) * d);
                    break;
                }
                case 4: {
                    const int n = static_cast<int>(std::trunc(a + d / 10)) % 32;
                    column = std::abs(n + j - width / 2 - 8);
                    break;
                }
                case 5:
                    column = std::fabs(std::cos(a) * d);
                    row = std::fabs(std::sin(a) * d);
                    break;
            }
            const size_t from =
                static_cast<size_t>(SourceIndex(row, height)) * width + SourceIndex(column, width);
            unsigned char* to = pixels + (static_cast<size_t>(i) * width + j) * 4;
            std::copy_n(&source[from * 4], 3, to);
        }
    }
}

void FillGradient(wxDC& dc, const wxRect& rect, const wxColour& c1, const wxColour& c2, int type,
                  int effect) {
    if (rect.width <= 0 || rect.height <= 0)
        return;
    effect = EffectThatChangesPixels(type, effect);
    // Only what the DC can show is computed: a control drawn on its own repaints the strip's whole
    // background into a buffer of the control's size. An effect moves pixels across the whole
    // rectangle, so it is computed whole.
    wxRect part = rect;
    wxRect visible;
    dc.GetClippingBox(visible);
    if (effect == 0 && !visible.IsEmpty())
        part.Intersect(visible.Inflate(1));
    if (part.IsEmpty())
        return;
    const std::vector<unsigned char> pixels = effect == 0 ? RenderGradientPart(rect, part, c1, c2, type)
                                                          : RenderGradient(rect, c1, c2, type, effect);
    if (pixels.empty())
        return;
    wxImage image(part.width, part.height, false);
    unsigned char* rgb = image.GetData();
    for (size_t n = 0; n < pixels.size() / 4; ++n, rgb += 3) {
        rgb[0] = pixels[n * 4 + 2];
        rgb[1] = pixels[n * 4 + 1];
        rgb[2] = pixels[n * 4];
    }
    dc.DrawBitmap(wxBitmap(image), part.GetTopLeft());
}

}  // namespace tarvo::ui
