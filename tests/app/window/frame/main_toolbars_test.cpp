// The toolbars of the main window as a new user meets them: started from nothing, every toolbar
// in the top dock bar shows each of its buttons in full when the bar has room for them, none
// behind the chevron, and every button shows a picture.
#include "tests/app/window/application_fixture.h"
#include "ui/commands/core/command.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_item.h"
#include "ui/framework/docking/dock_bar.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvo::ui;
using penvale::test::WaitFor;

class MainToolbars : public penvale::test::ApplicationFixture {};

TEST_F(MainToolbars, ShowEveryButtonThatFitsWithItsPicture) {
    SetArguments({"penvale"});
    ASSERT_TRUE(app_->OnInit());
    PdfMainFrame* frame = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        return (frame = PdfMainFrame::Instance()) && frame->IsShown() && frame->GetSize().x >= 1000;
    }));
    layout::DockBar* top = frame->GetDockBar(0);
    ASSERT_NE(top, nullptr);

    std::vector<layout::ToolBar*> bars;
    for (const wxString& name : layout::GetToolBarNames())
        if (layout::ToolBar* bar = layout::FindToolBar(name);
            bar && bar->IsShown() && bar->GetDockBar() == top)
            bars.push_back(bar);
    ASSERT_EQ(bars.size(), 3u);
    // The bars' full lengths fit in the top bar's width, so none is cut.
    ASSERT_TRUE(WaitFor([&] {
        int length = 0;
        for (layout::ToolBar* bar : bars)
            length += bar->GetFullSize().x;
        return bars.front()->IsShownOnScreen() && length <= top->GetClientSize().x;
    }));

    for (layout::ToolBar* bar : bars) {
        const wxString name = bar->GetToolbarName();
        toolbars::WindowBasedCommandContainer* strip = bar->GetCommandContainer();
        EXPECT_TRUE(WaitFor([&] { return strip->GetOverflowItems().empty(); }))
            << name << ": " << strip->GetOverflowItems().size()
            << " buttons behind the chevron with room to spare";
        int shown = 0;
        for (const wxString& item : bar->GetItemNames(false)) {
            toolbars::items::Item* entry = strip->FindItem(item);
            ASSERT_NE(entry, nullptr) << item;
            if (!entry->GetControl()->IsShown())
                continue;
            ++shown;
            // Wholly inside the strip the user sees.
            const wxRect r = entry->GetControl()->GetRect();
            EXPECT_TRUE(wxRect(wxPoint(0, 0), strip->GetClientSize()).Contains(r))
                << name << " " << item << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            if (dynamic_cast<toolbars::items::Button*>(entry)) {
                commands::Command* command = commands::FindCommandByName(item);
                ASSERT_NE(command, nullptr) << item;
                for (int kind = 0; kind < 4; ++kind)
                    EXPECT_TRUE(command->GetIcon(kind).GetBitmap(wxDefaultSize).IsOk())
                        << name << " " << item << " has no picture of kind " << kind;
            }
        }
        EXPECT_GT(shown, 0) << name << " shows no button";
    }
}

}  // namespace
