// The main window's menu bar from the program's resource, and the menu operations through which
// the document engine places its items.
#include "app/frame/main_frame_host.h"
#include "app/frame/main_menu.h"
#include "app/frame/menu_insert.h"
#include "app/frame/pdf_main_frame.h"
#include "tests/support/window_test.h"
#include "ui/commands/command.h"
#include "ui/framework/xrc_loader.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

namespace {

using namespace tarvo::objects;
using penvale::test::WaitFor;

// An empty relative name means the whole menu: 0 for before, the item count (5 here) for after. A
// name that isn't found gives -1, which leaves the fallback to the caller.
TEST(MenuInsertPosition, FollowsTheRelativeItemAndItsSeparator) {
    // "close" stands at 1 and again at 4, so the expected 1 and 3 show that the first match wins.
    // For "close" with before false, the position after it is 2, which holds the separator, so the
    // answer moves on to 3.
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
    // The ends of the list: an empty menu gives 0, and a last item with nothing behind it gives 1,
    // with no separator to step over. A trailing separator is still passed, giving 2, the list's
    // size.
    EXPECT_EQ(MenuInsertPosition({}, "", false), 0);
    EXPECT_EQ(MenuInsertPosition({{"last"}}, "last", false), 1);
    EXPECT_EQ(MenuInsertPosition({{"a"}, {"", true}}, "a", false), 2);
}

class Host : public MainFrameHost {
public:
    void CloseFromFrame() override {}
    bool CloseApplication() override { return true; }
    void ShowMainFrame() override {}
    void RunPostStartWork() override {}
    bool IsStartupComplete() override { return true; }
    void TakeHandedOverCommandLine(const wxString&) override {}
};

// The tests never hand a command to the frame. They construct one and then give its name to
// InsertMenuCommand, so the object has to exist before that call.
class NamedCommand : public tarvo::ui::commands::Command {
public:
    explicit NamedCommand(const wxString& name) : Command(name, "Test") {}
    wxBitmapBundle GetIcon(int) override { return {}; }
    bool IsEnabled() override { return true; }
    bool IsChecked() override { return false; }
    // The tab divides the label from the accelerator. GetItemLabelText drops the accelerator, so
    // Labels() reports only "Do it".
    wxString GetMenuText() override { return "Do it\tCtrl+D"; }
    wxString GetHint() override { return {}; }
    void Execute() override {}
};

class MainMenuTest : public ::testing::Test {
protected:
    // The resource loader has to be ready before the frame is constructed, because the menu bar is
    // built from the resource.
    void SetUp() override {
        tarvo::ui::res::InitResourceLoader();
        frame_ = new PdfMainFrame("penvale", host_);
    }
    // Destroy() on a top-level window only queues the deletion. The weak reference turns null once
    // the frame is really gone, so waiting for it keeps host_ alive longer than the frame and
    // stops one test's frame from reaching into the next.
    void TearDown() override {
        wxWeakRef<wxWindow> weak = frame_;
        frame_->Destroy();
        ASSERT_TRUE(WaitFor([&] { return !weak; }));
    }
    // Separators become "-", so one comparison checks both the order and the grouping of a menu.
    std::vector<wxString> Labels(wxMenu* menu) {
        std::vector<wxString> labels;
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
        return labels;
    }

    Host host_;
    PdfMainFrame* frame_ = nullptr;
};

TEST_F(MainMenuTest, TheMenuBarComesFromTheResourceWithItsNamedMenus) {
    wxMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    EXPECT_EQ(bar->GetMenu(0), FindMenuByName("file_tool_or_MenuItem"));
    EXPECT_EQ(bar->GetMenu(7), FindMenuByName("help_menu"));
    EXPECT_EQ(bar->GetMenuLabelText(2), "View.menu");  // no catalogue here: the key itself
    wxMenu* view = FindMenuByName("view__menu");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMenuItemCount(), 4u);
    wxMenuItem* toolbars = FindMenuItemByName(view, "view__toolbars__menuitem");
    ASSERT_NE(toolbars, nullptr);
    // The item and the submenu it opens answer to the same name, through separate lookups.
    EXPECT_EQ(toolbars->GetSubMenu(), FindMenuByName("view__toolbars__menuitem"));
    // The item lookup stays within the menu it is given, so an item of the view menu isn't found
    // from the first one.
    EXPECT_EQ(FindMenuItemByName(bar->GetMenu(0), "view__toolbars__menuitem"), nullptr);
}

TEST_F(MainMenuTest, EngineCommandsGoWhereTheirRelativeItemSays) {
    NamedCommand command("DoIt.command");
    // After an item that a separator follows: after the separator.
    EXPECT_EQ(frame_->InsertMenuCommand(L"doit", L"DoIt.command", L"view__menu",
                                        L"view__document_tabs__menuitem", false),
              S_OK);
    wxMenu* view = FindMenuByName("view__menu");
    // The relative item is at 1 and a separator at 2, so the command lands at 3, ahead of
    // "Toolbars.menu".
    EXPECT_EQ(Labels(view),
              (std::vector<wxString>{"Palettes.menu", "DocumentPanes.menu", "-", "Do it", "Toolbars.menu"}));
    EXPECT_EQ(view->FindItemByPosition(3)->GetId(), command.GetId());
    // Unknown relative item: the end ("before" false) or the start.
    EXPECT_EQ(frame_->InsertMenuCommand(L"doit2", L"DoIt.command", L"view__menu", L"nowhere", false), S_OK);
    // A null command name inserts a separator.
    EXPECT_EQ(frame_->InsertMenuCommand(L"sep", nullptr, L"view__menu", L"nowhere", true), S_OK);
    EXPECT_EQ(Labels(view), (std::vector<wxString>{"-", "Palettes.menu", "DocumentPanes.menu", "-", "Do it",
                                                   "Toolbars.menu", "Do it"}));
    // A menu that is unknown or null is a bad argument, while a name no command bears is a
    // failure. The final count, 4 original items plus 3 inserted, shows that the refused calls
    // added nothing.
    EXPECT_EQ(frame_->InsertMenuCommand(L"x", L"DoIt.command", L"no_menu", nullptr, false), E_INVALIDARG);
    EXPECT_EQ(frame_->InsertMenuCommand(L"x", L"DoIt.command", nullptr, nullptr, false), E_INVALIDARG);
    EXPECT_EQ(frame_->InsertMenuCommand(L"x", L"Missing.command", L"view__menu", nullptr, false), E_FAIL);
    EXPECT_EQ(view->GetMenuItemCount(), 7u);
}

TEST_F(MainMenuTest, CommandlessItemsAreAddedOnceWithIdsNoCommandGets) {
    wxMenu* tools = FindMenuByName("tools_menu");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Plug-ins", L"plugins", L"tools_menu", nullptr, false), S_OK);
    // The item's name decides what counts as a duplicate, not its label. An empty name also gets
    // S_FALSE and adds nothing, whereas a null one is an error.
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Plug-ins again", L"plugins", L"tools_menu", nullptr, false),
              S_FALSE);
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Nameless", L"", L"tools_menu", nullptr, false), S_FALSE);
    // Unlike InsertMenuCommand, this refuses an unknown relative item instead of falling back to
    // an end of the menu.
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Lost", L"lost", L"tools_menu", L"nowhere", false),
              E_INVALIDARG);
    EXPECT_EQ(frame_->InsertCommandlessItem(L"Lost", nullptr, L"tools_menu", nullptr, false), E_INVALIDARG);
    ASSERT_EQ(tools->GetMenuItemCount(), 1u);
    const int id = tools->FindItemByPosition(0)->GetId();
    // Ids below kFirstCommandId keep these items apart from commands, including one constructed
    // after the item was added.
    EXPECT_LT(id, tarvo::ui::commands::kFirstCommandId);
    EXPECT_EQ(tarvo::ui::commands::FindCommandById(id), nullptr);
    NamedCommand later("Later.command");
    EXPECT_NE(later.GetId(), id);

    // A submenu for it, once; a second attach of the same menu answers 1.
    EXPECT_EQ(frame_->AttachNamedSubMenu(L"plugins_menu", L"tools_menu", L"plugins"), S_OK);
    wxMenu* plugins = FindMenuByName("plugins_menu");
    ASSERT_NE(plugins, nullptr);
    EXPECT_EQ(tools->FindItemByPosition(0)->GetSubMenu(), plugins);
    EXPECT_EQ(frame_->AttachNamedSubMenu(L"plugins_menu", L"tools_menu", L"plugins"), S_FALSE);
    // An item keeps the submenu it has: attaching a different one fails, and naming an item that
    // doesn't exist is a bad argument.
    EXPECT_EQ(frame_->AttachNamedSubMenu(L"other_menu", L"tools_menu", L"plugins"), E_FAIL);
    EXPECT_EQ(frame_->AttachNamedSubMenu(L"other_menu", L"tools_menu", L"missing"), E_INVALIDARG);
    // An item with its own submenu, placed before the first.
    EXPECT_EQ(frame_->InsertCommandlessItemWithSubMenu(L"Export", L"export", L"tools_menu", L"plugins", true),
              S_OK);
    EXPECT_EQ(Labels(tools), (std::vector<wxString>{"Export", "Plug-ins"}));
    // The new submenu is found under its item's own name, while AttachNamedSubMenu takes a
    // separate name for the menu.
    EXPECT_EQ(tools->FindItemByPosition(0)->GetSubMenu(), FindMenuByName("export"));
}

}  // namespace
