// Display monitors and placing rectangles and dialogs on them.
#include "ui/framework/controls/framework_utils.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <map>
#include <memory>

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
    const auto* top = dynamic_cast<wxTopLevelWindow*>(owner);
    const wxRect around = top && top->IsMaximized() ? monitor->GetWorkArea() : owner->GetScreenRect();
    wxRect rect(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2, size.x,
                size.y);
    FitRectToMonitor(*monitor, rect, kFitWorkArea);
    return rect.GetPosition();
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
    dialog->Move(CentredOnOwner(owner, dialog->GetSize()));
}

}  // namespace tarvo::ui
