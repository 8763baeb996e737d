// Parsing and converting typed lengths.
#include "options/dialogs/model/measurement.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace tarvo::ui::dialogs::measurement {

namespace {

// The English names; the other languages' come from their catalogues.
constexpr BuiltInUnitName kUnits[] = {
    {L"millimeter", kMillimetre},
    {L"mm", kMillimetre},
    {L"centimeter", kCentimetre},
    {L"cm", kCentimetre},
    {L"meter", kMetre},
    {L"m", kMetre},
    {L"decimeter", kDecimetre},
    {L"dm", kDecimetre},
    {L"kilometer", kKilometre},
    {L"km", kKilometre},
    {L"inch", kInch},
    {L"in", kInch},
    {L"\"", kInch},
    {L"foot", kFoot},
    {L"ft", kFoot},
    {L"yard", kYard},
    {L"yd", kYard},
    {L"mile", kMile},
    {L"mi", kMile},
};

// The no-break space (0xA0) counts as a space, so a length pasted with one between number and unit
// still splits there. The set is fixed and does not depend on the process locale.
bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f' || c == 0xA0;
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Latin A-Z and the Cyrillic capitals 0x410-0x42F both lie 0x20 below their small letters, so one
// offset serves both. Ё lies outside that run and needs its own pair. Other letters come back
// unchanged, so an accented letter matches only in the same case.
wchar_t Lower(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= 0x410 && c <= 0x42F))
        return static_cast<wchar_t>(c + 0x20);
    if (c == 0x401)  // Ё
        return 0x451;
    return c;
}

bool SameName(std::wstring_view name, std::wstring_view candidate) {
    if (candidate.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Lower(name[i]) != Lower(candidate[i]))
            return false;
    return true;
}

struct ExtraUnitNames {
    std::function<UnitNames()> source;
    UnitNames names;
    bool asked = false;
};
ExtraUnitNames& Extra() {
    static ExtraUnitNames extra;
    return extra;
}

// The source's names, asked for once.
const UnitNames& ExtraNames() {
    ExtraUnitNames& extra = Extra();
    if (!extra.asked && extra.source) {
        // Set before the call, so the source is asked only once even if it gives no names, and a
        // source that itself looks up a unit does not start a second request.
        extra.asked = true;
        extra.names = extra.source();
    }
    return extra.names;
}

void SkipSpace(std::wstring_view text, std::size_t& pos) {
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
}

}  // namespace

// The first match wins: the English names, then the catalogue abbreviations, then the names from
// the source. A later list therefore cannot give a built-in name another meaning, and the source
// is asked only when both built-in lists fail.
int FindUnit(std::wstring_view name) {
    for (const auto& entry : kUnits)
        if (SameName(name, entry.name))
            return entry.unit;
    for (const auto& entry : CatalogueAbbreviations())
        if (SameName(name, entry.name))
            return entry.unit;
    for (const auto& [candidate, unit] : ExtraNames())
        if (SameName(name, candidate))
            return unit;
    return 0;
}

// Replaces the whole record, which also drops the names taken from the former source; the next
// name that is not built in asks the new one.
void SetUnitNamesSource(std::function<UnitNames()> source) {
    Extra() = ExtraUnitNames{std::move(source), {}, false};
}

std::optional<Measurement> Parse(std::wstring_view text, bool metric) {
    // The limit counts the text as typed, surrounding spaces included.
    if (text.size() > kMaxTextLength)
        return std::nullopt;
    std::size_t pos = 0;
    SkipSpace(text, pos);

    // The number, copied as plain ASCII for a locale-free conversion.
    std::string number;
    bool point = false;
    bool digits = false;
    for (; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        if (IsDigit(c)) {
            number += static_cast<char>(c);
            digits = true;
        } else if ((c == L'.' || c == L',') && !point) {
            // A comma is stored as ".", so "8,5" is converted as "8.5". A second point ends the
            // number: "1.2.3" leaves ".3" to be looked up as a unit.
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    // A point alone is no number, while ".5" and "5." are.
    if (!digits)
        return std::nullopt;

    Measurement result;
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), result.value, std::chars_format::fixed);
    // The conversion has to use up the whole collected text; a value read from only part of it is
    // refused.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(result.value) ||
        result.value < 0)
        return std::nullopt;

    SkipSpace(text, pos);
    const std::size_t unitStart = pos;
    // The word starts right where the number and its spaces end, so "21cm" and "21 cm" both give
    // "cm".
    while (pos < text.size() && !IsSpace(text[pos]))
        ++pos;
    const std::wstring_view unitWord = text.substr(unitStart, pos - unitStart);
    SkipSpace(text, pos);
    if (pos != text.size())
        return std::nullopt;  // a second word

    if (unitWord.empty()) {
        result.unit = metric ? kMillimetre : kInch;
    } else {
        result.unit = FindUnit(unitWord);
        if (result.unit == 0)
            return std::nullopt;
    }
    return result;
}

// Value and unit change together, which leaves millimetres or inches and makes a second call do
// nothing. Two yards become 72 inches, for example.
void Normalise(Measurement& m) {
    switch (m.unit) {
        case kCentimetre:
            m.value *= 10.0, m.unit = kMillimetre;
            break;
        case kMetre:
            m.value *= 1000.0, m.unit = kMillimetre;
            break;
        case kDecimetre:
            m.value *= 100.0, m.unit = kMillimetre;
            break;
        case kKilometre:
            m.value *= 1000000.0, m.unit = kMillimetre;
            break;
        case kFoot:
            m.value *= 12.0, m.unit = kInch;
            break;
        case kYard:
            m.value *= 36.0, m.unit = kInch;
            break;
        case kMile:
            m.value *= 63360.0, m.unit = kInch;
            break;
        default:
            break;
    }
}

std::optional<int> ConvertToUnits(Measurement m, int target) {
    Normalise(m);
    double out = 0;
    if (m.unit == kMillimetre)
        out = target == kMillimetre ? m.value * 1000.0 : m.value * 10000.0 / 254.0;
    else
        out = target == kMillimetre ? m.value * 25400.0 : m.value * 1000.0;
    // Cut before the range check, so a fraction above INT_MAX does not refuse a value whose whole
    // part still fits.
    out = std::trunc(out);
    // A double outside int's range has no int value; refuse it rather than convert.
    if (!std::isfinite(out) || out < 0 || out > static_cast<double>(INT_MAX))
        return std::nullopt;
    return static_cast<int>(out);
}

std::string FormatFixed(double value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 9)
        decimals = 9;
    // Room for the longest result: a sign, the 309 digits of the largest double, the point and 9
    // decimals.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return std::string();
    // std::to_chars writes no terminating null, so the length comes from `end`.
    return std::string(buffer, end);
}

std::string FormatUpTo(double value, int decimals) {
    std::string text = FormatFixed(value, decimals);
    // Zeros are cut only behind a point; without this test "210" with no decimals would become
    // "21". "210.00" is cut to "210." and then loses the point.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // A small negative value rounds to "-0.00", which the cut above turns into "-0".
    if (text == "-0")
        text = "0";
    return text;
}

// The digits are ASCII, so copying them character by character widens them correctly. There is no
// digit grouping, so the only "." to replace is the decimal point.
std::wstring FormatFixed(double value, int decimals, wchar_t point) {
    const std::string text = FormatFixed(value, decimals);
    std::wstring out(text.begin(), text.end());
    for (wchar_t& c : out)
        if (c == L'.')
            c = point;
    return out;
}

}  // namespace tarvo::ui::dialogs::measurement
