// The main window's menu bar from the program's resource, and the menu operations through which
// the document engine places its items.
#include "app/frame/menu_insert.h"
#include "app/frame/pdf_main_frame.h"
#include "tests/app/window/quiet_main_frame_host.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/command.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_item.h"
#include "ui/framework/xrc/xrc_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <wx/weakref.h>

namespace {

using namespace tarvo::objects;
using penvale::test::WaitFor;
using tarvo::ui::menu::FindMenuByName;
using tarvo::ui::menu::FindMenuItemByName;

// Each row is checked against the same five slots. An empty name stands for the whole list: before
// gives 0, after gives the size, 5. A name that isn't found gives -1, so a caller can tell it from
// a real position.
TEST(MenuInsertPosition, FollowsTheRelativeItemAndItsSeparator) {
    // The second "close" at index 4 shows that the first match wins: after "close" is 1 + 1 = 2, a
    // separator, so the answer is 3 and not 5.
    const std::vector<MenuSlot> items = {{"open"}, {"close"}, {"", true}, {"exit"}, {"close"}};
    const struct {
        const char* relative;
        bool before;
        int expected;
    } cases[] = {
        {"", true, 0},      {"", false, 5},      {"open", true, 0},     {"open", false, 1},
        {"close", true, 1}, {"close", false, 3},  // after the separator that follows it
        {"exit", true, 3},  {"exit", false, 4},  {"missing", true, -1}, {"missing", false, -1},
        {"Open", true, -1},  // names compare exactly
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuInsertPosition(items, c.relative, c.before), c.expected)
            << c.relative << " " << c.before;
    // The edges of the list: an empty one gives 0, a last item with nothing behind it gives the
    // size, and a trailing separator is still stepped over, 0 + 1 + 1 = 2.
    EXPECT_EQ(MenuInsertPosition({}, "", false), 0);
    EXPECT_EQ(MenuInsertPosition({{"last"}}, "last", false), 1);
    EXPECT_EQ(MenuInsertPosition({{"a"}, {"", true}}, "a", false), 2);
}

class NamedCommand : public tarvo::ui::commands::Command {
public:
    explicit NamedCommand(const wxString& name) : Command(name, "Test") {}
    wxBitmapBundle GetIcon(int) override { return {}; }
    bool IsEnabled() override { return true; }
    bool IsChecked() override { return false; }
    wxString GetMenuText() override { return "Do it\tCtrl+D"; }
    wxString GetHint() override { return {}; }
    void Execute() override {}
};

class MainMenuTest : public ::testing::Test {
protected:
    // The loader is set up before the frame is built, because the menu bar comes from the
    // program's resource.
    void SetUp() override {
        tarvo::ui::res::InitResourceLoader();
        frame_ = new PdfMainFrame("penvale", host_);
    }
    void TearDown() override {
        // Destroy() on a top-level window only schedules the deletion, so the weak reference tells
        // when the frame is really gone. Waiting here keeps it from living on into the next test
        // or past host_.
        wxWeakRef<wxWindow> weak = frame_;
        frame_->Destroy();
        ASSERT_TRUE(WaitFor([&] { return !weak; }));
    }
    // The items' names ("-" for a separator, the submenu's name for a holder).
    std::vector<wxString> Names(wxMenu* menu) {
        std::vector<wxString> names;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            wxString name = item->IsSeparator() ? wxString("-") : wxString();
            // The item's own name comes first; the submenu's name is used only if that left the
            // string empty.
            if (auto* own = dynamic_cast<tarvo::ui::menu::AbstractMenuItem*>(item); own && name.empty())
                name = own->GetName();
            if (auto* sub = dynamic_cast<tarvo::ui::menu::Menu*>(item->GetSubMenu()); sub && name.empty())
                name = sub->GetName();
            // Pushed even when empty, so that an index into the result is also the item's position
            // in the menu.
            names.push_back(name);
        }
        return names;
    }

    penvale::test::QuietMainFrameHost host_;
    PdfMainFrame* frame_ = nullptr;
};

TEST_F(MainMenuTest, EngineCommandsGoWhereTheirRelativeItemSays) {
    // The frame finds a command by its name, so this one must exist before the first insert.
    NamedCommand command("DoIt.command");
    wxMenu* view = FindMenuByName("view__menu");
    ASSERT_NE(view, nullptr);
    const std::vector<wxString> before = Names(view);
    // After an item that a separator follows: after the separator.
    const auto tabs = std::find(before.begin(), before.end(), "view__document_tabs__menuitem");
    ASSERT_NE(tabs, before.end());
    ASSERT_EQ(*(tabs + 1), "-");
    // Past the item and its separator: with the item at 4 and the separator at 5, the new one
    // lands at 6.
    const size_t at = static_cast<size_t>(tabs - before.begin()) + 2;
    EXPECT_EQ(frame_->InsertMenuCommand(L"doit", L"DoIt.command", L"view__menu",
                                        L"view__document_tabs__menuitem", false),
              S_OK);
    // Asserted rather than expected, since the next lines index the menu at the new position.
    ASSERT_EQ(Names(view).size(), before.size() + 1);
    EXPECT_EQ(Names(view)[at], "doit");
    EXPECT_EQ(view->FindItemByPosition(at)->GetId(), command.GetId());
    // Unknown relative item: the end ("before" false) or the start.
    EXPECT_EQ(frame_->InsertMenuCommand(L"doit2", L"DoIt.command", L"view__menu", L"nowhere", false), S_OK);
    // A null command name inserts a separator.
    EXPECT_EQ(frame_->InsertMenuCommand(L"sep", nullptr, L"view__menu", L"nowhere", true), S_OK);
    EXPECT_EQ(Names(view).back(), "doit2");
    EXPECT_TRUE(view->FindItemByPosition(0)->IsSeparator());
    EXPECT_EQ(frame_->InsertMenuCommand(L"x", L"DoIt.command", L"no_menu", nullptr, false), E_INVALIDARG);
    EXPECT_EQ(frame_->InsertMenuCommand(L"x", L"DoIt.command", nullptr, nullptr, false), E_INVALIDARG);
    EXPECT_EQ(frame_->InsertMenuCommand(L"x", L"Missing.command", L"view__menu", nullptr, false), E_FAIL);
    // Three inserts succeeded (doit, doit2 and the separator); the three refused calls left the
    // menu as it was.
    EXPECT_EQ(Names(view).size(), before.size() + 3);
}

// The item's name, not its label, decides whether it is already there. Unlike InsertMenuCommand,
// an unknown relative item is refused here instead of falling back to an end of the menu.
TEST_F(MainMenuTest, CommandlessItemsAreAddedOnceWithIdsNoCommandGets) {
    wxMenu* tools = FindMenuByName("tools_menu");
    ASSERT_NE(tools, nullptr);
    const size_t count = tools->GetMenuItemCount();
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Plug-ins", L"plugins", L"tools_menu", nullptr, false), S_OK);
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Plug-ins again", L"plugins", L"tools_menu", nullptr, false),
              S_FALSE);
    // An empty name answers S_FALSE and adds nothing, while a null name below is an invalid
    // argument.
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Nameless", L"", L"tools_menu", nullptr, false), S_FALSE);
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Lost", L"lost", L"tools_menu", L"nowhere", false),
              E_INVALIDARG);
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Lost", nullptr, L"tools_menu", nullptr, false), E_INVALIDARG);
    // Of the five calls only the first added an item.
    ASSERT_EQ(tools->GetMenuItemCount(), count + 1);
    wxMenuItem* plugins = FindMenuItemByName(tools, "plugins");
    ASSERT_NE(plugins, nullptr);
    EXPECT_EQ(tarvo::ui::commands::FindCommandById(plugins->GetId()), nullptr);
    // Created after the item, to show that ids handed out later also keep clear of the item's id.
    NamedCommand later("Later.command");
    EXPECT_NE(later.GetId(), plugins->GetId());

    // A submenu for it, once; a second attach of the same menu answers 1.
    EXPECT_EQ(frame_->AttachNamedSubMenu(L"plugins_menu", L"tools_menu", L"plugins"), S_OK);
    wxMenu* pluginsMenu = FindMenuByName("plugins_menu");
    ASSERT_NE(pluginsMenu, nullptr);
    // Looked up again by name, so the check holds even if attaching put a new item object in place
    // of the old one.
    EXPECT_EQ(FindMenuItemByName(tools, "plugins")->GetSubMenu(), pluginsMenu);
    EXPECT_EQ(frame_->AttachNamedSubMenu(L"plugins_menu", L"tools_menu", L"plugins"), S_FALSE);
    // An item that already has a submenu refuses a different one with E_FAIL; a missing item is an
    // invalid argument instead.
    EXPECT_EQ(frame_->AttachNamedSubMenu(L"other_menu", L"tools_menu", L"plugins"), E_FAIL);
    EXPECT_EQ(frame_->AttachNamedSubMenu(L"other_menu", L"tools_menu", L"missing"), E_INVALIDARG);
    // An item with its own submenu, placed before the first.
    EXPECT_EQ(frame_->InsertCommandlessItemWithSubMenu(L"Export", L"export", L"tools_menu", L"plugins", true),
              S_OK);
    const auto names = Names(tools);
    const auto exportAt = std::find(names.begin(), names.end(), "export");
    ASSERT_NE(exportAt, names.end());
    EXPECT_EQ(*(exportAt + 1), "plugins");
    // The item and its new submenu share one name, so the menu is found under "export" too.
    EXPECT_EQ(FindMenuItemByName(tools, "export")->GetSubMenu(), FindMenuByName("export"));
}

}  // namespace
