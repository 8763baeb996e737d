// The engine's commands are joined to the menu bar, the built-in workspace and the catalogues only
// by their names: a name spelt one way in one place and another way elsewhere is dropped without a
// word at run time, so here it fails. The places are read from the source tree.
#include "tests/app/window/client_app_fixture.h"
#include "tests/support/built_languages.h"
#include "tests/support/po_catalogue.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::filesystem::path SourceTree() {
    return penvale::test::DataDir().parent_path().parent_path();
}

// What the engine hands the client through the embedder, in order.
class RecordingEmbedder final : public ITarvoAppCommandEmbedder {
public:
    struct MenuEntry {
        std::string menu, command, relative;
    };
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
    HRESULT registerCommand(ITarvoUiCommand* command) override {
        wxString name;
        command->getName(name);
        ITarvoComPtr<ITarvoUiCommand> held(command);
        // The toolbar shows these as fields, which a saved workspace does not keep.
        if (held.query<ITarvoTextDrivenUiCommand>() || held.query<ITarvoOptionDrivenUiCommand>())
            fields.insert(name.utf8_string());
        registered.push_back(name.utf8_string());
        return S_OK;
    }
    HRESULT unregisterCommand(const wchar_t*) override { return S_OK; }
    HRESULT insertMenuCommand(const wchar_t*, const wchar_t* command, const wchar_t* menu,
                              const wchar_t* relative, bool) override {
        if (command)
            menus.push_back({Utf8(menu), Utf8(command), Utf8(relative)});
        return S_OK;
    }
    HRESULT insertMenuItem(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, bool) override {
        return S_OK;
    }
    HRESULT insertSubMenuItem(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, bool) override {
        return S_OK;
    }
    HRESULT attachSubMenu(const wchar_t*, const wchar_t*, const wchar_t*) override { return S_OK; }
    HRESULT createToolBar(const wchar_t* name, const wchar_t*) override {
        toolbars[Utf8(name)];
        return S_OK;
    }
    HRESULT insertToolBarButton(const wchar_t* toolbar, const wchar_t*, bool,
                                const wchar_t* command) override {
        toolbars[Utf8(toolbar)].push_back(Utf8(command));
        return S_OK;
    }
    HRESULT insertToolBarSeparator(const wchar_t*, const wchar_t*, bool) override { return S_OK; }

    static std::string Utf8(const wchar_t* text) {
        return text ? wxString(text).utf8_string() : std::string();
    }

    std::vector<std::string> registered;
    std::set<std::string> fields;
    std::vector<MenuEntry> menus;
    std::map<std::string, std::vector<std::string>> toolbars;
};

bool IsCommandKey(const std::string& key) {
    auto endsWith = [&](const std::string& tail) {
        return key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith(".command") || endsWith(".command.hint") || endsWith(".menuItem");
}

// The workspace's toolbars, each with its command names in order.
std::map<std::string, std::vector<std::string>> WorkspaceToolbars() {
    wxXmlDocument document;
    const std::filesystem::path path = SourceTree() / "resources" / "layouts" / "workspace.xml";
    std::map<std::string, std::vector<std::string>> toolbars;
    if (!document.Load(wxString::FromUTF8(path.string())))
        return toolbars;
    for (wxXmlNode* group = document.GetRoot()->GetChildren(); group; group = group->GetNext()) {
        if (group->GetName() != "toolbars")
            continue;
        for (wxXmlNode* toolbar = group->GetChildren(); toolbar; toolbar = toolbar->GetNext()) {
            if (toolbar->GetName() != "toolbar")
                continue;
            auto& commands = toolbars[toolbar->GetAttribute("name").utf8_string()];
            for (wxXmlNode* item = toolbar->GetChildren(); item; item = item->GetNext())
                if (item->GetName() == "command")
                    commands.push_back(item->GetAttribute("name").utf8_string());
        }
    }
    return toolbars;
}

// The names of the menu bar's menus and items.
std::set<std::string> MenuBarNames() {
    wxXmlDocument document;
    std::set<std::string> names;
    const std::filesystem::path path = SourceTree() / "resources" / "xrc" / "MainMenuBar.xrc";
    if (!document.Load(wxString::FromUTF8(path.string())))
        return names;
    std::vector<wxXmlNode*> pending = {document.GetRoot()};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        if (node->GetName() == "object" && node->HasAttribute("name"))
            names.insert(node->GetAttribute("name").utf8_string());
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            pending.push_back(child);
    }
    return names;
}

// Workspace buttons of commands this program does not have: they stay inert.
const std::set<std::string> kCommandsNotHere = {
    "Print.command",          "Email.command",
    "Undo.command",           "Redo.command",
    "search.command",         "Cut.command",
    "Paste.command",          "RotatePagesCW.command",
    "RotatePagesCCW.command", "SelectWatermark.command",
    "ConvertToExcel.command", "ExtractImages.command",
};

std::string List(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += "\n  " + name;
    return text;
}

class EngineCommandNames : public penvale::test::EngineCommandTest {
protected:
    void SetUp() override {
        EngineCommandTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(session_->setEmbedder(&embedder_), S_OK);
        ASSERT_FALSE(embedder_.registered.empty());
    }
    RecordingEmbedder embedder_;
};

// Fault pinned: a command whose catalogue keys are misspelt shows its raw name or the English text.
// Every catalogue the language table builds is checked; a partial one may lack a command's texts.
TEST_F(EngineCommandNames, EveryCommandHasItsEntriesInEveryCatalogue) {
    const auto english = penvale::test::ReadCatalogueSource("en");
    ASSERT_FALSE(english.empty());
    std::vector<std::string> wanted;
    for (const std::string& name : embedder_.registered) {
        const std::string base = name.substr(0, name.rfind('.'));
        for (const std::string& key : {name, name + ".hint", base + ".menuItem"})
            wanted.push_back(key);
    }
    for (const auto& row : penvale::test::BuiltLanguages()) {
        const auto keys = penvale::test::ReadCatalogueSource(penvale::test::SourceName(row));
        ASSERT_FALSE(keys.empty()) << row.source;
        penvale::test::ExpectNothingLacking(row, penvale::test::Lacking(keys, wanted),
                                            "the engine's commands");
        // A command's key in one language only is a misspelling in one of them; a partial catalogue
        // may only lack one.
        std::vector<std::string> unpaired;
        for (const auto& [one, other] : {std::pair{&english, &keys}, std::pair{&keys, &english}})
            for (const auto& [key, text] : *one)
                if (IsCommandKey(key) && !other->count(key) && !(row.partial && one == &english))
                    unpaired.push_back(key);
        EXPECT_TRUE(unpaired.empty()) << "in " << row.source << " or en.po only:" << List(unpaired);
    }
}

// Fault pinned: an engine menu entry aimed at a menu or item the menu bar does not have is dropped.
TEST_F(EngineCommandNames, EveryMenuAndRelativeItemIsInTheMenuBar) {
    const std::set<std::string> names = MenuBarNames();
    ASSERT_TRUE(names.count("file_tool_or_MenuItem"));
    ASSERT_FALSE(embedder_.menus.empty());
    std::vector<std::string> unknown;
    for (const RecordingEmbedder::MenuEntry& entry : embedder_.menus) {
        if (!names.count(entry.menu))
            unknown.push_back(entry.command + " in " + entry.menu);
        if (!entry.relative.empty() && !names.count(entry.relative))
            unknown.push_back(entry.command + " beside " + entry.relative);
    }
    EXPECT_TRUE(unknown.empty()) << "not in MainMenuBar.xrc:" << List(unknown);
}

// Fault pinned: a misspelt name in the built-in workspace leaves a button out, or a toolbar
// without its engine buttons in the order the engine gives them.
TEST_F(EngineCommandNames, TheWorkspaceToolbarsHoldTheEngineButtonsInTheirOrder) {
    const auto workspace = WorkspaceToolbars();
    ASSERT_FALSE(workspace.empty());
    const std::set<std::string> engine(embedder_.registered.begin(), embedder_.registered.end());
    const auto catalogue = penvale::test::ReadCatalogueSource("en");
    std::vector<std::string> unknown;
    for (const auto& [toolbar, commands] : workspace) {
        EXPECT_TRUE(embedder_.toolbars.count(toolbar)) << toolbar << " is no toolbar of the engine";
        for (const std::string& name : commands)
            if (!engine.count(name) && !catalogue.count(name) && !kCommandsNotHere.count(name))
                unknown.push_back(toolbar + ": " + name);
    }
    EXPECT_TRUE(unknown.empty()) << "workspace names no command has:" << List(unknown);

    for (const auto& [toolbar, placed] : embedder_.toolbars) {
        const auto found = workspace.find(toolbar);
        ASSERT_NE(found, workspace.end()) << toolbar << " is not in the workspace";
        std::vector<std::string> listed;
        for (const std::string& name : found->second)
            if (engine.count(name))
                listed.push_back(name);
        std::vector<std::string> expected;
        for (const std::string& name : placed)
            if (!embedder_.fields.count(name) || std::count(listed.begin(), listed.end(), name))
                expected.push_back(name);
        EXPECT_EQ(listed, expected) << toolbar << ": the workspace's engine commands" << List(listed)
                                    << "\nthe engine's buttons" << List(expected);
    }
}

}  // namespace
