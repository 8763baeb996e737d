#pragma once
// Lengths as users type them: a number with an optional unit ("210", "21 cm", "8.5in", "11\""),
// parsed without regard to the process locale and converted to whole thousandths of a millimetre
// or of an inch. Pure functions; no toolkit.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo::ui::dialogs::measurement {

// Unit codes, as the validator keeps them.
enum Unit : int {
    kMillimetre = 1,
    kCentimetre = 2,
    kMetre = 3,
    kDecimetre = 4,
    kKilometre = 5,
    kInch = 6,
    kFoot = 7,
    kYard = 8,
    kMile = 9,
};

// Longest text looked at; anything longer is refused unread.
constexpr std::size_t kMaxTextLength = 64;

struct Measurement {
    double value = 0.0;  // finite, not negative
    int unit = kMillimetre;
};

// "number [unit]": whitespace around and between; number and unit may touch. The number is
// decimal digits with at most one "." or "," as the decimal point (no sign, exponent, hex, "nan"
// or "inf"). Unit names ignore case. Without a unit the number is in millimetres when `metric`,
// else in inches. Nothing (no number, a second word, an unknown unit, a too long text) is read
// as a value.
std::optional<Measurement> Parse(std::wstring_view text, bool metric);

// The unit's code (case ignored, Latin and Cyrillic), or 0 when unknown.
int FindUnit(std::wstring_view name);

// The abbreviation of each unit in every shipped catalogue (the first of its "Unit.Words.<unit>"
// words), built into the parser beside its English names.
struct BuiltInUnitName {
    const wchar_t* name;
    int unit;
};
std::span<const BuiltInUnitName> CatalogueAbbreviations();

// Further unit names (each with its unit code) beside the built-in ones: the words the
// catalogues of every installed language give. Asked once, when a name is first not among the
// built-in ones; null: none. Main thread.
using UnitNames = std::vector<std::pair<std::wstring, int>>;
void SetUnitNamesSource(std::function<UnitNames()> source);

// Normalises to millimetres or inches in place.
void Normalise(Measurement& m);

// Whole thousandths (truncated toward zero) of a millimetre for target kMillimetre, of an inch
// for any other target; nothing when the result does not fit a 32-bit int.
std::optional<int> ConvertToUnits(Measurement m, int target);

// `value` with `decimals` digits after a "." whatever the locale (decimals clamped to 0..9).
std::string FormatFixed(double value, int decimals);
// The same without the zeros that end the fraction, nor a "." that ends up last: "152.4", "210".
std::string FormatUpTo(double value, int decimals);
// The same with `point` as the decimal point ("8,5" for a comma).
std::wstring FormatFixed(double value, int decimals, wchar_t point);

}  // namespace tarvo::ui::dialogs::measurement
