// Framework utilities that need the display: menu font cache, monitors, dialog placement,
// window rectangles in workspace elements and the wait cursor.
#include "ui/framework/model/delegate.h"
#include "ui/framework/controls/framework_utils.h"

#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/cursor.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

#include <memory>

using namespace tarvo::ui;
using penvale::test::WaitFor;

namespace {

// Runs the utilities against a real display, with windows, modal dialogs and bitmaps, and checks
// the state they leave behind. The font cache, the settings delegate, the application's top window
// and the wait cursor outlive a single test, so a test that changes one of them has to put it back
// or leave it usable. Tests that create frames destroy them and then pump events, because
// wxWidgets deletes top-level windows only later, from the event loop.
TEST(MenuFont, CacheAnswersTheSameFontUntilReset) {
    struct Counter {
        void Hear() { ++notified; }
        int notified = 0;
    } counter;
    int& notified = counter.notified;
    events::SettingsChangedDelegate.Add(new events::CMethodDelegate0<Counter>(&counter, &Counter::Hear));
    const wxFont bold1 = GetMenuHFont(kMenuFontBold);
    const wxFont bold2 = GetMenuHFont(kMenuFontBold);
    EXPECT_TRUE(bold1.IsOk());
    // Equal data pointers show that the cache handed out one shared font, not two fonts with equal
    // attributes.
    EXPECT_EQ(bold1.GetRefData(), bold2.GetRefData());
    EXPECT_EQ(bold1.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_NE(GetMenuHFont(0).GetWeight(), wxFONTWEIGHT_BOLD);

    ResetFontCache();
    EXPECT_EQ(notified, 1);
    // bold1 still holds the old font data, so its address cannot be reused and a different pointer
    // proves that a new font was made.
    EXPECT_NE(GetMenuHFont(kMenuFontBold).GetRefData(), bold1.GetRefData());
    // The counter lives on this stack frame, so it must leave the global delegate before the test
    // returns. The second reset shows that it is really gone.
    events::SettingsChangedDelegate.Remove(&counter);
    ResetFontCache();
    EXPECT_EQ(notified, 1);
}

TEST(MenuFont, HeightIsPositiveAndBoldKeepsTheFace) {
    EXPECT_GT(GetMenuFontHeight(), 0);
    // Measured off screen, the height is the one the screen's context gives the font.
    wxScreenDC screen;
    screen.SetFont(GetMenuHFont(0));
    EXPECT_EQ(GetMenuFontHeight(), screen.GetCharHeight());
    EXPECT_EQ(GetMenuFont(kMenuFontBold).GetFaceName(), GetMenuFont(0).GetFaceName());
    EXPECT_EQ(GetMenuFont(kMenuFontBold).GetWeight(), wxFONTWEIGHT_BOLD);
}

TEST(Monitors, PointOnTheScreenHasAMonitorKeptForTheRun) {
    ASSERT_GE(wxDisplay::GetCount(), 1u);
    gdi::Monitor* m = gdi::Monitor::FromPoint(wxPoint(10, 10));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(gdi::Monitor::FromPoint(wxPoint(20, 30)), m);
    EXPECT_EQ(m->GetRect(), wxDisplay(wxDisplay::GetFromPoint(wxPoint(10, 10))).GetGeometry());
    EXPECT_TRUE(m->GetRect().Contains(m->GetWorkArea()));
    // A point on no monitor gives null, not the nearest monitor, so callers have to check.
    EXPECT_EQ(gdi::Monitor::FromPoint(wxPoint(-5000, -5000)), nullptr);
}

TEST(Monitors, FitRectToMonitorKeepsInside) {
    gdi::Monitor* m = gdi::Monitor::FromPoint(wxPoint(10, 10));
    ASSERT_NE(m, nullptr);
    // Hanging over the monitor's bottom right corner: moved in to meet both edges.
    const wxRect screen = m->GetRect();
    wxRect rect(screen.GetRight() - 80, screen.GetBottom() - 20, 300, 200);
    FitRectToMonitor(*m, rect, 0);
    // GetRight() and GetBottom() name the last pixel inside, hence the + 1. On a monitor 1280 wide
    // at x 0 the left edge becomes 1279 + 1 - 300 = 980, and the rectangle ends on pixel 1279.
    EXPECT_EQ(rect, wxRect(screen.GetRight() + 1 - 300, screen.GetBottom() + 1 - 200, 300, 200));
}

TEST(Monitors, MainWindowMonitorAndCentredDialog) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(50, 60), wxSize(400, 300));
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
    EXPECT_NE(gdi::Monitor::FromMainWindow(), nullptr);

    auto* dialog = new wxDialog(frame, wxID_ANY, "placed", wxDefaultPosition, wxSize(280, 120));
    CenterOnOwnerMonitor(dialog);
    const wxRect r = dialog->GetRect();
    const wxRect screen = gdi::Monitor::FromMainWindow()->GetRect();
    // Uses the dialog's actual size, which need not be the requested 280 x 120.
    EXPECT_EQ(r.x, screen.x + (screen.width - r.width) / 2);
    EXPECT_EQ(r.y, screen.y + (screen.height - r.height) / 2);
    dialog->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    penvale::test::PumpEvents();
}

TEST(WindowRect, SaveWritesRectAndVisibilityInOrder) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(0, 0), wxSize(600, 500));
    auto* child = new wxWindow(frame, wxID_ANY, wxPoint(10, 20), wxSize(300, 200));
    // Hidden first for two reasons: the save must write "false", and the later load must show the
    // window by itself.
    child->Hide();
    wxXmlNode node(wxXML_ELEMENT_NODE, "toolwindow");
    XmlSaveWindowRect(&node, child);
    wxString seen;
    for (const wxXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        seen << a->GetName() << "=\"" << a->GetValue() << "\" ";
    EXPECT_EQ(seen, "left=\"10\" top=\"20\" width=\"300\" height=\"200\" visible=\"false\" ");

    wxXmlNode stored(wxXML_ELEMENT_NODE, "toolwindow");
    XmlSetRectAttrs(&stored, wxRect(40, 50, 120, 90));
    XmlApplyWindowRect(&stored, child);
    EXPECT_EQ(child->GetRect(), wxRect(40, 50, 120, 90));
    EXPECT_TRUE(child->IsShown());  // "visible" absent: shown
    frame->Destroy();
    penvale::test::PumpEvents();
}

TEST(BusyCursorTest, NestedGuardsRestoreOnlyWhenTheOuterEnds) {
    ASSERT_FALSE(BusyCursor::Tests_IsWaitCursorSet());
    {
        BusyCursor outer;
        EXPECT_TRUE(BusyCursor::Tests_IsWaitCursorSet());
        {
            BusyCursor inner;
            EXPECT_TRUE(BusyCursor::Tests_IsWaitCursorSet());
        }
        EXPECT_TRUE(BusyCursor::Tests_IsWaitCursorSet());
    }
    EXPECT_FALSE(BusyCursor::Tests_IsWaitCursorSet());
}

// The constructor counts as the first begin. The depth runs 1, 2 after Begin, then 1 and 0; the
// surplus End leaves it at 0, and the last Begin raises it to 1 for the destructor to undo. A
// depth allowed to fall below 0 would spoil that balance.
TEST(BusyCursorTest, BeginAndEndOnOneGuardNest) {
    BusyCursor guard;
    guard.Begin();
    guard.End();
    EXPECT_TRUE(BusyCursor::Tests_IsWaitCursorSet());
    guard.End();
    EXPECT_FALSE(BusyCursor::Tests_IsWaitCursorSet());
    guard.End();  // more ends than begins: stays restored
    EXPECT_FALSE(BusyCursor::Tests_IsWaitCursorSet());
    guard.Begin();  // the destructor's End balances this one
}

TEST(Focus, StandardDialogHoldsTheFocusOnlyWhileItRuns) {
    penvale::test::AllowModalDialogs modal;
    EXPECT_FALSE(IsFocusInStandardDialog());
    wxGenericMessageDialog box(nullptr, "Message", "Caption");
    bool inside = false;
    // Queued before ShowModal() blocks, so it runs inside the dialog's own event loop; EndModal()
    // then lets ShowModal() return.
    box.CallAfter([&] {
        inside = IsFocusInStandardDialog();
        box.EndModal(wxID_OK);
    });
    box.ShowModal();
    EXPECT_TRUE(inside);
    EXPECT_FALSE(IsFocusInStandardDialog());

    // A dialog of our own is not a standard one.
    wxDialog own(nullptr, wxID_ANY, "own");
    own.CallAfter([&] {
        // `inside` is still true from the first dialog, so the check below passes only if this
        // call runs and answers false.
        inside = IsFocusInStandardDialog();
        own.EndModal(wxID_OK);
    });
    own.ShowModal();
    EXPECT_FALSE(inside);
}

TEST(Bitmaps, DrawBitmapCopiesPixels) {
    wxBitmap source(4, 4);
    {
        // The DC lives in its own block so that the bitmap is released before it is drawn or
        // converted.
        wxMemoryDC dc(source);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    wxBitmap target(10, 10);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawBitmapAt(source, dc, 3, 3);
        // The 5 x 5 area covers both (0, 0) and (4, 4), so the checks below would notice if a null
        // bitmap painted anything.
        DrawBitmap(wxNullBitmap, dc, 0, 0, 5, 5);  // nothing
    }
    const wxImage image = target.ConvertToImage();
    EXPECT_EQ(image.GetRed(4, 4), 255);
    // White also has red 255; only green 0 tells the copied pixel from the background.
    EXPECT_EQ(image.GetGreen(4, 4), 0);
    EXPECT_EQ(image.GetGreen(0, 0), 255);  // untouched
    EXPECT_EQ(image.GetGreen(8, 8), 255);
}

// The height plays no part: 16 x 24 gives 16 x 16. The centre is halved in whole pixels, so width
// 15 gives 7 * 2 = 14.
TEST(Icons, HotSpotSizeIsTwiceTheHorizontalCentreOnBothSides) {
    EXPECT_EQ(GetIconHotSpotSize(wxBitmapBundle()), wxSize(0, 0));
    EXPECT_EQ(GetIconHotSpotSize(wxBitmapBundle(wxBitmap(16, 16))), wxSize(16, 16));
    EXPECT_EQ(GetIconHotSpotSize(wxBitmapBundle(wxBitmap(16, 24))), wxSize(16, 16));
    EXPECT_EQ(GetIconHotSpotSize(wxBitmapBundle(wxBitmap(15, 8))), wxSize(14, 14));
}

}  // namespace
