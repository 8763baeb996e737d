// The main window's menu bar, from its resource, on the program's real main frame: lookups,
// refresh on opening, items run their commands once (by key and by the accelerator table),
// popups, the recent files, and the View and Window menus.
#include "app/frame/pdf_main_frame.h"
#include "tests/app/window/quiet_main_frame_host.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_bar.h"
#include "ui/commands/menus/menu_item.h"
#include "ui/commands/menus/menu_owner.h"
#include "ui/commands/menus/recent_files_menu.h"
#include "ui/commands/menus/view_menus.h"
#include "ui/commands/menus/window_menu.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/xrc/xrc_loader.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_engine.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

using namespace tarvo::ui;
using namespace tarvo::ui::menu;
using commands::Shortcut;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

// A command whose state the test sets and whose runs it counts.
class Probe : public commands::Command {
public:
    explicit Probe(const wxString& name, const Shortcut& shortcut = {}) : Command(name, "Test") {
        SetDefaultShortcut(shortcut);
    }
    wxBitmapBundle GetIcon(int kind) override {
        return kind == 0 && withIcon ? wxBitmapBundle::FromBitmap(wxBitmap(18, 18)) : wxBitmapBundle();
    }
    bool IsEnabled() override { return enabled; }
    bool IsChecked() override { return checked; }
    wxString GetMenuText() override { return "&" + GetName().BeforeFirst('.'); }
    wxString GetHint() override { return {}; }
    void Execute() override { ++runs; }
    bool enabled = true;
    bool checked = false;
    bool withIcon = false;
    int runs = 0;
};

wxString FakeTranslate(const wchar_t* key) {
    const wxString k(key);
    if (k == "File.menu")
        return "&File";
    if (k == "Window.menu")
        return "&Window";
    return k;
}

penvale::test::FakeSession* g_session = nullptr;
ITarvoSessionExt* CurrentSession() {
    return g_session;
}

class MainMenuBar : public penvale::test::ScopedTest {
protected:
    static void SetUpTestSuite() {
        if (!res::GetModuleResourcesLoader())
            res::InitResourceLoader();
        layout::SetDocumentsPaneFactory(
            [](wxWindow* area) -> wxWindow* { return layout::GetTabbedDocsPane(area); });
    }
    void SetUp() override {
        commands::DestroyAllCommands();
        res::SetTranslationFunction(&FakeTranslate);
        OpenFrame();
    }
    void TearDown() override {
        CloseFrame();
        res::SetTranslationFunction(nullptr);
        commands::DestroyAllCommands();
        commands::SetSessionProvider(nullptr);
        g_session = nullptr;
    }
    void OpenFrame() {
        frame_ = new PdfMainFrame("penvale", host_);
        wxTheApp->SetTopWindow(frame_);
    }
    void CloseFrame() {
        if (!frame_)
            return;
        commands::DetachAcceleratorTable(frame_);
        wxWeakRef<wxWindow> weak(frame_);
        frame_->Destroy();
        EXPECT_TRUE(WaitFor([&] { return !weak; })) << "the frame was not destroyed";
        frame_ = nullptr;
    }
    // What opening the menu does.
    void Open(wxMenu* menu) {
        wxMenuEvent event(wxEVT_MENU_OPEN, 0, menu);
        frame_->GetEventHandler()->ProcessEvent(event);
    }
    // Shown and given the keyboard by the window manager, as a user finds the program; until the
    // frame is active its windows get no focus events, whatever FindFocus() answers.
    bool ShowFocused() {
        frame_->Show();
        frame_->Raise();
        if (!WaitFor([&] { return frame_->IsShownOnScreen() && frame_->IsActive(); }))
            return false;
        frame_->FocusKeyTarget();
        return WaitFor(
            [&] { return wxWindow::FindFocus() && wxGetTopLevelParent(wxWindow::FindFocus()) == frame_; });
    }

    penvale::test::QuietMainFrameHost host_;
    PdfMainFrame* frame_ = nullptr;
};

TEST_F(MainMenuBar, ComesFromItsResourceWithNamedMenus) {
    wxMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(6), "&Window");
    auto* file = dynamic_cast<Menu*>(bar->GetMenu(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetTitleKey(), "File.menu");
    for (const char* name :
         {"file_tool_or_MenuItem", "recent_files_menu", "edit__menu", "view__menu",
          "view__basic_palettes__menuitem", "view__document_tabs__menuitem", "view__toolbars__menuitem",
          "insert__menu", "document_tool_or_MenuItem", "tools_menu", "window__menu", "help_menu"})
        EXPECT_NE(FindMenuByName(name), nullptr) << name;
    EXPECT_EQ(FindMenuByHandle(bar->GetMenu(2)), FindMenuByName("view__menu"));

    // The submenu holder is found by its own name and by its submenu's.
    wxMenuItem* recent = FindMenuItemByName(file, "recent_files_menu");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetSubMenu(), GetRecentFilesMenu());
    EXPECT_EQ(FindMenuItemByName(file, "CloseDocument.menuItem")->GetItemLabel(), " ");
    EXPECT_EQ(FindMenuItemByName(file, "nothing"), nullptr);

    EXPECT_EQ(GetPalettesMenu(), FindMenuByName("view__basic_palettes__menuitem"));
    EXPECT_EQ(GetToolbarsMenu(), FindMenuByName("view__toolbars__menuitem"));
    EXPECT_EQ(GetWindowMenu(), FindMenuByName("window__menu"));
    Menu* tabs = GetDocumentTabsMenu();
    ASSERT_NE(tabs, nullptr);
    // An item with an empty name keeps it.
    auto* panes = dynamic_cast<AbstractMenuItem*>(tabs->FindItemByPosition(1));
    ASSERT_NE(panes, nullptr);
    EXPECT_EQ(panes->GetName(), "");

    // A submenu attached to an item already in a menu, found by its name; mnemonics answer.
    Menu* help = FindMenuByName("help_menu");
    auto* holder = new CommandlessMenuItem(help, NextCommandlessItemId(), "", "&More");
    help->Append(holder);
    auto* more = new Menu("more_menu");
    AttachSubMenu(holder, more);
    more->SetParent(help);
    EXPECT_EQ(holder->GetSubMenu(), more);
    EXPECT_EQ(FindMenuItemByName(help, "more_menu"), holder);
    EXPECT_EQ(MenuCharToItem(help, 'm'), 0);
    EXPECT_EQ(MenuCharToItem(help, 'o'), -1);
}

TEST_F(MainMenuBar, OpeningAMenuRefreshesItsItemsFromTheirCommands) {
    // A command registered after the menu bar was made, as the document engine's are.
    auto* tools = FindMenuByName("tools_menu");
    wxMenuItem* optionsItem = FindMenuItemByName(tools, "Options.menuItem");
    ASSERT_NE(optionsItem, nullptr);
    Probe options("Options.command");
    auto* item = AppendMenuItemByName(FindMenuByName("edit__menu"), "Save.command");
    EXPECT_EQ(item, nullptr);  // no such command
    Probe save("Save.command", Shortcut('S', false, true, false));
    save.withIcon = true;
    item = AppendMenuItemByName(FindMenuByName("edit__menu"), "Save.command");
    ASSERT_NE(item, nullptr);

    Open(tools);
    EXPECT_EQ(optionsItem->GetId(), options.GetId());
    EXPECT_TRUE(optionsItem->IsEnabled());

    Open(FindMenuByName("edit__menu"));
    EXPECT_EQ(item->GetItemLabel(), "&Save");
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_FALSE(item->IsCheckable());
    EXPECT_TRUE(item->GetBitmapBundle().IsOk());
    EXPECT_EQ(item->GetShortcutText(), commands::ShortcutToText(Shortcut('S', false, true, false)));
    // The shortcut shows in its column, never as a live accelerator of the menu.
    EXPECT_EQ(item->GetItemLabel().Find('\t'), wxNOT_FOUND);
    EXPECT_EQ(item->GetAccel(), nullptr);
    unsigned key = 0, mods = 0;
    ASSERT_TRUE(Tests_GetNativeShortcut(item, &key, &mods));
    EXPECT_EQ(key, unsigned('s'));
    EXPECT_EQ(mods, 4u);

    save.enabled = false;
    save.checked = true;
    save.SetCustomShortcut(Shortcut());
    Open(FindMenuByName("edit__menu"));
    EXPECT_FALSE(item->IsEnabled());
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_TRUE(item->IsChecked());
    ASSERT_TRUE(Tests_GetNativeShortcut(item, &key, &mods));
    EXPECT_EQ(key, 0u);

    save.checked = false;
    save.SetCustomShortcut(Shortcut(0x73, false, false, false));
    UpdateMenuAccelerators();
    ASSERT_TRUE(Tests_GetNativeShortcut(item, &key, &mods));
    EXPECT_EQ(key, 0xffc1u);
    Open(FindMenuByName("edit__menu"));
    EXPECT_FALSE(item->IsChecked());
}

TEST_F(MainMenuBar, ChoosingAnItemByKeyRunsItsCommandOnce) {
    Probe probe("Probe.command");
    Probe open("Open.command", Shortcut('O', false, true, false));
    Menu* file = FindMenuByName("file_tool_or_MenuItem");
    auto* item = new MenuItem(file, probe.GetId(), "Probe.command");
    file->Insert(0, item);
    AppendMenuItemByName(file, "Open.command");
    // Checked and given an icon only once the menu opens: the native entry is made again then.
    Probe toggled("Toggled.command");
    wxMenuItem* toggledItem = AppendMenuItemByName(file, "Toggled.command");
    toggled.checked = true;
    commands::BuildAcceleratorTable(frame_);
    int opened = 0;
    frame_->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        if (event.GetMenu() == file)
            ++opened;
        event.Skip();
    });
    ASSERT_TRUE(ShowFocused());

    wxUIActionSimulator sim;
    // The accelerator table alone runs the command of a shortcut shown in the menu.
    sim.Char('o', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return open.runs == 1; }));

    // F10 opens the first menu (refreshing it), Down selects its first item, Return chooses it.
    sim.Char(WXK_F10);
    ASSERT_TRUE(WaitFor([&] { return opened > 0; }));
    sim.Char(WXK_DOWN);
    PumpEvents();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return probe.runs == 1; }));
    // Keys arrive in order: once a later shortcut has run, a second run of the chosen item
    // would have come before it.
    ASSERT_TRUE(WaitFor(
        [&] { return wxWindow::FindFocus() && wxGetTopLevelParent(wxWindow::FindFocus()) == frame_; }));
    sim.Char('o', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return open.runs == 2; }));
    EXPECT_EQ(probe.runs, 1);
    EXPECT_TRUE(toggledItem->IsCheckable());
    EXPECT_TRUE(toggledItem->IsChecked());
}

// The picture the toolkit shows for a native item: its image widget's width while the image is
// on screen in an open menu; 0 when the item shows none or its menu is closed. GTK is reached
// through the process's own copy, as the program does.
int ShownIconWidth(wxMenuItem* item) {
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using GetImage = void* (*)(void*);
    using Query = int (*)(void*);
    static const auto imageItemType =
        reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_image_menu_item_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto getImage =
        reinterpret_cast<GetImage>(dlsym(RTLD_DEFAULT, "gtk_image_menu_item_get_image"));
    static const auto mapped = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    static const auto width = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    if (!imageItemType || !isA || !getImage || !mapped || !width)
        return -1;
    void* widget = item ? item->GetMenuItem() : nullptr;
    if (!widget || !isA(widget, imageItemType()))
        return 0;
    void* image = getImage(widget);
    return image && mapped(widget) && mapped(image) ? width(image) : 0;
}

// The desktop's choice to show pictures in menus (GTK's "gtk-menu-images", off unless the
// desktop's settings turn it on), set for the scope's life.
class MenuImagesSetting {
public:
    explicit MenuImagesSetting(bool show) {
        using GetSettings = void* (*)();
        settingsOf_ = reinterpret_cast<GetSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
        get_ = reinterpret_cast<Access>(dlsym(RTLD_DEFAULT, "g_object_get"));
        set_ = reinterpret_cast<Access>(dlsym(RTLD_DEFAULT, "g_object_set"));
        if (Ok()) {
            get_(settingsOf_(), "gtk-menu-images", &old_, nullptr);
            set_(settingsOf_(), "gtk-menu-images", int(show), nullptr);
        }
    }
    ~MenuImagesSetting() {
        if (Ok())
            set_(settingsOf_(), "gtk-menu-images", old_, nullptr);
    }
    bool Ok() const { return settingsOf_ && settingsOf_() && get_ && set_; }

private:
    using Access = void (*)(void*, const char*, ...);
    void* (*settingsOf_)() = nullptr;
    Access get_ = nullptr;
    Access set_ = nullptr;
    int old_ = 0;
};

TEST_F(MainMenuBar, AnEngineItemShowsItsIconOnceTheUserOpensItsMenu) {
    const MenuImagesSetting showImages(true);
    ASSERT_TRUE(showImages.Ok());
    // Placed as the document engine places its commands, into a menu not yet opened.
    Probe pictured("Pictured.command");
    pictured.withIcon = true;
    Probe plain("Plain.command");
    ASSERT_EQ(frame_->InsertMenuCommand(L"Pictured.command", L"Pictured.command", L"file_tool_or_MenuItem",
                                        nullptr, true),
              S_OK);
    ASSERT_EQ(frame_->InsertMenuCommand(L"Plain.command", L"Plain.command", L"file_tool_or_MenuItem",
                                        L"Pictured.command", false),
              S_OK);
    Menu* file = FindMenuByName("file_tool_or_MenuItem");
    wxMenuItem* item = FindMenuItemByName(file, "Pictured.command");
    wxMenuItem* other = FindMenuItemByName(file, "Plain.command");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(ShowFocused());

    // F10 opens the first menu, File: the item is on screen with its picture, in its place.
    wxUIActionSimulator sim;
    sim.Char(WXK_F10);
    ASSERT_TRUE(WaitFor([&] { return ShownIconWidth(item) >= 18; })) << ShownIconWidth(item);
    EXPECT_EQ(file->FindItemByPosition(0), item);
    EXPECT_EQ(file->FindItemByPosition(1), other);
    EXPECT_EQ(item->GetItemLabel(), "&Pictured");
    EXPECT_EQ(ShownIconWidth(other), 0);
    // Down and Return choose the first entry, the one made again with its picture.
    sim.Char(WXK_DOWN);
    PumpEvents();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return pictured.runs == 1; }));
    EXPECT_EQ(ShownIconWidth(item), 0);  // the menu closed

    // Opened again, it keeps its picture.
    sim.Char(WXK_F10);
    ASSERT_TRUE(WaitFor([&] { return ShownIconWidth(item) >= 18; }));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return ShownIconWidth(item) == 0; }));
    EXPECT_EQ(pictured.runs, 1);
}

TEST_F(MainMenuBar, APopupKeepsTheEnabledCommandsAndRunsTheChosenOne) {
    Probe a("A.command"), b("B.command"), off("Off.command");
    off.enabled = false;
    EXPECT_EQ(CreateCommandPopupMenu({"Off.command", std::nullopt, "Gone.command"}), nullptr);
    std::unique_ptr<wxMenu> menu(CreateCommandPopupMenu(
        {"A.command", std::nullopt, std::nullopt, "Off.command", "B.command", std::nullopt}));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(FindMenuByName(kPopupMenuName), menu.get());
    {
        // The newer of two popups stays findable when the older goes.
        auto* older = new Menu(kPopupMenuName);
        Menu newer(kPopupMenuName);
        delete older;
        EXPECT_EQ(FindMenuByName(kPopupMenuName), &newer);
    }

    ASSERT_TRUE(ShowFocused());
    // Once the popup is up, choose its last entry (B) with the keyboard.
    frame_->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() != menu.get())
            return;
        frame_->CallAfter([] {
            wxUIActionSimulator sim;
            sim.Char(WXK_UP);
            sim.Char(WXK_RETURN);
        });
    });
    const wxPoint at = frame_->GetScreenPosition() + wxPoint(100, 100);
    EXPECT_TRUE(PopupMenuAt(menu.get(), at.x, at.y, frame_));
    PumpEvents();
    EXPECT_EQ(b.runs, 1);
    EXPECT_EQ(a.runs, 0);
}

TEST_F(MainMenuBar, RecentFilesOpenAgainAndSurviveARestart) {
    penvale::test::FakeUiCommand engineOpen("FileOpen.command");
    penvale::test::FakeSession session;
    // The engine command goes before its fake does.
    struct Unregister {
        ~Unregister() { commands::DestroyAllCommands(); }
    } unregister;
    g_session = &session;
    commands::SetSessionProvider(&CurrentSession);
    ASSERT_TRUE(commands::EmbedExternalCommand(&engineOpen));

    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::vector<wxString> names;
    for (const char* n : {"a.pdf", "b.pdf", "Q&A.pdf"}) {
        names.push_back(wxString::FromUTF8((dir / n).string()));
        std::ofstream(names.back().utf8_string()) << "%PDF-";
    }
    wxMenu* recent = GetRecentFilesMenu();
    ASSERT_NE(recent, nullptr);
    // Only the placeholder: nothing to save.
    EXPECT_EQ(SaveRecentFiles(), nullptr);
    LoadRecentFiles(nullptr);
    for (const wxString& name : names)
        RecentFilesMenu::AddFile(name);
    RecentFilesMenu::AddFile(names[0]);
    EXPECT_EQ(RecentFilesMenu::GetFiles(), (std::vector<wxString>{names[0], names[2], names[1]}));
    ASSERT_EQ(recent->GetMenuItemCount(), 3u);  // the placeholder went
    // A file name is shown as it is: its "&" marks no mnemonic.
    wxString escaped = names[2];
    escaped.Replace("&", "&&");
    EXPECT_EQ(recent->FindItemByPosition(1)->GetItemLabel(), escaped);

    // Choosing an entry opens its file through the engine's command, with its name.
    auto* entry = dynamic_cast<RecentFilesMenu::MenuItem*>(recent->FindItemByPosition(1));
    ASSERT_NE(entry, nullptr);
    wxCommandEvent choose(wxEVT_MENU, entry->GetId());
    frame_->GetEventHandler()->ProcessEvent(choose);
    ASSERT_EQ(session.runs.size(), 1u);
    EXPECT_EQ(session.runs[0].fileName, names[2]);

    // Saved oldest first; after a restart the list is back in its order.
    std::unique_ptr<wxXmlNode> mru(SaveRecentFiles());
    ASSERT_NE(mru, nullptr);
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "workspace"));
    doc.GetRoot()->AddChild(mru.release());
    const wxString path = wxString::FromUTF8((dir / "workspace.xml").string());
    ASSERT_TRUE(doc.Save(path));
    CloseFrame();
    OpenFrame();
    wxXmlDocument reread;
    ASSERT_TRUE(reread.Load(path));
    const wxXmlNode* stored = reread.GetRoot()->GetChildren();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetChildren()->GetAttribute("name"), names[1]);
    LoadRecentFiles(stored);
    EXPECT_EQ(RecentFilesMenu::GetFiles(), (std::vector<wxString>{names[0], names[2], names[1]}));

    // A file that is gone is taken off when chosen (the engine reports it).
    std::filesystem::remove(names[2].utf8_string());
    entry = dynamic_cast<RecentFilesMenu::MenuItem*>(GetRecentFilesMenu()->FindItemByPosition(1));
    ASSERT_NE(entry, nullptr);
    commands::ExecuteCommand(entry->GetFileCommand());
    EXPECT_EQ(session.runs.size(), 2u);
    ASSERT_TRUE(WaitFor([] { return RecentFilesMenu::GetFiles().size() == 2; }));
    EXPECT_EQ(RecentFilesMenu::GetFiles(), (std::vector<wxString>{names[0], names[1]}));

    // Cleared (a workspace that failed midway), the list shows its placeholder again.
    RecentFilesMenu::Clear();
    EXPECT_TRUE(RecentFilesMenu::GetFiles().empty());
    EXPECT_EQ(SaveRecentFiles(), nullptr);
    ASSERT_EQ(GetRecentFilesMenu()->GetMenuItemCount(), 1u);
    RecentFilesMenu::AddFile(names[1]);
    EXPECT_EQ(GetRecentFilesMenu()->GetMenuItemCount(), 1u);
}

TEST_F(MainMenuBar, TheWindowMenuListsTheDocumentsAndSwitchesBetweenThem) {
    layout::TabbedDocsPane* pane = layout::FindExistingTabbedDocsPane();
    ASSERT_NE(pane, nullptr);
    // Active, as a user finds it: the window manager's activation comes no later than the choice.
    ASSERT_TRUE(ShowFocused());
    auto* first = new layout::Palette(frame_);
    first->SetLabel("first.pdf");
    auto* second = new layout::Palette(frame_);
    second->SetLabel("R&D.pdf");
    pane->AddDocument(first);
    pane->AddDocument(second);
    PumpEvents();

    Menu* window = GetWindowMenu();
    ASSERT_NE(window, nullptr);
    auto entries = [&] {
        std::vector<wxString> labels;
        for (wxMenuItem* item : window->GetMenuItems())
            if (dynamic_cast<WindowsMenu::MenuItem*>(item))
                labels.push_back(item->GetItemLabel());
        return labels;
    };
    EXPECT_EQ(entries(), (std::vector<wxString>{"1 R&&D.pdf", "2 first.pdf"}));

    // Choosing the second entry switches to its window, which then leads the list.
    wxMenuItem* entry = window->FindItemByPosition(window->GetMenuItemCount() - 1);
    ASSERT_EQ(dynamic_cast<WindowsMenu::MenuItem*>(entry)->GetWindow(), first);
    wxCommandEvent choose(wxEVT_MENU, entry->GetId());
    frame_->GetEventHandler()->ProcessEvent(choose);
    ASSERT_TRUE(WaitFor([&] { return layout::GetActivePalette() == first; }));
    PumpEvents();
    Open(window);
    EXPECT_EQ(entries(), (std::vector<wxString>{"1 first.pdf", "2 R&&D.pdf"}));
    EXPECT_TRUE(window->FindItemByPosition(0)->IsChecked());

    // A window that goes takes its entry; the rest are numbered again.
    first->Destroy();
    PumpEvents();
    EXPECT_EQ(entries(), (std::vector<wxString>{"1 R&&D.pdf"}));
}

TEST_F(MainMenuBar, ToolbarsAndPalettesAppearInTheViewMenu) {
    // Palettes registered before the main window wait for its menu bar.
    CloseFrame();
    Probe activateA("ActivatePalette.A"), activateB("ActivatePalette.B");
    AddPaletteMenuItem("ActivatePalette.A");
    AddPaletteMenuItem("ActivatePalette.B");
    OpenFrame();
    Menu* palettes = GetPalettesMenu();
    ASSERT_EQ(palettes->GetMenuItemCount(), 2u);
    EXPECT_EQ(palettes->FindItemByPosition(0)->GetId(), activateA.GetId());
    EXPECT_EQ(palettes->FindItemByPosition(1)->GetId(), activateB.GetId());

    Menu* toolbars = GetToolbarsMenu();
    const size_t before = toolbars->GetMenuItemCount();
    auto* standard = new wxWindow(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "FileOpen.command");
    auto* zoom = new wxWindow(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Zoom.toolbar");
    AddToolbarMenuItem(standard);
    AddToolbarMenuItem(zoom);
    AddToolbarMenuItem(standard);
    ASSERT_EQ(toolbars->GetMenuItemCount(), before + 2);
    wxMenuItem* item = toolbars->FindItemByPosition(0);
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_TRUE(toolbars->FindItemByPosition(2)->IsSeparator());
    // A toolbar named like a command does not take that command's name.
    EXPECT_EQ(commands::FindCommandByName("FileOpen.command"), nullptr);
    EXPECT_EQ(commands::FindCommandById(item->GetId())->GetName(), "ToolbarsMenu.command");

    wxCommandEvent choose(wxEVT_MENU, item->GetId());
    frame_->GetEventHandler()->ProcessEvent(choose);
    EXPECT_FALSE(standard->IsShown());
    Open(toolbars);
    EXPECT_FALSE(item->IsChecked());
    EXPECT_TRUE(toolbars->FindItemByPosition(1)->IsChecked());

    RemoveToolbarMenuItem(zoom);
    EXPECT_EQ(toolbars->GetMenuItemCount(), before + 1);

    // Document pane types: the latest on top, above the resource's separator.
    Probe paneA("ShowPane.A"), paneB("ShowPane.B");
    AddDocumentPaneMenuItem("ShowPane.A");
    AddDocumentPaneMenuItem("ShowPane.B");
    Menu* tabs = GetDocumentTabsMenu();
    EXPECT_EQ(tabs->FindItemByPosition(0)->GetId(), paneB.GetId());
    EXPECT_EQ(tabs->FindItemByPosition(1)->GetId(), paneA.GetId());
    EXPECT_TRUE(tabs->FindItemByPosition(2)->IsSeparator());
}

}  // namespace

namespace {

// The names of the Window menu's entries in order, "|" for a separator, "#n" for the n-th
// window entry's window label.
std::vector<wxString> WindowMenuLayout() {
    std::vector<wxString> out;
    for (wxMenuItem* item : GetWindowMenu()->GetMenuItems()) {
        if (item->IsSeparator())
            out.push_back("|");
        else if (auto* entry = dynamic_cast<WindowsMenu::MenuItem*>(item))
            out.push_back(item->GetItemLabel().BeforeFirst(' ') + ":" + entry->GetWindow()->GetLabel());
        else if (auto* byName = dynamic_cast<MenuItem*>(item))
            out.push_back(byName->GetCommandName());
    }
    return out;
}

TEST_F(MainMenuBar, TheWindowMenuHoldsTheArrangementCommandsAndTheTenLatestWindows) {
    CloseFrame();
    std::vector<std::unique_ptr<Probe>> commands;
    for (const char* name :
         {"Floating.command", "TabbedDocument.command", "NewHorizontalTabGroup.command",
          "NewVerticalTabGroup.command", "MoveNextTabGroup.command", "MovePreviousTabGroup.command",
          "TileHorizontally.command", "TileVertically.command", "CloseAllDocuments.command",
          "ResetWindowsLayout.command", "Windows.command"})
        commands.push_back(std::make_unique<Probe>(name));
    // The alternative layout names a command nobody registers: it is left out.
    BuildWindowMenu(true);  // no menu bar: nothing happens
    OpenFrame();
    EXPECT_EQ(WindowMenuLayout(),
              (std::vector<wxString>{
                  "Floating.command", "TabbedDocument.command", "|", "NewHorizontalTabGroup.command",
                  "NewVerticalTabGroup.command", "MoveNextTabGroup.command", "MovePreviousTabGroup.command",
                  "|", "CloseAllDocuments.command", "ResetWindowsLayout.command", "|", "Windows.command"}));
    CloseFrame();
    OpenFrame();
    wxMenu* window = GetWindowMenu();
    while (window->GetMenuItemCount() > 0)
        window->Destroy(window->FindItemByPosition(0));
    BuildWindowMenu(true);
    EXPECT_EQ(
        WindowMenuLayout(),
        (std::vector<wxString>{"Floating.command", "TabbedDocument.command", "|", "TileHorizontally.command",
                               "TileVertically.command", "|", "CloseAllDocuments.command",
                               "ResetWindowsLayout.command", "|", "Windows.command"}));

    // Twelve windows: the ten latest are listed, numbered, in front of "Windows.command".
    layout::TabbedDocsPane* pane = layout::FindExistingTabbedDocsPane();
    ASSERT_NE(pane, nullptr);
    std::vector<layout::Palette*> docs;
    for (int i = 1; i <= 12; ++i) {
        docs.push_back(new layout::Palette(frame_));
        docs.back()->SetLabel(wxString::Format("d%d", i));
        pane->AddDocument(docs.back());
    }
    AddWindowMenuItem(*docs[11]);  // listed already: no second entry
    std::vector<wxString> layout = WindowMenuLayout();
    ASSERT_EQ(layout.size(), 20u);
    EXPECT_EQ(layout[9], "1:d12");
    EXPECT_EQ(layout[18], "10:d3");
    EXPECT_EQ(layout[19], "Windows.command");

    // The oldest, activated, comes first.
    BringWindowMenuItemToFront(docs[0]);
    layout = WindowMenuLayout();
    EXPECT_EQ(layout[9], "1:d1");
    EXPECT_EQ(layout[10], "2:d12");
    EXPECT_EQ(layout[18], "10:d4");
    EXPECT_EQ(Tests_WindowList().size(), 12u);
}

TEST_F(MainMenuBar, SmallPopupsRunTheirCommands) {
    // An engine command of a popup runs through the session even when it says it is disabled:
    // the engine decides for the value it is given.
    penvale::test::FakeUiCommand engine("SwitchTo.command");
    engine.enabled = S_FALSE;
    penvale::test::FakeSession session;
    g_session = &session;
    commands::SetSessionProvider(&CurrentSession);
    {
        Menu popup(kPopupMenuName);
        int value = 7;
        auto* item = new ExternalCommandMenuItem(&popup, &engine, &value, 3);
        popup.Append(item);
        EXPECT_EQ(commands::FindCommandById(item->GetId())->GetName(), "SwitchTo.command");
        EXPECT_EQ(item->GetItemLabel(), "Open...");
        EXPECT_FALSE(item->QueryEnabled());
        item->Execute();
        ASSERT_EQ(session.runs.size(), 1u);
        EXPECT_EQ(session.runs[0].command, static_cast<ITarvoCommand*>(&engine));
        EXPECT_EQ(engine.refs, 2u);
    }
    // The item's command went with it.
    EXPECT_EQ(engine.refs, 1u);
    EXPECT_EQ(commands::FindCommandByName("SwitchTo.command"), nullptr);

    // The docked group's tab menu reads like the global commands of the same effect.
    Probe floating("Floating.command");
    std::unique_ptr<wxMenu> tab(DockedPaletteTabMenu::Create(nullptr));
    ASSERT_EQ(tab->GetMenuItemCount(), 2u);
    OfficeLikeMenu::UpdateMenuItems(tab.get());
    EXPECT_EQ(tab->FindItemByPosition(0)->GetItemLabel(), "&Floating");
    EXPECT_EQ(tab->FindItemByPosition(1)->GetItemLabel(), "toolwindow.tabbed.document.menuItem");
    const int id = tab->FindItemByPosition(0)->GetId();
    ASSERT_NE(commands::FindCommandById(id), nullptr);
    tab.reset();
    EXPECT_EQ(commands::FindCommandById(id), nullptr);
}

}  // namespace
