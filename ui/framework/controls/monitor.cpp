// Display monitors and placing rectangles and dialogs on them.
#include "ui/framework/controls/framework_utils.h"
#include "platform/toolkit/toolkit.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <map>
#include <memory>

#ifdef __WXGTK__
#endif

namespace tarvo::ui {

void FitRectToArea(const wxRect& monitorRect, const wxRect& workArea, wxRect& rect, int flags) {
    const wxRect& area = (flags & kFitWorkArea) ? workArea : monitorRect;
    const int w = rect.width, h = rect.height;
    const int areaRight = area.x + area.width, areaBottom = area.y + area.height;
    if (flags & kFitCenter) {
        rect.x = area.x + (area.width - w) / 2;
        rect.y = area.y + (area.height - h) / 2;
    } else {
        rect.x = std::max(area.x, std::min(areaRight - w, rect.x));
        rect.y = std::max(area.y, std::min(areaBottom - h, rect.y));
    }
}

namespace gdi {

Monitor* Monitor::Get(int index) {
    if (index == wxNOT_FOUND || index < 0)
        return nullptr;
    // Kept for the run: callers hold monitor pointers as long as they like.
    static std::map<unsigned, std::unique_ptr<Monitor>> instances;
    auto& slot = instances[static_cast<unsigned>(index)];
    if (!slot)
        slot.reset(new Monitor(static_cast<unsigned>(index)));
    return slot.get();
}

Monitor* Monitor::FromMainWindow() {
    return wxTheApp ? FromWindow(wxTheApp->GetTopWindow()) : nullptr;
}

Monitor* Monitor::FromPoint(const wxPoint& point) {
    return Get(wxDisplay::GetFromPoint(point));
}

Monitor* Monitor::FromWindow(const wxWindow* window) {
    return window ? Get(wxDisplay::GetFromWindow(window)) : nullptr;
}

wxRect Monitor::GetWorkArea() const {
    if (index_ >= wxDisplay::GetCount())
        return wxRect();
    return wxDisplay(index_).GetClientArea();
}

wxRect Monitor::GetRect() const {
    if (index_ >= wxDisplay::GetCount())
        return wxRect();
    return wxDisplay(index_).GetGeometry();
}

}  // namespace gdi

void FitRectToMonitor(const gdi::Monitor& monitor, wxRect& rect, int flags) {
    FitRectToArea(monitor.GetRect(), monitor.GetWorkArea(), rect, flags);
}

void FitRectIntoWorkArea(wxRect& rect) {
    const gdi::Monitor* monitor =
        gdi::Monitor::FromPoint(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    if (!monitor)
        monitor = gdi::Monitor::FromMainWindow();
    if (!monitor)
        return;
    const wxRect work = monitor->GetWorkArea();
    if (work.IsEmpty())
        return;
    rect.width = std::min(rect.width, work.width);
    rect.height = std::min(rect.height, work.height);
    FitRectToMonitor(*monitor, rect, kFitWorkArea);
}

bool HasKeptSize(wxWindow* window) {
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(window ? wxGetTopLevelParent(window) : nullptr);
    if (!top || !(top->IsMaximized() || top->IsFullScreen()))
        return true;
    const gdi::Monitor* monitor = gdi::Monitor::FromWindow(top);
    if (!monitor)
        return true;
    return top->GetSize() == (top->IsFullScreen() ? monitor->GetRect() : monitor->GetWorkArea()).GetSize();
}

void CenterOnOwnerMonitor(wxDialog* dialog, wxWindow* owner) {
    if (!dialog)
        return;
    if (!owner && wxTheApp)
        owner = wxTheApp->GetTopWindow();
    if (!owner)
        return;
    if (const gdi::Monitor* monitor = gdi::Monitor::FromWindow(owner)) {
        wxRect rect = dialog->GetRect();
        FitRectToMonitor(*monitor, rect, kFitCenter);
        dialog->Move(rect.GetPosition());
        return;
    }
    // Off every monitor: the middle of the owner's size, as the owner's position is unknown.
    const wxSize ownerSize = owner->GetSize();
    const wxSize size = dialog->GetSize();
    dialog->Move(ownerSize.x / 2 - size.x / 2, ownerSize.y / 2 - size.y / 2);
}

wxPoint CentredOnOwner(wxWindow* owner, const wxSize& size) {
    const gdi::Monitor* monitor = owner ? gdi::Monitor::FromWindow(owner) : nullptr;
    if (!monitor || !owner->IsShownOnScreen()) {
        wxRect rect(wxPoint(0, 0), size);
        if (monitor)
            FitRectToMonitor(*monitor, rect, kFitCenter);
        else if (owner)
            rect.SetPosition(
                wxPoint(owner->GetSize().x / 2 - size.x / 2, owner->GetSize().y / 2 - size.y / 2));
        return rect.GetPosition();
    }
    // A maximised window fills its work area, also before the toolkit has heard of its new size.
    // A top-level window is where the X server has its frame: the toolkit may not know the frame.
    const auto* top = dynamic_cast<wxTopLevelWindow*>(owner);
    wxRect around = top && top->IsMaximized() ? monitor->GetWorkArea() : owner->GetScreenRect();
    if (wxRect frame; top && !top->IsMaximized() && ScreenFrameOf(owner, &frame))
        around = frame;
    wxRect rect(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2, size.x,
                size.y);
    FitRectToMonitor(*monitor, rect, kFitWorkArea);
    return rect.GetPosition();
}

namespace {

bool HasWindowManagerFrame(const wxDialog* dialog) {
    return !dialog->HasFlag(wxNO_BORDER) && !dialog->HasFlag(wxSIMPLE_BORDER);
}

// wxGTK learns how thick the window manager's frame is when it first shows a framed window that
// is not maximised; until then it counts a dialog's frame as its client area. A dialog centred
// before that grows by the frame once shown, down and to the right: it is centred again on its new
// size, once.
void CentreAgainWhenFramed(wxDialog* dialog, wxWindow* owner) {
    if (!HasWindowManagerFrame(dialog) || dialog->GetSize() != dialog->GetClientSize())
        return;
    auto done = std::make_shared<bool>(false);
    dialog->Bind(wxEVT_SIZE, [dialog, done, owner = wxWeakRef<wxWindow>(owner)](wxSizeEvent& event) {
        event.Skip();
        if (*done || dialog->GetSize() == dialog->GetClientSize())
            return;
        *done = true;
        if (owner && dialog->IsShown())
            dialog->Move(CentredOnOwner(owner.get(), dialog->GetSize()));
    });
}

// A size below what the sizer needs comes only before the window has its size (the X server's
// window made before the toolkit sized it): laid out in it, the controls get less than nothing
// and GTK warns of negative sizes. The size the window manager gives it next is laid out.
void LayOutOnlyWithRoom(wxDialog* dialog) {
    dialog->Bind(wxEVT_SIZE, [dialog](wxSizeEvent& event) {
        wxSizer* sizer = dialog->GetSizer();
        const wxSize room = dialog->GetClientSize();
        if (sizer && dialog->IsShown() && (room.x < sizer->GetMinSize().x || room.y < sizer->GetMinSize().y))
            return;
        event.Skip();
    });
}

void InvalidateBestSizes(wxWindow* window) {
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            InvalidateBestSizes(child);
}

}  // namespace

void FitAsShown(wxDialog* dialog) {
    if (!dialog || dialog->IsShown() || !dialog->GetSizer())
        return;
#ifdef __WXGTK__
    // GTK measures a control whose font was set before its window exists only once it does, and
    // wxGTK then fits the dialog to its sizer again as it shows it: its text fields come out
    // taller, and a dialog centred before that opens below its owner's centre. Made now, the
    // window measures its controls as they will show.
    const auto realize = platform::toolkit::Toolkit().gtk_widget_realize;
    if (!realize || !dialog->GetHandle())
        return;
    realize(dialog->GetHandle());
    InvalidateBestSizes(dialog);
    const wxSize need = dialog->ClientToWindowSize(dialog->GetSizer()->GetMinSize());
    wxSize size = dialog->GetSize();
    if (size.x >= need.x && size.y >= need.y)
        return;
    size.IncTo(need);
    dialog->SetSize(size);
    dialog->Layout();
#endif
}

void CentreOnOwner(wxDialog* dialog, wxWindow* owner) {
    if (!dialog)
        return;
    if (!owner)
        owner = dialog->GetParent() ? dialog->GetParent() : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (owner == dialog)
        owner = nullptr;
    if (!owner) {
        CenterOnOwnerMonitor(dialog);
        return;
    }
    // After GTK's own dialogs wxGTK can count no frame for a dialog of this kind: it is centred
    // for the frame the window manager will give it, which a later size that counts the frame
    // keeps.
    wxSize size = dialog->GetSize();
    if (HasWindowManagerFrame(dialog) && size == dialog->GetClientSize())
        size += FrameToComeOf(dialog, owner);
    dialog->Move(CentredOnOwner(owner, size));
    CentreAgainWhenFramed(dialog, owner);
    // Bound last, it runs first: a size with no room for the dialog reaches no other handler.
    LayOutOnlyWithRoom(dialog);
    KeepCentredOnceMapped(dialog);
}

}  // namespace tarvo::ui
