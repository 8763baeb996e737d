// Colours, menu font, bitmaps, strings, resource text and the standard-dialog focus test.
#include "ui/framework/controls/framework_utils.h"

#include "resources/embedded.h"
#include "ui/framework/model/delegate.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/settings.h>

#include <algorithm>
#include <map>
#include <vector>

namespace tarvo::ui {

void RgbToHls(const wxColour& colour, std::uint16_t& hue, std::uint16_t& lightness,
              std::uint16_t& saturation) {
    const int r = colour.Red(), g = colour.Green(), b = colour.Blue();
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int sum = mx + mn;
    const int diff = mx - mn;
    const int l = (sum * 240 + 255) / 510;
    lightness = static_cast<std::uint16_t>(l);
    if (diff == 0) {
        saturation = 0;
        hue = 160;
        return;
    }
    if (l <= 120)
        saturation = static_cast<std::uint16_t>((diff * 240 + sum / 2) / sum);
    else
        saturation = static_cast<std::uint16_t>((diff * 240 + (510 - sum) / 2) / (510 - sum));
    const int rd = ((mx - r) * 40 + diff / 2) / diff;
    const int gd = ((mx - g) * 40 + diff / 2) / diff;
    const int bd = ((mx - b) * 40 + diff / 2) / diff;
    int h;
    if (r == mx)
        h = bd - gd;
    else if (g == mx)
        h = 80 + rd - bd;
    else
        h = 160 + gd - rd;
    if (h < 0)
        h += 240;
    if (h > 240)
        h -= 240;
    hue = static_cast<std::uint16_t>(h);
}

// ---- Menu font ----

namespace {

std::map<int, wxFont>& FontCache() {
    static std::map<int, wxFont> cache;
    return cache;
}

// The height of the menu font, measured once per font (laying out a toolbar asks it per item);
// 0: not measured. It goes with the fonts.
int& CachedMenuFontHeight() {
    static int height = 0;
    return height;
}

}  // namespace

wxFont GetMenuFont(int flags) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (flags & kMenuFontBold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

int GetMenuFontHeight() {
    int& cached = CachedMenuFontHeight();
    if (cached > 0)
        return cached;
    // Measured off screen: the font's own pixel size would measure it on a screen context, at a
    // score of round trips to the X server, for the same height.
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(GetMenuHFont(0));
    cached = dc.GetCharHeight();
    return cached;
}

wxFont GetMenuHFont(int flags) {
    auto& cache = FontCache();
    if (auto it = cache.find(flags); it != cache.end())
        return it->second;
    auto base = cache.find(0);
    if (base == cache.end())
        base = cache.emplace(0, GetMenuFont(0)).first;
    if (flags == 0)
        return base->second;
    // Bold() makes a font object of its own, so the base entry stays as it is.
    const wxFont font = (flags & kMenuFontBold) ? base->second.Bold() : base->second;
    return cache.emplace(flags, font).first->second;
}

void DeleteCachedFonts() {
    FontCache().clear();
    CachedMenuFontHeight() = 0;
}

void ResetFontCache() {
    DeleteCachedFonts();
    tarvo::ui::events::SettingsChangedDelegate.Invoke();
}

// ---- Bitmaps ----

void DrawBitmap(const wxBitmap& bitmap, wxDC& dc, int x, int y, int cx, int cy) {
    if (!bitmap.IsOk())
        return;
    wxMemoryDC source;
    source.SelectObjectAsSource(bitmap);
    dc.Blit(x, y, cx, cy, &source, 0, 0, wxCOPY);
}

void DrawBitmapAt(const wxBitmap& bitmap, wxDC& dc, int x, int y) {
    if (!bitmap.IsOk())
        return;
    DrawBitmap(bitmap, dc, x, y, std::abs(bitmap.GetWidth()), std::abs(bitmap.GetHeight()));
}

wxSize GetIconHotSpotSize(const wxBitmapBundle& icon) {
    if (!icon.IsOk())
        return wxSize(0, 0);
    // An icon's hot spot is its centre; both sides come from the horizontal one.
    const int hot = icon.GetDefaultSize().GetWidth() / 2;
    return wxSize(2 * hot, 2 * hot);
}

// ---- Strings and resources ----

wxString StringFromNullable(const wchar_t* text) {
    return text ? wxString(text) : wxString();
}

void CopyString(const wxString& text, wchar_t* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0)
        return;
    const std::wstring wide = text.ToStdWstring();
    const std::size_t n = std::min(wide.size(), capacity - 1);
    std::copy_n(wide.data(), n, buffer);
    buffer[n] = L'\0';
}

wxString IntToString(int value) {
    return wxString::Format("%d", value);
}

namespace {

wxString TextOf(const std::optional<penvale::res::Bytes>& bytes) {
    if (!bytes)
        return wxString();
    const char* data = reinterpret_cast<const char*>(bytes->data());
    wxString text = wxString::FromUTF8(data, bytes->size());
    // Not UTF-8: one byte to one character, as the bytes stand.
    if (text.empty() && !bytes->empty())
        text = wxString(data, wxConvISO8859_1, bytes->size());
    return text;
}

std::string ModuleName(const wchar_t* module) {
    return module ? wxString(module).utf8_string() : std::string();
}

std::optional<penvale::res::Bytes> FindWithFallback(const std::string& module, const std::string& type,
                                                    const std::string& name) {
    // A module that is not loaded means the program, as a null module handle does.
    const bool loaded = penvale::res::ResolveModule(module) != penvale::res::ModuleKind::NotLoaded;
    return penvale::res::Find(loaded ? module : std::string(), type, name);
}

}  // namespace

wxString LoadResourceText(const wchar_t* name, const wchar_t* type, const wchar_t* module) {
    if (!name || !type)
        return wxString();
    return TextOf(
        FindWithFallback(ModuleName(module), wxString(type).utf8_string(), wxString(name).utf8_string()));
}

wxString LoadResourceTextA(const char* name, const char* type, const wchar_t* module) {
    if (!name || !type)
        return wxString();
    return TextOf(FindWithFallback(ModuleName(module), type, name));
}

// ---- Focus ----

namespace {

// Keeps the toolkit-native modal dialogs that are running: the hook sees every ShowModal.
class StandardDialogTracker : public wxModalDialogHook {
public:
    StandardDialogTracker() { Register(); }
    ~StandardDialogTracker() override { Unregister(); }
    bool Any() const { return !open_.empty(); }

protected:
    int Enter(wxDialog* dialog) override {
        if (IsStandard(dialog))
            open_.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { std::erase(open_, dialog); }

private:
    static bool IsStandard(wxDialog* dialog) {
        // Native dialogs are not plain wxDialog windows of ours: their class is a toolkit one.
        return IsKindOfAny(dialog, {"wxMessageDialog", "wxFileDialog", "wxDirDialog", "wxColourDialog",
                                    "wxFontDialog", "wxGenericMessageDialog"});
    }
    std::vector<wxDialog*> open_;
};

StandardDialogTracker& Tracker() {
    static StandardDialogTracker tracker;
    return tracker;
}

// Registers the hook as soon as the library is used, so dialogs opened before the first
// question are seen too.
[[maybe_unused]] const bool kTrackerReady = (Tracker(), true);

}  // namespace

bool IsFocusInStandardDialog() {
    return Tracker().Any();
}

}  // namespace tarvo::ui
