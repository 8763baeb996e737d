#pragma once

// Small helpers the whole framework shares: colours, the menu font, monitors and placement,
// bitmaps, strings, embedded resource text, the workspace attribute functions and BusyCursor.
// GUI thread only; nothing here shows a message.

#include "platform/desktop/message_box.h"
#include "ui/framework/model/xml_attrs.h"

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

class wxDC;
class wxDialog;
class wxTopLevelWindow;
class wxWindow;
class wxXmlNode;

namespace tarvo::ui {

// ---- Colours -------------------------------------------------------------------------------

// Hue, lightness and saturation on the 0..240 scale of the Windows colour dialog.
void RgbToHls(const wxColour& colour, std::uint16_t& hue, std::uint16_t& lightness,
              std::uint16_t& saturation);
// The same conversion under the name the toolbar code uses.
inline void ColorToHls(const wxColour& colour, std::uint16_t& hue, std::uint16_t& lightness,
                       std::uint16_t& saturation) {
    RgbToHls(colour, hue, lightness, saturation);
}

// ---- Menu font -----------------------------------------------------------------------------

// Flag bit of the font functions: the bold variant.
constexpr int kMenuFontBold = 2;

// The system's menu font (GTK has one UI font; it serves as the menu font), bold with flag 2.
wxFont GetMenuFont(int flags = 0);
// Pixel height of the menu font.
int GetMenuFontHeight();
// The cached menu font for the flags: the same font object until the cache is reset.
wxFont GetMenuHFont(int flags = 0);
// Empties the font cache.
void DeleteCachedFonts();
// Empties the font cache and tells the windows that cache metrics (SettingsChangedDelegate).
void ResetFontCache();

// ---- Bitmaps and icons ---------------------------------------------------------------------

// Copies cx by cy pixels from the bitmap's origin to (x, y) of the DC; nothing for an invalid bitmap.
void DrawBitmap(const wxBitmap& bitmap, wxDC& dc, int x, int y, int cx, int cy);
// DrawBitmap with the bitmap's whole size.
void DrawBitmapAt(const wxBitmap& bitmap, wxDC& dc, int x, int y);
// The measured size of an icon (a palette's tab icon): twice its horizontal hot spot, the centre,
// on both sides, so an odd width loses a pixel; (0, 0) for an empty icon.
wxSize GetIconHotSpotSize(const wxBitmapBundle& icon);

// ---- Strings and resources -----------------------------------------------------------------

wxString StringFromNullable(const wchar_t* text);
// Copies the text into the buffer of `capacity` characters, truncating, always terminated.
void CopyString(const wxString& text, wchar_t* buffer, std::size_t capacity);
wxString IntToString(int value);

// The text of an embedded resource of `module` (null, empty or a module that is not loaded:
// the program); empty when the resource is missing. The bytes are read as UTF-8.
wxString LoadResourceText(const wchar_t* name, const wchar_t* type, const wchar_t* module = nullptr);
wxString LoadResourceTextA(const char* name, const char* type, const wchar_t* module = nullptr);

// ---- Focus ---------------------------------------------------------------------------------

// Whether a standard (toolkit-native) dialog such as a message box or a file dialog is running
// modally, i.e. the keyboard focus is inside it.
bool IsFocusInStandardDialog();

// ---- Workspace attributes ------------------------------------------------------------------

// Appends "left", "top", "width" and "height", in this order.
void XmlSetRectAttrs(wxXmlNode* node, const wxRect& rect);
// The rectangle of "left", "top", "width", "height"; each 0 when absent or malformed, and a
// negative width or height is 0.
wxRect XmlGetRectAttrs(const wxXmlNode* node);
// Moves and sizes the window to the node's rectangle, then shows it as "visible" says (default shown).
void XmlApplyWindowRect(const wxXmlNode* node, wxWindow* window);
// Appends the window's rectangle and "visible".
void XmlSaveWindowRect(wxXmlNode* node, const wxWindow* window);

// ---- Placement -----------------------------------------------------------------------------

// Flags of FitRectToMonitor.
constexpr int kFitCenter = 1;    // centre on the area instead of keeping inside
constexpr int kFitWorkArea = 2;  // the work area instead of the whole monitor

// Centres the rectangle on the area (kFitCenter) or moves it inside (a rectangle larger than
// the area sticks to its left and top edges); the size never changes. `monitorRect` is used
// without kFitWorkArea, `workArea` with it.
void FitRectToArea(const wxRect& monitorRect, const wxRect& workArea, wxRect& rect, int flags);

namespace gdi {

// One display monitor; the objects live until the program ends, so a pointer stays valid.
class Monitor {
public:
    // The monitor of the application's top window; null without one.
    static Monitor* FromMainWindow();
    // The monitor that holds the screen point; null when none does.
    static Monitor* FromPoint(const wxPoint& point);
    // The monitor of a window; null when it is on none.
    static Monitor* FromWindow(const wxWindow* window);

    // Area without panels and docks, in screen coordinates.
    wxRect GetWorkArea() const;
    // The whole monitor.
    wxRect GetRect() const;
    unsigned GetIndex() const { return index_; }

private:
    explicit Monitor(unsigned index) : index_(index) {}
    static Monitor* Get(int index);
    unsigned index_;
};

}  // namespace gdi

void FitRectToMonitor(const gdi::Monitor& monitor, wxRect& rect, int flags);
// Makes a window rectangle lie wholly inside the work area of the monitor that holds its centre
// (else of the main window's): no larger than the area, then moved inside. Nothing without a
// monitor.
void FitRectIntoWorkArea(wxRect& rect);
// Whether the window's top-level window has the size it keeps: one shown maximised (or full
// screen) keeps its former size until the window manager has made it fill its monitor's work area
// (the whole monitor); what is laid out before then is laid out again at that size.
bool HasKeptSize(wxWindow* window);
// Centres the dialog on the monitor of its owner (default: the application's top window);
// without a monitor it goes to the middle of the owner's size.
void CenterOnOwnerMonitor(wxDialog* dialog, wxWindow* owner = nullptr);
// Centres the dialog on its owner (default: its parent, else the application's top window) and
// keeps it wholly in the work area of the owner's monitor; on the owner's monitor when the owner
// is not on screen. Centred again, once, should the toolkit learn the window manager's frame only
// as it shows the dialog, and checked again once mapped (KeepCentredOnceMapped). Not laid out
// while the toolkit gives it less room than its sizer needs.
void CentreOnOwner(wxDialog* dialog, wxWindow* owner = nullptr);
// What the window manager's frame will add around the dialog, not shown yet: what it added to the
// last dialog of the kind the X server held, else what it adds to the owner; nothing without GTK.
wxSize FrameToComeOf(wxDialog* dialog, wxWindow* owner);
// Checks the dialog's place once it is mapped, and on each place and size the window manager gives
// it until it sits centred on its owner as the X server holds both frames; moves it there. Nothing
// for a dialog without a window manager's frame.
void KeepCentredOnceMapped(wxDialog* dialog);
// Gives a dialog not shown yet the size showing it will give it: never smaller than its sizer
// needs once the toolkit measures its controls as shown. Before centring it.
void FitAsShown(wxDialog* dialog);
// Whether the object is of one of the named classes (or derives from one); a name the program
// does not link is no match.
bool IsKindOfAny(const wxObject* object, std::initializer_list<const char*> classNames);
// Where a window of the size (its window manager's frame included) goes when centred so on the
// owner's frame (null: the screen's origin).
wxPoint CentredOnOwner(wxWindow* owner, const wxSize& size);
// The frame the window manager drew around the window's top-level window, as the X server has
// it; false while that window is not on the screen (or where the display is not X11).
bool ScreenFrameOf(wxWindow* window, wxRect* frame);
// How much wider and taller the window manager's frame makes the shown window's top-level
// window, as the X server has it; nothing while it is not shown.
wxSize FrameDecorationsOf(wxWindow* window);
// Widens a top-level window not shown yet so that the window manager's title bar shows its
// title whole; true when it was widened.
bool FitTitle(wxTopLevelWindow* window);
// Makes the toolkit's own dialogs open centred on their owner: GTK's message boxes and file
// choosers (also those the document engine shows), placed with their frame, and wxWidgets' own
// dialogs (the password box). Also widens every modal dialog of the program to hold its title.
// Once, after the toolkit started.
void CentreToolkitDialogsOnOwner();
// The toolkit's message box, as platform::SetMessageBoxShower takes it: GTK's, placed as above; a
// question with labels names its buttons with them. Answers wxOK, wxYES, wxNO or wxCANCEL.
int ShowToolkitMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                          const platform::MessageBoxLabels& labels);

// Ends a modal dialog as its cancel answer would. GTK's own dialogs (message boxes) run GTK's loop,
// which only their response ends.
void EndDialogAsCancelled(wxDialog* dialog);

// ---- Wait cursor ---------------------------------------------------------------------------

// Shows the wait cursor while it lives. Guards nest: the cursor comes back when the outermost ends.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void Begin();
    void End();

    // Whether the process-wide cursor that the guards set is the wait cursor.
    static bool Tests_IsWaitCursorSet();

private:
    int depth_ = 0;
    wxCursor remembered_;
    bool rememberedWait_ = false;
};

}  // namespace tarvo::ui
