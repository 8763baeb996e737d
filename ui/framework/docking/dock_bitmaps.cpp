// The pictures of the docking drag, drawn once on first use: the central docker's cross (magenta
// around it, for its shape) with each zone highlighted in turn, and the four dock arrows.
#include "ui/framework/controls/popup_windows.h"

#include <wx/dcmemory.h>

#include <map>

namespace tarvo::ui {

namespace {

const wxColour kKey(255, 0, 255);
const wxColour kPlate(232, 236, 244);
const wxColour kHighlight(173, 215, 255);
const wxColour kOutline(99, 101, 99);
const wxColour kArrow(54, 92, 168);

// A triangle pointing in a direction (0 up, 1 down, 2 left, 3 right) inside the rectangle.
void DrawTriangle(wxDC& dc, const wxRect& r, int direction) {
    // For the rectangle at 29, 0 sized 30 by 30 the centre is 44, 15 and s is 10, so the upward
    // triangle has its tip at 44, 5 and its base from 34, 20 to 54, 20.
    const int cx = r.x + r.width / 2;
    const int cy = r.y + r.height / 2;
    const int s = std::min(r.width, r.height) / 3;
    wxPoint p[3];
    switch (direction) {
        case 0:
            p[0] = {cx, cy - s}, p[1] = {cx - s, cy + s / 2}, p[2] = {cx + s, cy + s / 2};
            break;
        case 1:
            p[0] = {cx, cy + s}, p[1] = {cx - s, cy - s / 2}, p[2] = {cx + s, cy - s / 2};
            break;
        case 2:
            p[0] = {cx - s, cy}, p[1] = {cx + s / 2, cy - s}, p[2] = {cx + s / 2, cy + s};
            break;
        default:
            p[0] = {cx + s, cy}, p[1] = {cx - s / 2, cy - s}, p[2] = {cx - s / 2, cy + s};
            break;
    }
    dc.SetPen(wxPen(kArrow));
    dc.SetBrush(wxBrush(kArrow));
    dc.DrawPolygon(3, p);
}

void DrawPlate(wxDC& dc, const wxRect& r, bool hot) {
    dc.SetPen(wxPen(kOutline));
    dc.SetBrush(wxBrush(hot ? kHighlight : kPlate));
    dc.DrawRectangle(r);
}

// highlighted: 0 none, else the drop code whose zone is lit.
wxBitmap DrawCentral(int highlighted) {
    // Three squares of 30 that overlap by one pixel at each joint make 88: the middle starts at
    // 29, the last pixel of the arm before it, and ends at 58, where the next arm begins.
    wxBitmap bitmap(88, 88, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kKey));
    dc.Clear();
    const wxRect middle(29, 29, 30, 30);
    // Each arm carries the drop code that lights it and the direction of its triangle; the code is
    // the direction plus 2.
    const struct {
        wxRect rect;
        int code;
        int direction;
    } arms[] = {{wxRect(29, 0, 30, 30), 2, 0},
                {wxRect(29, 58, 30, 30), 3, 1},
                {wxRect(0, 29, 30, 30), 4, 2},
                {wxRect(58, 29, 30, 30), 5, 3}};
    for (const auto& arm : arms) {
        DrawPlate(dc, arm.rect, highlighted == arm.code);
        DrawTriangle(dc, arm.rect, arm.direction);
    }
    // Drawn after the arms, so its outline and fill decide the pixels it shares with them.
    DrawPlate(dc, middle, highlighted == 1);
    // The middle: a small window with a title bar, standing for "join as a tab".
    dc.SetPen(wxPen(kArrow));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(middle.x + 7, middle.y + 8, 16, 14);
    dc.SetBrush(wxBrush(kArrow));
    dc.DrawRectangle(middle.x + 7, middle.y + 8, 16, 4);
    // The bitmap must leave the memory DC before it is returned, because a bitmap still selected
    // into one DC cannot be used in another.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap DrawArrow(int direction, bool hot) {
    // Up and down arrows are 29 wide and 32 high; left and right ones have the two swapped.
    const bool vertical = direction < 2;
    wxBitmap bitmap(vertical ? 29 : 32, vertical ? 32 : 29, 24);
    wxMemoryDC dc(bitmap);
    const wxRect all(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
    DrawPlate(dc, all, hot);
    DrawTriangle(dc, all, direction);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap Draw(const wxString& name) {
    // The position in this table is the drop code passed to DrawCentral, so the order matters: the
    // LEFT name is at 4 and lights the arm with code 4.
    static const char* const kCentral[] = {"IDB_DOCK_CENTRAL",      "IDB_DOCK_CENTRAL_MIDDLE",
                                           "IDB_DOCK_CENTRAL_UP",   "IDB_DOCK_CENTRAL_DOWN",
                                           "IDB_DOCK_CENTRAL_LEFT", "IDB_DOCK_CENTRAL_RIGHT"};
    for (int code = 0; code < 6; ++code)
        if (name == kCentral[code])
            return DrawCentral(code);
    static const char* const kArrows[] = {"IDB_DOCK_UP", "IDB_DOCK_DOWN", "IDB_DOCK_LEFT", "IDB_DOCK_RIGHT"};
    for (int direction = 0; direction < 4; ++direction) {
        if (name == kArrows[direction])
            return DrawArrow(direction, false);
        // The suffix selects the highlighted plate of the same arrow.
        if (name == wxString(kArrows[direction]) + "_HI")
            return DrawArrow(direction, true);
    }
    // An unknown name gives an invalid bitmap, which callers can detect with IsOk.
    return wxBitmap();
}

}  // namespace

wxBitmap LoadDockBitmap(const wxString& name) {
    // Lives until the program ends. Copies of a wxBitmap share their data, so returning one by
    // value is cheap. Invalid results are not stored, so an unknown name is tried again at each
    // call.
    static std::map<wxString, wxBitmap> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    const wxBitmap bitmap = Draw(name);
    if (bitmap.IsOk())
        cache.emplace(name, bitmap);
    return bitmap;
}

}  // namespace tarvo::ui
