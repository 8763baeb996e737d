// The engine's entries in the main window's menus as a user sees them once a menu opens: with the
// mnemonics and the "..." of their catalogue texts, and Document Properties as one item.
#include "tests/app/window/application_fixture.h"
#include "tests/support/scoped_language.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_owner.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using penvale::test::ScopedLanguage;

struct MenuCase {
    const char* language;
    const char* menu;
    std::vector<const char*> labels;  // "-" a separator; "name >" a submenu
};

class EngineMenus : public penvale::test::ApplicationFixture,
                    public ::testing::WithParamInterface<MenuCase> {};

// Fault pinned: the engine's items labelled with their commands' short names ("Open" for
// "&Open..."), so Alt+F then a letter could not reach them, and Document Properties a submenu
// holding one item of the same name.
TEST_P(EngineMenus, ShowTheirCatalogueLabels) {
    const MenuCase& c = GetParam();
    ScopedLanguage language(c.language);
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    wxMenu* menu = tarvo::ui::menu::FindMenuByName(c.menu);
    ASSERT_NE(menu, nullptr);
    // As opening the menu does.
    tarvo::ui::menu::OfficeLikeMenu::UpdateMenuItems(menu);
    wxString shown, expected;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        shown += "\n  " + (item->IsSeparator() ? wxString("-") : item->GetItemLabel().BeforeFirst('\t'));
        if (item->GetSubMenu())
            shown += " >";
    }
    for (const char* label : c.labels)
        expected += "\n  " + wxString::FromUTF8(label);
    EXPECT_TRUE(shown == expected) << "shown:" << shown.utf8_string()
                                   << "\nexpected:" << expected.utf8_string();
}

INSTANTIATE_TEST_SUITE_P(
    Labels, EngineMenus,
    ::testing::Values(
        MenuCase{"en_US.UTF-8",
                 "file_tool_or_MenuItem",
                 {"&Open...", "&Create PDF...", "&Save", "Save &As...", "Convert to &Word", "Close &Document",
                  "&Recent Files >", "-", "E&xit"}},
        MenuCase{"en_US.UTF-8",
                 "document_tool_or_MenuItem",
                 {"Document P&roperties...", "-", "Zoom &In", "Zoom O&ut", "&Actual Size", "Fit &Width",
                  "Fit &Height", "Fit &Page", "-", "&One Page", "&Two Pages", "Two Pages, &Cover Alone", "-",
                  "&First Page", "Pre&vious Page", "&Next Page", "&Last Page"}},
        MenuCase{"en_US.UTF-8", "help_menu", {"&Help", "&About"}},
        MenuCase{"ru_RU.UTF-8",
                 "file_tool_or_MenuItem",
                 {"&Открыть...", "&Создать PDF...", "Со&хранить", "Сохранить &как...",
                  "Преобразовать в &Word", "Закрыть &документ", "&Последние файлы >", "-", "В&ыход"}}));

}  // namespace
