// The start's environment changes, made before any thread reads the environment.
#include "app/startup/start_environment.h"

#include "platform/toolkit/toolkit.h"

#include <wx/defs.h>
#include <wx/fontmap.h>
#include <wx/intl.h>

#include <cstdlib>

namespace {

// wxWidgets names the file names' encoding for GLib as it starts, where none is named or the
// locale's is asked for: the locale's character set, or UTF-8 for ASCII or one it does not know.
// Named here first, the same way, it finds one named and leaves it.
void SetFileNameEncoding() {
    const char* given = getenv("G_FILENAME_ENCODING");
    wxString name = wxString(given ? given : "").BeforeFirst(',');
    if (!name.empty() && name.CmpNoCase("@locale") != 0)
        return;
    name = wxLocale::GetSystemEncodingName().Upper();
    if (!name.empty() && wxFontMapperBase::GetEncodingFromName(name) == wxFONTENCODING_DEFAULT)
        name.clear();
    if (name.empty())
        name = "UTF-8";
    setenv("G_FILENAME_ENCODING", name.utf8_str(), 1);
}

}  // namespace

void SettleStartEnvironment() {
    // Docking places top-level windows at screen positions, which Wayland forbids.
    setenv("GDK_BACKEND", "x11", 0);
    SetFileNameEncoding();
    // GDK keeps the launcher's start-up id as it is loaded and removes it from the environment as
    // it opens the display, so that no program started from here claims it: removed now, it is
    // the same.
    unsetenv("DESKTOP_STARTUP_ID");
    // Without the library nothing is lost.
    if (const auto fontMap = platform::toolkit::Toolkit().pango_cairo_font_map_get_default)
        fontMap();
}
