#pragma once
// The page panel's arithmetic, apart from its windows: margins held relative to the portrait
// page and shown turned with the paper, the check that the shown margins fit the shown page, the
// paper forms that may be offered, and lengths written for the margin fields.

#include <string>
#include <string_view>

namespace tarvo::ui::dialogs::page {

// Thousandths of an inch.
struct Margins {
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Margins&) const = default;
};

// In landscape the held margins are shown a quarter turn clockwise: shown top = held left,
// right = held top, bottom = held right, left = held bottom. Portrait shows them as they are.
Margins HeldToShown(const Margins& held, bool landscape);
Margins ShownToHeld(const Margins& shown, bool landscape);

// Thousandths of a millimetre to thousandths of an inch (as the spooler's sizes are turned into
// page sizes: × 10 / 254, truncated).
int PaperToInches(int thousandthsMm);

// Which margin field does not fit. The shown margins are compared with the page as it stands
// (width and height already swapped for landscape): Left + Right against the width names the
// Left field, then Top + Bottom against the height the Top field. Equal sums fit.
enum class MarginFault { None, Left, Top };
MarginFault CheckMarginSums(const Margins& shown, int pageWidth, int pageHeight);

// The largest margin (thousandths of an inch) a page side of `side` thousandths of an inch takes:
// a third of it, as the PDF engine allows no more.
int MarginLimit(int side);
// Which shown margin passes its limit, looked at in the order left, top, right, bottom; left and
// right against the width of the page as it stands, top and bottom against its height.
enum class MarginSide { None, Left, Top, Right, Bottom };
MarginSide MarginOverLimit(const Margins& shown, int pageWidth, int pageHeight);
// A margin limit for the message naming it: the largest length in what the fields show (0.1 mm,
// or 0.01 inch) that the check takes, "70.0 mm", "2.75\"", with `point` as the decimal point.
std::wstring FormatMarginLimit(int thousandthsInch, bool metric, std::wstring_view millimetres = L"mm",
                               wchar_t point = L'.');

// Whether a form of this size (thousandths of a millimetre) is offered: 25.4 to 5080 mm
// (1 to 200 inches) in both directions.
bool IsOfferedFormSize(int width, int height);

// A margin (thousandths of an inch) for its field: "25.4 mm" when metric, else "1.00\"", with
// `point` as the decimal point.
std::wstring FormatMargin(int thousandthsInch, bool metric, std::wstring_view millimetres = L"mm",
                          wchar_t point = L'.');

// The form shown when none was saved.
inline const wchar_t* DefaultFormName(bool metric) {
    return metric ? L"A4" : L"Letter";
}

}  // namespace tarvo::ui::dialogs::page
