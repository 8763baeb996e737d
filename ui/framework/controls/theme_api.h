#pragma once

// Themed drawing of standard parts (the check box of the check list) through the toolkit's
// native renderer, behind the calls of the visual-styles library. Part and state numbers are
// the library's: class "Button", part 3 the check box, states 1-4 unchecked and 5-8 checked
// (normal, hot, pressed, disabled), 9-12 mixed.

#include "platform/base/wintypes.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxWindow;

namespace tarvo::ui::widgets {

class ThemeApi {
public:
    // An open theme: the window it draws for and the class it stands for.
    struct ThemeData;
    using Theme = ThemeData*;

    // Size kinds of GetThemePartSize.
    enum SizeKind { kMinSize = 0, kTrueSize = 1, kDrawSize = 2 };

    static constexpr int kButtonCheckBox = 3;

    // The native renderer always draws in the desktop's theme.
    static bool IsThemeActive();
    // A theme of the first class of the semicolon-separated list that is known ("Button",
    // any case); null when none is. Closed with CloseThemeData.
    static Theme OpenThemeData(wxWindow* window, const wxString& classList);
    static HRESULT GetThemePartSize(Theme theme, wxDC* dc, int part, int state, const wxRect* rect,
                                    SizeKind kind, wxSize& size);
    static HRESULT DrawThemeBackground(Theme theme, wxDC& dc, int part, int state, const wxRect& rect,
                                       const wxRect* clip);
    static HRESULT CloseThemeData(Theme theme);
};

}  // namespace tarvo::ui::widgets
