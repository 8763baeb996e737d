/*
 * Measures and draws check boxes with the native renderer, behind calls that work on a theme
 * handle. OpenThemeData allocates the handle, the size and drawing calls borrow it, and
 * CloseThemeData deletes it, so a non-null handle needs exactly one close and no use after that.
 * Both borrowing calls pass the state through CheckBoxFlags and return E_FAIL for a bad handle,
 * part or state before they reach the renderer.
 */
#include "ui/framework/controls/theme_api.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/tokenzr.h>
#include <wx/window.h>

namespace tarvo::ui::widgets {

struct ThemeApi::ThemeData {
    // Not owned; it must outlive the handle, because the renderer is given this pointer.
    wxWindow* window;
};

namespace {

// Renderer flags of a check box state; -1 for a state the library does not define.
int CheckBoxFlags(int state) {
    if (state < 1 || state > 12)
        return -1;
    // State 7 gives group 6 / 4 = 1 and mode 6 % 4 = 2, a pressed checked box. State 1 gives flags
    // 0, which is why failure is -1.
    const int group = (state - 1) / 4;  // 0 unchecked, 1 checked, 2 mixed
    const int mode = (state - 1) % 4;   // 0 normal, 1 hot, 2 pressed, 3 disabled
    int flags = 0;
    if (group == 1)
        flags |= wxCONTROL_CHECKED;
    else if (group == 2)
        flags |= wxCONTROL_UNDETERMINED;
    if (mode == 1)
        flags |= wxCONTROL_CURRENT;
    else if (mode == 2)
        flags |= wxCONTROL_PRESSED;
    else if (mode == 3)
        flags |= wxCONTROL_DISABLED;
    return flags;
}

}  // namespace

bool ThemeApi::IsThemeActive() {
    return true;
}

ThemeApi::Theme ThemeApi::OpenThemeData(wxWindow* window, const wxString& classList) {
    if (!window)
        return nullptr;
    wxStringTokenizer classes(classList, ";");
    while (classes.HasMoreTokens()) {
        // Blanks around a name and its case do not matter, so " button " matches.
        if (classes.GetNextToken().Strip(wxString::both).IsSameAs("Button", false))
            return new ThemeData{window};
    }
    return nullptr;
}

HRESULT ThemeApi::GetThemePartSize(Theme theme, wxDC*, int part, int state, const wxRect*, SizeKind,
                                   wxSize& size) {
    if (!theme || part != kButtonCheckBox || CheckBoxFlags(state) < 0)
        return E_FAIL;
    size = wxRendererNative::Get().GetCheckBoxSize(theme->window);
    return S_OK;
}

HRESULT ThemeApi::DrawThemeBackground(Theme theme, wxDC& dc, int part, int state, const wxRect& rect,
                                      const wxRect* clip) {
    const int flags = CheckBoxFlags(state);
    if (!theme || part != kButtonCheckBox || flags < 0)
        return E_FAIL;
    if (clip)
        dc.SetClippingRegion(*clip);
    wxRendererNative::Get().DrawCheckBox(theme->window, dc, rect, flags);
    if (clip)
        dc.DestroyClippingRegion();
    return S_OK;
}

HRESULT ThemeApi::CloseThemeData(Theme theme) {
    if (!theme)
        return E_FAIL;
    delete theme;
    return S_OK;
}

}  // namespace tarvo::ui::widgets
