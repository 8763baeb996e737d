#pragma once
// The window-free rules of the program's menus: which entries a command popup keeps, the
// recent-files list, the Window menu's numbered labels, and the measuring, colour and mnemonic
// rules of the program-drawn menus (the toolbar's options prompt draws its own popups; the menu
// bar and ordinary popups are native and drawn by the toolkit). Links no GUI library.

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tarvo::ui::menu {

// ---- Command popups ------------------------------------------------------------------------

// One entry of a command popup: a command name, or a separator.
struct PopupEntry {
    wxString name;
    bool separator = false;
    bool operator==(const PopupEntry&) const = default;
};

// The entries a popup of the names keeps: names the predicate refuses are dropped; an absent
// name is a separator, kept only after a kept command and never twice in a row or at the end.
std::vector<PopupEntry> CollapseCommandList(const std::vector<std::optional<wxString>>& names,
                                            const std::function<bool(const wxString& name)>& usable);

// ---- Recent files --------------------------------------------------------------------------

constexpr std::size_t kMaxRecentFiles = 6;

// Whether two names stand for the same file: equal after making them absolute and resolving
// "." , ".." and symbolic links, or naming one existing file (a case-folding file system).
bool IsSameFile(const wxString& a, const wxString& b);
// The position of the entry that is the same file as name; -1 when none.
int FindRecentFile(const std::vector<wxString>& files, const wxString& name);
// Newest first: a file already listed moves to the top with the spelling it was stored with;
// a new one goes on top and the oldest drops off past kMaxRecentFiles.
void AddRecentFile(std::vector<wxString>& files, const wxString& name);

// ---- Insert positions ----------------------------------------------------------------------

// View > Toolbars: a new toolbar's item goes at the first separator (after the toolbars listed,
// before the menu's own commands); -1 when the menu has no separator.
int ToolbarItemPosition(const std::vector<bool>& isSeparator);
// The Window menu: its window list starts in front of a closing "Windows.command" entry, else
// at the end.
std::size_t WindowListPosition(std::size_t itemCount, bool endsWithWindowsCommand);

// ---- Labels --------------------------------------------------------------------------------

// A name (file, window title, toolbar title) as menu text: "&" doubled so it marks no
// mnemonic, a TAB shown as a blank so it splits off no shortcut text.
wxString EscapeMenuText(const wxString& text);

// The Window menu lists at most this many windows.
constexpr std::size_t kMaxWindowMenuEntries = 10;
// "<position> <title>", the position counted from 1.
wxString WindowEntryLabel(std::size_t position, const wxString& title);

// The GDK key value that shows a Windows virtual key in a native menu's shortcut column; 0 for a
// key without one.
unsigned VkToGdkKeyval(std::uint16_t vk);

// ---- Program-drawn popups: measuring --------------------------------------------------------

constexpr int kCheckColumnWidth = 24;
// Item height from the menu font's text height: text height + 6 above 16, else 22.
int PopupItemHeight(int textHeight);
// Separator height: text height / 2 + 2.
int SeparatorHeight(int textHeight);
// The label: the text up to the first TAB with its first "&" taken out.
wxString MenuLabelPart(const wxString& text);
// The shortcut: the text after the last TAB; empty without TAB.
wxString MenuShortcutPart(const wxString& text);
// Widest label + widest shortcut + 44, plus the check column for items that have one.
int PopupItemWidth(int widestLabel, int widestShortcut, bool checkColumn);
// Menu-bar item: text width + 4.
int MenuBarItemWidth(int textWidth);

// ---- Program-drawn popups: colours -----------------------------------------------------------

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// Hue, saturation and lightness, each on 0..255.
struct Hsl {
    int h = 0, s = 0, l = 0;
};
Hsl RgbToHsl(const Rgb& colour);
// A colour without saturation is the grey (l, l, l).
Rgb HslToRgb(const Hsl& colour);
// v + p% of what is left to 255, and p% of v, in integer arithmetic.
int LightenPercent(int v, int percent);
int ScalePercent(int v, int percent);

struct MenuColours {
    Rgb lightFace, paleFace, whiteFace, disabledText, dimBullet, hotFill, pressedFill;
    Rgb gradientStart{180, 196, 228};
    Rgb gradientEnd{255, 255, 255};
};
// The colours derived from the button face and the highlight colour.
MenuColours DeriveMenuColours(const Rgb& face, const Rgb& highlight);

// One band of a left-to-right gradient: [left, right) filled with colour.
struct GradientBand {
    int left = 0, right = 0;
    Rgb colour;
    bool operator==(const GradientBand&) const = default;
};
// The bands that fill [left, left + width) from a to b: as many bands as the largest channel
// difference, each one step further; what is left at the right is b. One band of a when the
// colours are equal.
std::vector<GradientBand> GradientBands(const Rgb& a, const Rgb& b, int left, int width);

// ---- Mnemonics ------------------------------------------------------------------------------

// The position of the first item whose label (up to the TAB) marks ch as its mnemonic with a
// single "&" (not "&&"), compared without regard to case; -1 when none.
int MenuCharToItem(const std::vector<wxString>& itemTexts, wxUniChar ch);

}  // namespace tarvo::ui::menu
