/*
 * Holds the rules behind the menus as functions over plain values: filtering command lists,
 * keeping the recent files, preparing labels, translating keys, and computing sizes, colours and
 * mnemonics. Nothing is remembered between calls; the recent-files list belongs to the caller and
 * is changed in place. Labels follow one convention throughout: a TAB parts the label from the
 * shortcut and "&" marks a mnemonic. Derived colours go from RGB to HSL, are adjusted there in
 * integer percentages, and come back as RGB.
 */
#include "ui/commands/model/menu_model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace tarvo::ui::menu {

namespace fs = std::filesystem;

std::vector<PopupEntry> CollapseCommandList(const std::vector<std::optional<wxString>>& names,
                                            const std::function<bool(const wxString& name)>& usable) {
    std::vector<PopupEntry> kept;
    for (const std::optional<wxString>& name : names) {
        if (name) {
            // Without a predicate no name is kept, and so no separator either: the result is
            // empty.
            if (usable && usable(*name))
                kept.push_back(PopupEntry{*name, false});
        } else if (!kept.empty() && !kept.back().separator) {
            // Looking at the last kept entry, not the last input, merges separators around a
            // refused name: A, separator, refused B, separator, C becomes A, separator, C.
            kept.push_back(PopupEntry{wxString(), true});
        }
    }
    // A separator is added before it is known whether a usable command follows, so a trailing one
    // has to be taken off here.
    while (!kept.empty() && kept.back().separator)
        kept.pop_back();
    return kept;
}

namespace {

fs::path ToPath(const wxString& name) {
    return fs::path(name.utf8_string());
}

// Absolute, with links and dot segments resolved as far as the path exists.
fs::path Canonical(const wxString& name) {
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::absolute(ToPath(name), ec), ec);
    // When resolving fails, dot segments are folded by text alone and links stay unresolved, so a
    // comparison is still possible.
    if (ec)
        return fs::absolute(ToPath(name), ec).lexically_normal();
    return path;
}

}  // namespace

bool IsSameFile(const wxString& a, const wxString& b) {
    if (a == b)
        return true;
    // Two empty names were already found equal above; an empty name matches nothing else.
    if (a.empty() || b.empty())
        return false;
    if (Canonical(a) == Canonical(b))
        return true;
    std::error_code ec;
    // Compares the identity of the files on disk, which also matches hard links. An error, such as
    // a missing file, counts as not the same.
    return fs::equivalent(ToPath(a), ToPath(b), ec) && !ec;
}

int FindRecentFile(const std::vector<wxString>& files, const wxString& name) {
    for (std::size_t i = 0; i < files.size(); ++i)
        if (IsSameFile(files[i], name))
            return static_cast<int>(i);
    return -1;
}

void AddRecentFile(std::vector<wxString>& files, const wxString& name) {
    if (name.empty())
        return;
    const int found = FindRecentFile(files, name);
    if (found >= 0) {
        // Rotating a single element to the front keeps the order of the others: with A, B, C and C
        // found at 2, the list becomes C, A, B.
        std::rotate(files.begin(), files.begin() + found, files.begin() + found + 1);
        return;
    }
    files.insert(files.begin(), name);
    // The list is trimmed only after an insertion; moving an existing entry up returns earlier and
    // leaves the length alone.
    if (files.size() > kMaxRecentFiles)
        files.resize(kMaxRecentFiles);
}

int ToolbarItemPosition(const std::vector<bool>& isSeparator) {
    for (std::size_t i = 0; i < isSeparator.size(); ++i)
        if (isSeparator[i])
            return static_cast<int>(i);
    return -1;
}

std::size_t WindowListPosition(std::size_t itemCount, bool endsWithWindowsCommand) {
    // The test for zero keeps the unsigned subtraction from wrapping round to a huge position.
    return endsWithWindowsCommand && itemCount > 0 ? itemCount - 1 : itemCount;
}

wxString EscapeMenuText(const wxString& text) {
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        if (c == '&')
            out += "&&";
        else if (c == '\t')
            out += ' ';
        else
            out += c;
    }
    return out;
}

wxString WindowEntryLabel(std::size_t position, const wxString& title) {
    // Only the title is escaped: position 3 with "R&D" gives "3 R&&D".
    return wxString::Format("%zu ", position) + EscapeMenuText(title);
}

unsigned VkToGdkKeyval(std::uint16_t vk) {
    // Virtual keys use the capital's code, while GDK has separate values for the two cases; the
    // lower-case one is returned, so 0x41 becomes 0x61.
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9')
        return vk;
    // Both ranges are contiguous, so an offset is enough: F5 is 0x74 and becomes 0xffbe + 4 =
    // 0xffc2.
    if (vk >= 0x70 && vk <= 0x87)  // F1..F24
        return 0xffbe + (vk - 0x70);
    if (vk >= 0x60 && vk <= 0x69)  // numeric keypad digits
        return 0xffb0 + (vk - 0x60);
    switch (vk) {
        case 0x08:
            return 0xff08;  // Backspace
        case 0x09:
            return 0xff09;  // Tab
        case 0x0D:
            return 0xff0d;  // Return
        case 0x1B:
            return 0xff1b;  // Escape
        case 0x20:
            return 0x20;  // space
        case 0x21:
            return 0xff55;  // Page Up
        case 0x22:
            return 0xff56;  // Page Down
        case 0x23:
            return 0xff57;  // End
        case 0x24:
            return 0xff50;  // Home
        case 0x25:
            return 0xff51;  // Left
        case 0x26:
            return 0xff52;  // Up
        case 0x27:
            return 0xff53;  // Right
        case 0x28:
            return 0xff54;  // Down
        case 0x2D:
            return 0xff63;  // Insert
        case 0x2E:
            return 0xffff;  // Delete
        case 0x6A:
            return 0xffaa;  // keypad *
        case 0x6B:
            return 0xffab;  // keypad +
        case 0x6D:
            return 0xffad;  // keypad -
        case 0x6F:
            return 0xffaf;  // keypad /
        case 0xBB:
            return 0x2b;  // plus
        case 0xBC:
            return 0x2c;  // comma
        case 0xBD:
            return 0x2d;  // minus
        case 0xBE:
            return 0x2e;  // period
        default:
            return 0;
    }
}

int PopupItemHeight(int textHeight) {
    // The two branches meet without a jump: 16 gives 22 and 17 gives 23.
    return textHeight > 16 ? textHeight + 6 : 22;
}

int SeparatorHeight(int textHeight) {
    return textHeight / 2 + 2;
}

wxString MenuLabelPart(const wxString& text) {
    // The shortcut is cut off first, so an "&" in it cannot be taken for the label's. Only one "&"
    // is erased, which turns "R&&D" into "R&D".
    wxString label = text.BeforeFirst('\t');
    const size_t amp = label.find('&');
    if (amp != wxString::npos)
        label.erase(amp, 1);
    return label;
}

wxString MenuShortcutPart(const wxString& text) {
    // This searches from the end while MenuLabelPart stops at the first TAB; with two TABs the
    // text between them is in neither part.
    const size_t tab = text.rfind('\t');
    return tab == wxString::npos ? wxString() : text.Mid(tab + 1);
}

int PopupItemWidth(int widestLabel, int widestShortcut, bool checkColumn) {
    return widestLabel + widestShortcut + 44 + (checkColumn ? kCheckColumnWidth : 0);
}

int MenuBarItemWidth(int textWidth) {
    return textWidth + 4;
}

Hsl RgbToHsl(const Rgb& colour) {
    const double r = colour.r / 255.0, g = colour.g / 255.0, b = colour.b / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    // Greys keep hue and saturation 0; going on would divide by a zero difference.
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        // Hue is counted in sixths of the circle from the largest channel, and the 6 added for red
        // keeps it from going negative. Pure blue gives 4, then 4/6, stored as 170, with
        // saturation 255 and lightness 128.
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    return Hsl{static_cast<int>(std::lround(h * 255)), static_cast<int>(std::lround(s * 255)),
               static_cast<int>(std::lround(l * 255))};
}

namespace {
// Reads one channel off a curve over the hue circle: it rises from p to q in the first sixth,
// stays at q until one half, falls back by two thirds and then rests at p. One wrap each way is
// enough, since callers shift a hue of 0 to 1 by a third at most.
double HueToChannel(double p, double q, double t) {
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}
int ToByte(double v) {
    return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255);
}
}  // namespace

Rgb HslToRgb(const Hsl& colour) {
    const int l8 = std::clamp(colour.l, 0, 255);
    if (colour.s <= 0)
        return Rgb{l8, l8, l8};
    const double h = colour.h / 255.0, s = std::min(colour.s, 255) / 255.0, l = l8 / 255.0;
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return Rgb{ToByte(HueToChannel(p, q, h + 1.0 / 3)), ToByte(HueToChannel(p, q, h)),
               ToByte(HueToChannel(p, q, h - 1.0 / 3))};
}

int LightenPercent(int v, int percent) {
    // Multiplying before dividing matters in integer arithmetic: 200 lightened by 20 gives 200 +
    // 1100 / 100 = 211, whereas 20 / 100 alone would be 0.
    return v + percent * (255 - v) / 100;
}

int ScalePercent(int v, int percent) {
    return v * percent / 100;
}

namespace {
Rgb WithLightness(const Rgb& colour, int (*change)(int, int), int percent) {
    Hsl hsl = RgbToHsl(colour);
    // Hue and saturation are carried over unchanged, so a grey face stays grey: (240, 240, 240)
    // scaled to 82% becomes (196, 196, 196).
    hsl.l = change(hsl.l, percent);
    return HslToRgb(hsl);
}
Rgb Fill(const Rgb& highlight, int saturationPercent, int lightenPercent) {
    Hsl hsl = RgbToHsl(highlight);
    hsl.s = ScalePercent(hsl.s, saturationPercent);
    hsl.l = LightenPercent(hsl.l, lightenPercent);
    return HslToRgb(hsl);
}
}  // namespace

MenuColours DeriveMenuColours(const Rgb& face, const Rgb& highlight) {
    // The gradient colours are not derived; they keep the defaults from the struct.
    MenuColours c;
    c.lightFace = WithLightness(face, LightenPercent, 20);
    c.paleFace = WithLightness(face, LightenPercent, 73);
    c.whiteFace = WithLightness(face, LightenPercent, 75);
    c.disabledText = WithLightness(face, ScalePercent, 82);
    c.dimBullet = WithLightness(face, ScalePercent, 73);
    c.hotFill = Fill(highlight, 43, 70);
    c.pressedFill = Fill(highlight, 50, 50);
    return c;
}

std::vector<GradientBand> GradientBands(const Rgb& a, const Rgb& b, int left, int width) {
    std::vector<GradientBand> bands;
    if (width <= 0)
        return bands;
    const int n = std::max({std::abs(b.r - a.r), std::abs(b.g - a.g), std::abs(b.b - a.b)});
    if (n == 0) {
        bands.push_back(GradientBand{left, left + width, a});
        return bands;
    }
    // The band width stays fractional so that rounding does not add up. Each band starts where the
    // previous one ended, because both edges come from the same expression.
    const double w = static_cast<double>(width) / n;
    int last = left;
    for (int k = 0; k < n; ++k) {
        const int from = left + static_cast<int>(k * w);
        const int to = left + static_cast<int>((k + 1) * w);
        last = to;
        // With more steps than pixels, some bands have no width. For width 3 and 6 steps w is 0.5,
        // and only steps 1, 3 and 5 produce a band.
        if (to <= from)
            continue;
        bands.push_back(GradientBand{
            from, to, Rgb{a.r + k * (b.r - a.r) / n, a.g + k * (b.g - a.g) / n, a.b + k * (b.b - a.b) / n}});
    }
    // Truncating the last edge can leave a strip at the right. It takes b itself, since the loop
    // stops one step short of that colour.
    if (last < left + width)
        bands.push_back(GradientBand{last, left + width, b});
    return bands;
}

int MenuCharToItem(const std::vector<wxString>& itemTexts, wxUniChar ch) {
    const wxString wanted = wxString(ch).Upper();
    for (std::size_t i = 0; i < itemTexts.size(); ++i) {
        const wxString label = itemTexts[i].BeforeFirst('\t').Upper();
        // A marker needs "&" and a character after it; this also keeps length() - 1 below from
        // wrapping on an empty label.
        if (label.length() < 2)
            continue;
        // Starts at the second-last character, so k + 1 is always inside the label. Checking the
        // character before rejects a doubled "&": "R&&D" does not answer to D.
        for (size_t k = label.length() - 1; k-- > 0;) {
            if (label[k] == '&' && wxString(label[k + 1]) == wanted && (k == 0 || label[k - 1] != '&'))
                return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace tarvo::ui::menu
