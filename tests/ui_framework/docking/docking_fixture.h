#pragma once

// What the window tests of palette groups and tool windows share: a window registry creator of
// plain palettes, a main window that is a docking site, and pointer helpers that wait for the
// window manager.

#include "tests/support/window_test.h"
#include "tests/ui_framework/palette_creator.h"
#include "ui/framework/docking/docked_palettes_tab_control.h"
#include "ui/framework/docking/docking_site.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palette_interfaces.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

namespace docking_test {

using namespace tarvo::ui;
using namespace tarvo::ui::layout;
using penvale::test::RepeatUntil;
using penvale::test::WaitFor;

using Creator = penvale::test::PaletteCreator;

// The main window is a docking site itself (it takes nothing), so the drag looks inside it.
class MainFrame : public wxFrame, public DockingSite, public DockingFrame {
public:
    MainFrame() : wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 60), wxSize(600, 450)) {}
    LayoutManager* GetLayoutManager() override { return manager; }
    LayoutManager* manager = nullptr;
    bool CanDock(DraggedObject*) override { return false; }
    int HitTest(DraggedObject*, const wxPoint&) override { return 0; }
    void ShowDockPreview(DraggedObject*, int) override {}
    void HideDockPreview(DraggedObject*) override {}
    void Dock(DraggedObject*) override {}
};

// The window manager may still be placing a new window and undo an early move: move until it
// stays (the toolkit skips a move to where it thinks the window is, hence the nudge).
inline bool PlaceAt(wxWindow* window, const wxPoint& position) {
    return RepeatUntil(
        [&] {
            window->Move(position + wxPoint(1, 1));
            window->Move(position);
        },
        [&] {
            // The client area's origin on screen comes later than the window's position, and the
            // X server may still show the frame elsewhere: the pointer would then miss.
            const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
            return window->GetScreenPosition() == position && origin != wxPoint(0, 0) &&
                   window->GetScreenRect().Contains(origin) && penvale::test::WaitForPlacement(window, 0);
        },
        500);
}

// Shows a frame and puts it at its place: the window manager places new windows itself, but
// follows a move of a shown one.
inline bool ShowAt(wxFrame* frame, const wxPoint& position) {
    frame->Show();
    if (!WaitFor([&] { return frame->IsShownOnScreen(); }))
        return false;
    const bool placed = PlaceAt(frame, position);
    if (!placed)
        ADD_FAILURE() << "at " << frame->GetScreenPosition().x << "," << frame->GetScreenPosition().y
                      << " client at " << frame->ClientToScreen(wxPoint(0, 0)).x << ","
                      << frame->ClientToScreen(wxPoint(0, 0)).y;
    return placed;
}

// A strip's origin on screen settles a little after its frame's: points at the middle of a tab
// until the strip itself sees the pointer over it.
inline bool PointAtTab(tabcontrols::DockedPalettesTabControl* strip, int index, wxPoint& at) {
    wxUIActionSimulator mouse;
    int attempt = 0;
    return RepeatUntil(
        [&] {
            const wxRect tab = strip->GetTabs()[index]->GetRect();
            at = strip->GetScreenPosition() + wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2);
            mouse.MouseMove(at + wxPoint(1 + attempt++ % 2, 0));
            mouse.MouseMove(at);
        },
        [&] { return wxGetMousePosition() == at && strip->GetHover() == index; }, 250);
}

inline Palette* Make(wxWindow* parent, const char* id) {
    return dynamic_cast<Palette*>(CreateWindowById(parent, id, "")->GetWindow());
}

}  // namespace docking_test
