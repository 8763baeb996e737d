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
