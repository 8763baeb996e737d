// The page panel's arithmetic.
#include "options/dialogs/model/page_geometry.h"

#include "options/dialogs/model/measurement.h"

#include <cstdint>

namespace tarvo::ui::dialogs::page {

Margins HeldToShown(const Margins& held, bool landscape) {
    if (!landscape)
        return held;
    return Margins{held.left, held.bottom, held.top, held.right};
}

Margins ShownToHeld(const Margins& shown, bool landscape) {
    if (!landscape)
        return shown;
    return Margins{shown.right, shown.top, shown.bottom, shown.left};
}

int PaperToInches(int thousandthsMm) {
    return static_cast<int>(static_cast<std::int64_t>(thousandthsMm) * 10 / 254);
}

MarginFault CheckMarginSums(const Margins& shown, int pageWidth, int pageHeight) {
    // Sums in 64 bits: two large margins must not wrap into a small one.
    if (static_cast<std::int64_t>(shown.left) + shown.right > pageWidth)
        return MarginFault::Left;
    if (static_cast<std::int64_t>(shown.top) + shown.bottom > pageHeight)
        return MarginFault::Top;
    return MarginFault::None;
}

int MarginLimit(int side) {
    return side > 0 ? side / 3 : 0;
}

MarginSide MarginOverLimit(const Margins& shown, int pageWidth, int pageHeight) {
    const int across = MarginLimit(pageWidth);
    const int down = MarginLimit(pageHeight);
    if (shown.left > across)
        return MarginSide::Left;
    if (shown.top > down)
        return MarginSide::Top;
    if (shown.right > across)
        return MarginSide::Right;
    if (shown.bottom > down)
        return MarginSide::Bottom;
    return MarginSide::None;
}

std::wstring FormatMarginLimit(int thousandthsInch, bool metric, std::wstring_view millimetres,
                               wchar_t point) {
    const std::int64_t limit = thousandthsInch > 0 ? thousandthsInch : 0;
    if (!metric)
        return measurement::FormatFixed(static_cast<double>(limit / 10) / 100.0, 2, point) + L"\"";
    // The most tenths of a millimetre that a field turns into no more than the limit: a field's
    // length is cut to whole thousandths of an inch, so t tenths are taken while t / 0.254 is
    // below limit + 1.
    const std::int64_t tenths = ((limit + 1) * 254 + 999) / 1000 - 1;
    return measurement::FormatFixed(static_cast<double>(tenths) / 10.0, 1, point) + L" " +
           std::wstring(millimetres);
}

bool IsOfferedFormSize(int width, int height) {
    auto inRange = [](int v) { return v >= 25400 && v <= 5080000; };
    return inRange(width) && inRange(height);
}

std::wstring FormatMargin(int thousandthsInch, bool metric, std::wstring_view millimetres, wchar_t point) {
    if (!metric)
        return measurement::FormatFixed(thousandthsInch / 1000.0, 2, point) + L"\"";
    return measurement::FormatFixed(thousandthsInch * 254.0 / 10000.0, 1, point) + L" " +
           std::wstring(millimetres);
}

}  // namespace tarvo::ui::dialogs::page
