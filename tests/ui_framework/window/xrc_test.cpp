// XRC objects built from embedded resources, through the loaders, through the exports found in
// the running program, and from a library's own resources; the program's handler list.
#include "ui/framework/xrc/xrc_combo_box_handler.h"
#include "ui/framework/xrc/xrc_handlers.h"
#include "ui/framework/xrc/xrc_loader.h"

#include "tests/support/window_test.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/xrc/xh_combo.h>
#include <wx/xrc/xh_panel.h>
#include <wx/xrc/xh_sizer.h>

#include <filesystem>
#include <map>
#include <memory>

using namespace tarvo::ui::res;

// Stands in for the command layer's menu handler, which InitAllHandlers finds by class name.
class MenuResHandler : public wxXmlResourceHandler {
public:
    // The class attribute of the XRC node decides: wxWidgets asks each handler this in turn and
    // gives the node to the first that answers true.
    bool CanHandle(wxXmlNode* node) override { return IsOfClass(node, "tarvo::Menu"); }
    // When the menu bar's handler builds its children, m_parent is the bar. The menu is then
    // appended under the node's label and belongs to the bar. Under another parent, or none, the
    // menu is returned unattached.
    wxObject* DoCreateResource() override {
        auto* menu = new wxMenu;
        if (auto* bar = wxDynamicCast(m_parent, wxMenuBar))
            bar->Append(menu, GetText("label"));
        ++created;
        return menu;
    }
    // Runs on across the whole program and is not reset between tests, so a test reads it before
    // and after and compares the difference.
    static int created;
    // Gives the class runtime information with a default constructor, which is what lets an
    // instance be made from the class name alone.
    wxDECLARE_DYNAMIC_CLASS(MenuResHandler);
};
int MenuResHandler::created = 0;
wxIMPLEMENT_DYNAMIC_CLASS(MenuResHandler, wxXmlResourceHandler);

namespace {

// How often each key was passed to SpyTranslate since the current test's SetUp. Reading with
// operator[] inserts a zero for an unknown key; count() does not.
std::map<wxString, int> g_translated;

// The "T:" prefix marks text that went through translation. A second pass would show twice: as
// "T:T:Item.One" in the control and as an extra key "T:Item.One" in the map.
wxString SpyTranslate(const wchar_t* key) {
    ++g_translated[key];
    return wxString("T:") + key;
}

using LoadDialogFn = bool (*)(wxDialog*, const wchar_t*, const wchar_t*, const wchar_t*, wxWindow*,
                              const wchar_t*);
using LoadPanelFn = bool (*)(wxPanel*, wxWindow*, const wchar_t*, const wchar_t*, const wchar_t*,
                             const wchar_t*);

// The exports as a library finds them: by name in the running program.
template <typename F>
F ProgramExport(const char* name) {
    // A null file name opens the running program itself, so the lookup covers what the program
    // exports dynamically.
    void* self = dlopen(nullptr, RTLD_LAZY);
    // The cast is unchecked: F must match the export's real signature. An unknown name gives null,
    // which the callers test before calling.
    F fn = reinterpret_cast<F>(dlsym(self, name));
    // This only drops the reference taken above. The program stays mapped, so the returned pointer
    // remains valid.
    dlclose(self);
    return fn;
}

// Gives each test a hidden host frame as parent and a counting translation function, while the
// resource loader and its handlers are set up once and shared by all tests of the suite.
class XrcTest : public ::testing::Test {
protected:
    // Runs once, before the first test. The loader comes first, then the handlers; tests that
    // replace the global loader must put it back for those that follow.
    static void SetUpTestSuite() {
        InitResourceLoader();
        InitAllHandlers();
    }
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(400, 300));
        // Counts left from the test before would spoil the checks that expect exactly one
        // translation, or none.
        g_translated.clear();
        SetTranslationFunction(&SpyTranslate);
    }
    void TearDown() override {
        SetTranslationFunction(nullptr);
        // A top-level window is only queued for deletion by Destroy(), so events are pumped
        // afterwards to let wxWidgets delete it before the next test. Panels a test leaves under
        // the frame go with it.
        frame_->Destroy();
        penvale::test::PumpEvents();
    }
    wxFrame* frame_ = nullptr;
};

TEST_F(XrcTest, DialogFromEmbeddedResourceByName) {
    auto* loader = GetModuleResourcesLoader();
    ASSERT_NE(loader, nullptr);
    // Default construction makes no native window yet; loading creates it on this object. It lives
    // on the heap because Destroy() deletes it later.
    auto* dialog = new wxDialog;
    // wxDIALOG_MODAL is a 2.8 style: taken out instead of logged as unknown (an error log fails the test).
    ASSERT_TRUE(loader->LoadDialog(dialog, L"TEST_DIALOGS.XRC", L"XML", frame_, "test_dialog"));
    // The title has no "T:" prefix although the spy is installed, so it did not come out of
    // SpyTranslate.
    EXPECT_EQ(dialog->GetTitle(), "Test.Dialog.Title");
    // wxDynamicCast gives null both for a missing window and for one of another class, so the next
    // check covers the two cases.
    auto* label = wxDynamicCast(dialog->FindWindow("mnemonic_label"), wxStaticText);
    ASSERT_NE(label, nullptr);
    // "_" marks the mnemonic and "$" is an ordinary character.
    EXPECT_EQ(label->GetLabel(), "&Open $5 file");
    // Looked up by numeric id, not by name, so the resource's entry must have been resolved to the
    // stock wxID_OK.
    EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
    dialog->Destroy();
}

// A style of obsolete flags only was emptied, and an empty style gave the dialog the default
// caption, system menu and close box.
TEST_F(XrcTest, AStyleOfObsoleteFlagsOnlyKeepsTheDialogBare) {
    auto* dialog = new wxDialog;
    ASSERT_TRUE(
        GetModuleResourcesLoader()->LoadDialog(dialog, L"TEST_DIALOGS.XRC", L"XML", frame_, "bare_dialog"));
    const long style = dialog->GetWindowStyleFlag();
    // Zero means that none of the four decorations is set. The full style is printed in hex on
    // failure, to show which flag came back.
    EXPECT_EQ(style & (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER), 0) << std::hex << style;
    dialog->Destroy();

    // A style that keeps a flag is unchanged otherwise.
    auto* full = new wxDialog;
    ASSERT_TRUE(
        GetModuleResourcesLoader()->LoadDialog(full, L"TEST_DIALOGS.XRC", L"XML", frame_, "test_dialog"));
    // Compared with the whole mask, so all three flags must be set; a plain test for non-zero
    // would pass with one.
    EXPECT_EQ(full->GetWindowStyleFlag() & (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    full->Destroy();
}

TEST_F(XrcTest, ProgramFilesAreServedFromMemory) {
    wxFileSystem fs;
    // OpenFile hands over a new object, or null when no file system handler serves the name, hence
    // the unique_ptr.
    std::unique_ptr<wxFSFile> file(fs.OpenFile("memory:TEST_DIALOGS.XRC"));
    ASSERT_NE(file, nullptr);
    wxXmlDocument doc;
    // The stream still belongs to the file object, which therefore has to live until the document
    // is loaded.
    ASSERT_TRUE(doc.Load(*file->GetStream()));
    EXPECT_EQ(doc.GetRoot()->GetName(), "resource");
    // Names are matched exactly, and a name nothing has is left to other handlers.
    EXPECT_EQ(std::unique_ptr<wxFSFile>(fs.OpenFile("memory:test_dialogs.xrc")), nullptr);
    // Wrapped in a unique_ptr so that a file found against expectation is freed as well.
    EXPECT_EQ(std::unique_ptr<wxFSFile>(fs.OpenFile("memory:NO_SUCH_FILE.XRC")), nullptr);
}

TEST_F(XrcTest, PanelThroughTheModuleLoader) {
    // Loaded below with "test_dialogs.xrc" and "xml" in lower case: the loader finds the resource
    // whatever the case, unlike the exact names behind "memory:". The empty module name stands for
    // the program.
    auto* panel = new wxPanel;
    ASSERT_TRUE(
        GetModuleResourcesLoader()->LoadPanel(panel, frame_, "", "test_dialogs.xrc", "xml", "test_panel"));
    // A default-constructed panel has no parent, so this shows that loading really created it
    // under the frame.
    EXPECT_EQ(panel->GetParent(), frame_);
    auto* check = wxDynamicCast(panel->FindWindow("panel_check"), wxCheckBox);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetValue());
}

TEST_F(XrcTest, ExportsFoundInTheRunningProgramBuildDialogAndPanel) {
    // Mind the argument order: the dialog export takes the module second and the parent fifth, the
    // panel export the parent second and the module third. dlsym checks no types, so the aliases
    // above must follow the exports exactly.
    auto loadDialog = ProgramExport<LoadDialogFn>("loadDialogHelper");
    auto loadPanel = ProgramExport<LoadPanelFn>("loadPanelHelper");
    ASSERT_NE(loadDialog, nullptr);
    ASSERT_NE(loadPanel, nullptr);

    auto* dialog = new wxDialog;
    // A null module name means the running program.
    EXPECT_TRUE(loadDialog(dialog, nullptr, L"TEST_DIALOGS.XRC", L"XML", frame_, L"test_dialog"));
    EXPECT_EQ(dialog->GetTitle(), "Test.Dialog.Title");
    dialog->Destroy();

    auto* panel = new wxPanel;
    EXPECT_TRUE(loadPanel(panel, frame_, nullptr, L"TEST_DIALOGS.XRC", L"XML", L"test_panel"));
    EXPECT_NE(panel->FindWindow("panel_check"), nullptr);

    // The program's own path names the program module too.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    // Each byte becomes one wide character, which keeps an ASCII path as it is.
    const std::wstring wexe(exe.begin(), exe.end());
    auto* again = new wxPanel;
    EXPECT_TRUE(loadPanel(again, frame_, wexe.c_str(), L"TEST_DIALOGS.XRC", L"XML", L"test_panel"));
}

TEST_F(XrcTest, MissingResourceOrObjectLeavesTheDialogUncreated) {
    // One object on the stack serves all three attempts: each fails before a window is created, so
    // nothing has to be destroyed between them.
    wxDialog dialog;
    EXPECT_FALSE(
        GetModuleResourcesLoader()->LoadDialog(&dialog, L"NO_SUCH.XRC", L"XML", frame_, "test_dialog"));
    // A null handle shows that creation was not even begun; a dialog created and then refused
    // would have one.
    EXPECT_EQ(dialog.GetHandle(), nullptr);
    EXPECT_FALSE(
        GetModuleResourcesLoader()->LoadDialog(&dialog, L"TEST_DIALOGS.XRC", L"XML", frame_, "nope"));
    EXPECT_EQ(dialog.GetHandle(), nullptr);
    // A panel object is not a dialog.
    EXPECT_FALSE(
        GetModuleResourcesLoader()->LoadDialog(&dialog, L"TEST_DIALOGS.XRC", L"XML", frame_, "test_panel"));
    EXPECT_EQ(dialog.GetHandle(), nullptr);
}

TEST_F(XrcTest, ModuleThatIsNotLoadedMeansTheProgram) {
    auto* panel = new wxPanel;
    // No library of this name is loaded, so the lookup falls back to the program instead of
    // failing. The program and the test library both hold a PLUGIN.XRC with a plugin_panel, and
    // only the label's text tells them apart.
    ASSERT_TRUE(GetModuleResourcesLoader()->LoadPanel(panel, frame_, "libnowhere.so", "PLUGIN.XRC", "XML",
                                                      "plugin_panel"));
    auto* label = wxDynamicCast(panel->FindWindow("plugin_label"), wxStaticText);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "from the program");
}

TEST_F(XrcTest, LibraryBuildsFromItsOwnResources) {
    // RTLD_NOW resolves the library's functions at once, so a missing one fails here with a
    // message from dlerror. RTLD_LOCAL keeps its symbols out of the global scope, so they are
    // looked up through this handle.
    void* plugin = dlopen(PENVALE_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto buildPanel = reinterpret_cast<bool (*)(wxPanel*, wxWindow*)>(dlsym(plugin, "PluginBuildPanel"));
    auto buildDialog = reinterpret_cast<bool (*)(wxDialog*, wxWindow*)>(dlsym(plugin, "PluginBuildDialog"));
    ASSERT_NE(buildPanel, nullptr);
    ASSERT_NE(buildDialog, nullptr);

    auto* panel = new wxPanel;
    ASSERT_TRUE(buildPanel(panel, frame_));
    auto* label = wxDynamicCast(panel->FindWindow("plugin_label"), wxStaticText);
    ASSERT_NE(label, nullptr);
    // The program's resource of the same name would give "from the program", as in
    // ModuleThatIsNotLoadedMeansTheProgram.
    EXPECT_EQ(label->GetLabel(), "from the library");

    auto* dialog = new wxDialog;
    EXPECT_TRUE(buildDialog(dialog, frame_));
    EXPECT_EQ(dialog->GetTitle(), "Plugin.Dialog");
    dialog->Destroy();
    // The program itself has no such dialog.
    wxDialog own;
    // Confirms that the dialog built above came from the library and was not found in the program
    // by the fallback.
    EXPECT_FALSE(
        GetModuleResourcesLoader()->LoadDialog(&own, L"PLUGIN.XRC", L"XML", frame_, "plugin_dialog"));
    // The order matters here: the panel is destroyed now and not left to TearDown, and the pump
    // lets the queued dialog go too, so that both are gone before dlclose can unmap the library.
    panel->Destroy();
    penvale::test::PumpEvents();
    dlclose(plugin);
}

TEST_F(XrcTest, ExportsAnswerFalseWithoutTheModuleLoader) {
    // Set returns the loader installed before without deleting it. A plain wxXmlResource takes its
    // place, which the exports must recognise as not being the module loader.
    wxXmlResource* installed = wxXmlResource::Set(new wxXmlResource(0));
    auto loadDialog = ProgramExport<LoadDialogFn>("loadDialogHelper");
    auto loadPanel = ProgramExport<LoadPanelFn>("loadPanelHelper");
    wxDialog dialog;
    wxPanel panel;
    EXPECT_FALSE(loadDialog(&dialog, nullptr, L"TEST_DIALOGS.XRC", L"XML", frame_, L"test_dialog"));
    EXPECT_FALSE(loadPanel(&panel, frame_, nullptr, L"TEST_DIALOGS.XRC", L"XML", L"test_panel"));
    EXPECT_EQ(GetModuleResourcesLoader(), nullptr);
    // Puts the suite's loader back and deletes the plain one that Set returns. The checks above
    // are EXPECTs, which do not leave the test, so a failed one still gets this far; without it
    // the later tests would have no loader.
    delete wxXmlResource::Set(installed);
    EXPECT_EQ(GetModuleResourcesLoader(), installed);
}

TEST_F(XrcTest, SameResourceLoadsAgainAndAgain) {
    // The panels are not destroyed between rounds, so each load also meets earlier windows with
    // the same names under the same frame.
    for (int i = 0; i < 3; ++i) {
        auto* panel = new wxPanel;
        EXPECT_TRUE(GetModuleResourcesLoader()->LoadPanel(panel, frame_, "", "TEST_DIALOGS.XRC", "XML",
                                                          "test_panel"));
    }
}

TEST_F(XrcTest, MenuBarWithProgramMenusFromTheProgramHandler) {
    // The counter is shared by all tests, so only its growth is checked.
    const int before = MenuResHandler::created;
    wxObject* object =
        GetModuleResourcesLoader()->LoadMenuBar(frame_, "TEST_DIALOGS.XRC", "XML", "test_menubar");
    auto* bar = wxDynamicCast(object, wxMenuBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame_->GetMenuBar(), bar);  // the standard menu bar handler gives it to the frame
    EXPECT_EQ(MenuResHandler::created, before + 1);
    // An ASSERT, because the next line reads menu 0 and needs it to exist.
    ASSERT_EQ(bar->GetMenuCount(), 1u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "File.Menu");
}

TEST_F(XrcTest, ProgramHandlersComeInTheirOrder) {
    // The order is behaviour, not style: the first handler that accepts a node builds it. The
    // program's menu handler stands at the head, before the standard ones, and the program's own
    // handlers stand among wxWidgets' own.
    const std::vector<wxString> expected = {"MenuResHandler",
                                            "wxBitmapXmlHandler",
                                            "wxIconXmlHandler",
                                            "wxMenuXmlHandler",
                                            "wxMenuBarXmlHandler",
                                            "DialogHandler",
                                            "wxPanelXmlHandler",
                                            "SizerHandler",
                                            "wxStdDialogButtonSizerXmlHandler",
                                            "ButtonHandler",
                                            "wxBitmapButtonXmlHandler",
                                            "StaticTextHandler",
                                            "StaticBoxHandler",
                                            "wxStaticBitmapXmlHandler",
                                            "wxTreeCtrlXmlHandler",
                                            "wxCalendarCtrlXmlHandler",
                                            "wxListCtrlXmlHandler",
                                            "wxCheckListBoxXmlHandler",
                                            "wxChoiceXmlHandler",
                                            "wxSliderXmlHandler",
                                            "wxGaugeXmlHandler",
                                            "CheckBoxHandler",
                                            "wxToggleButtonXmlHandler",
                                            "wxHtmlWindowXmlHandler",
                                            "wxSpinButtonXmlHandler",
                                            "wxSpinCtrlXmlHandler",
                                            "wxScrollBarXmlHandler",
                                            "wxRadioBoxXmlHandler",
                                            "RadioButtonHandler",
                                            "ComboBoxHandler",
                                            "NotebookHandler",
                                            "wxListbookXmlHandler",
                                            "wxChoicebookXmlHandler",
                                            "wxTextCtrlXmlHandler",
                                            "wxListBoxXmlHandler",
                                            "wxToolBarXmlHandler",
                                            "wxStaticLineXmlHandler",
                                            "wxUnknownWidgetXmlHandler",
                                            "wxGenericDirCtrlXmlHandler",
                                            "wxFrameXmlHandler",
                                            "wxScrolledWindowXmlHandler",
                                            "wxSplitterWindowXmlHandler",
                                            "wxWizardXmlHandler",
                                            "wxStatusBarXmlHandler",
                                            "wxDateCtrlXmlHandler",
                                            "wxMdiXmlHandler"};
    // Whole lists are compared, so a missing, an extra or a swapped handler fails.
    EXPECT_EQ(Tests_AddedHandlerClasses(), expected);
}

TEST_F(XrcTest, StandardHandlersRegisteredFirstWinForKnownClasses) {
    // The program's combo box handler would translate the items through the engine; the
    // standard one, registered at start-up, creates the control instead.
    auto* panel = new wxPanel;
    ASSERT_TRUE(
        GetModuleResourcesLoader()->LoadPanel(panel, frame_, "", "TEST_DIALOGS.XRC", "XML", "combo_panel"));
    auto* combo = wxDynamicCast(panel->FindWindow("combo"), wxComboBox);
    ASSERT_NE(combo, nullptr);
    // ComboBoxHandler would have made this "T:Item.One", as the tests with loaders of their own
    // show.
    EXPECT_EQ(combo->GetString(0), "Item.One");
    // Uses count() so that asking does not add the key.
    EXPECT_EQ(g_translated.count("Item.One"), 0u);
}

TEST_F(XrcTest, DeferredHandlersAreMadeWhenFirstAskedAndAnswerInOrder) {
    // A separate loader without the suite's handlers, so the list below alone decides who builds
    // what.
    EmbeddedResourcesLoader loader(0, "");
    // The list holds class information, not instances. The position counts: ComboBoxHandler stands
    // before the standard handler for the same class.
    auto* deferred = new DeferredHandlers({wxCLASSINFO(wxPanelXmlHandler), wxCLASSINFO(wxSizerXmlHandler),
                                           wxCLASSINFO(ComboBoxHandler), wxCLASSINFO(wxComboBoxXmlHandler)});
    loader.AddHandler(deferred);
    // Adding the list to a loader makes none of its handlers.
    EXPECT_EQ(deferred->MadeCount(), 0u);
    auto* panel = new wxPanel;
    ASSERT_TRUE(loader.LoadPanel(panel, frame_, L"TEST_DIALOGS.XRC", L"XML", "combo_panel"));
    // The program's combo box handler comes first and wins; the standard one was never needed.
    auto* combo = wxDynamicCast(panel->FindWindow("combo"), wxComboBox);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetString(0), "T:Item.One");
    // The panel, the sizer and the program's combo box handler were made, in list order. The
    // search for the combo box ended at the third entry, so the fourth was not created.
    EXPECT_EQ(deferred->MadeCount(), 3u);
}

// What a built window shows of itself and of its children, for comparing two builds.
wxString Describe(const wxWindow* window) {
    // Class name, window name, quoted label and style in hex, followed by each child in brackets.
    // A panel holding one check box reads like: wxPanel name "" style (wxCheckBox name "label"
    // style).
    wxString text = wxString(window->GetClassInfo()->GetClassName()) + " " + window->GetName() + " \"" +
                    window->GetLabel() + "\" " + wxString::Format("%lx", window->GetWindowStyleFlag());
    // Recursion follows the order of the child list, so two builds that differ only in the order
    // of their children give different texts.
    for (const wxWindow* child : window->GetChildren())
        text << " (" << Describe(child) << ")";
    return text;
}

TEST_F(XrcTest, StandardSetBuildsAsWxWidgetsOwnHandlersDoAndMakesOnlyWhatIsAsked) {
    // The reference: wxWidgets creates all its handlers up front here, while the second loader
    // gets the deferred set. Both need MenuResHandler for the program's menu class.
    EmbeddedResourcesLoader eager(0, "");
    eager.InitAllHandlers();
    eager.AddHandler(new MenuResHandler);
    EmbeddedResourcesLoader deferred(0, "");
    DeferredHandlers* standard = AddStandardHandlers(deferred);
    deferred.AddHandler(new MenuResHandler);

    // The start's menu bar: only the menu bar's own handler is made for it and its menus.
    std::unique_ptr<wxObject> bar(deferred.LoadMenuBar(nullptr, "TEST_DIALOGS.XRC", "XML", "test_menubar"));
    // Loaded without a parent frame, so no window owns the bar and the unique_ptr deletes it.
    ASSERT_NE(wxDynamicCast(bar.get(), wxMenuBar), nullptr);
    EXPECT_EQ(wxDynamicCast(bar.get(), wxMenuBar)->GetMenuCount(), 1u);
    // The menu was built by MenuResHandler, which was added on its own and does not count as one
    // of the deferred set.
    EXPECT_EQ(standard->MadeCount(), 1u);

    // Each panel is built once by either loader under the same frame, and the two descriptions
    // must match to the last child.
    for (const char* name : {"test_panel", "combo_panel", "check_list_panel"}) {
        auto* before = new wxPanel;
        auto* after = new wxPanel;
        ASSERT_TRUE(eager.LoadPanel(before, frame_, "TEST_DIALOGS.XRC", "XML", name));
        ASSERT_TRUE(deferred.LoadPanel(after, frame_, "TEST_DIALOGS.XRC", "XML", name));
        EXPECT_EQ(Describe(after), Describe(before)) << name;
    }
    // These two are really created, with the frame as parent. As locals they are destroyed when
    // the test body ends, before TearDown destroys the frame.
    wxDialog before;
    wxDialog after;
    ASSERT_TRUE(eager.LoadDialog(&before, "TEST_DIALOGS.XRC", "XML", frame_, "test_dialog"));
    ASSERT_TRUE(deferred.LoadDialog(&after, "TEST_DIALOGS.XRC", "XML", frame_, "test_dialog"));
    EXPECT_EQ(Describe(&after), Describe(&before));
    // The count covers all loads above, so even the menu bar, three panels and a dialog together
    // leave some handlers unmade.
    EXPECT_LT(standard->MadeCount(), StandardHandlerClasses().size());
}

// Asking about a node of a known class skips the handlers before its first taker: right only
// while none of them takes that class.
TEST_F(XrcTest, NoStandardHandlerBeforeAKnownFirstTakerTakesItsClass) {
    EmbeddedResourcesLoader loader(0, "");
    const std::vector<const wxClassInfo*> classes = StandardHandlerClasses();
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_FALSE(StandardFirstTakers().empty());
    for (const DeferredHandlers::FirstTaker& known : StandardFirstTakers()) {
        // The smallest node that can be asked about: an object element with a class attribute and
        // no content.
        wxXmlNode node(wxXML_ELEMENT_NODE, "object");
        node.AddAttribute("class", known.nodeClass);
        bool reached = false;
        for (const wxClassInfo* info : classes) {
            // A new instance for each pair of node class and handler, made the way a deferred
            // handler has to be: from its class information. A class that cannot be created like
            // that gives null.
            std::unique_ptr<wxXmlResourceHandler> handler(
                static_cast<wxXmlResourceHandler*>(info->CreateObject()));
            ASSERT_NE(handler, nullptr) << info->GetClassName();
            // CanHandle works through the implementation object and the parent resource, which
            // AddHandler normally sets. The handlers here are not added to a loader, so both are
            // set by hand; the handler deletes its implementation object.
            handler->SetImpl(new wxXmlResourceHandlerImpl(handler.get()));
            handler->SetParentResource(&loader);
            // The recorded first taker must accept the node. The search stops there, because
            // handlers after it may accept the class without doing harm.
            if (info == known.first) {
                EXPECT_TRUE(handler->CanHandle(&node)) << known.nodeClass;
                reached = true;
                break;
            }
            // A handler that accepts the class earlier would be skipped by the shortcut, and the
            // node would go to a different handler than in a full search.
            EXPECT_FALSE(handler->CanHandle(&node)) << info->GetClassName() << " takes " << known.nodeClass;
        }
        // A null first taker records that no standard handler accepts the class: the loop then
        // runs to the end with refusals and reached stays false. A taker missing from the class
        // list fails here too.
        EXPECT_EQ(reached, known.first != nullptr) << known.nodeClass;
    }
}

TEST_F(XrcTest, ComboBoxHandlerTranslatesItemsOnceAndSelects) {
    // A loader that knows no other combo box handler.
    EmbeddedResourcesLoader loader(0, "");
    // The combo box sits inside a panel with a sizer, so those two handlers are needed to get as
    // far as the combo box.
    loader.AddHandler(new wxPanelXmlHandler);
    loader.AddHandler(new wxSizerXmlHandler);
    loader.AddHandler(new ComboBoxHandler);
    auto* panel = new wxPanel;
    ASSERT_TRUE(loader.LoadPanel(panel, frame_, L"TEST_DIALOGS.XRC", L"XML", "combo_panel"));
    auto* combo = wxDynamicCast(panel->FindWindow("combo"), wxComboBox);
    ASSERT_NE(combo, nullptr);
    // An ASSERT, because the checks below read items 0 and 1.
    ASSERT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetString(0), "T:Item.One");
    EXPECT_EQ(combo->GetString(1), "T:Item.Two");
    // Zero-based, so the second item is selected.
    EXPECT_EQ(combo->GetSelection(), 1);
    // Exactly one: zero would mean the item was not translated, two that it was translated again.
    // The control's text alone would not show a repeated call whose result was dropped.
    EXPECT_EQ(g_translated["Item.One"], 1);
    EXPECT_EQ(g_translated["Item.Two"], 1);
    // The value is translated like the items, and also once.
    EXPECT_EQ(g_translated["Item.Value"], 1);
    EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
}

}  // namespace
