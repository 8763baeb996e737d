// The application object's start-up and close inside the window-test program: the real engine,
// facade and main frame, with message boxes and engine questions answered by the test.
#include "app/settings/app_settings.h"
#include "app/startup/application.h"
#include "app/client/client_app.h"
#include "app/frame/pdf_main_frame.h"
#include "app/help/help_controller.h"
#include "app/hooks/window_hooks.h"
#include "libs/ostrel/ostrel_facade.h"
#include "libs/ostrel/window_message.h"
#include "options/model/print_options.h"
#include "options/model/printer_environment.h"
#include "platform/desktop/message_box.h"
#include "platform/registry/registry.h"
#include "ui/commands/core/external_command.h"

#include "brenwick/model.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include "tests/app/window/application_fixture.h"
#include "tests/support/built_languages.h"
#include "tests/support/scoped_language.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using penvale::test::WaitFor;
using tarvo::objects::CTarvoClientApp;

namespace {

namespace fs = std::filesystem;

// Every value of the current user's registry as "key path\\name" -> (type, bytes).
using RegistryDump = std::map<std::string, std::pair<DWORD, std::vector<std::uint8_t>>>;

void DumpKey(const platform::RegKey& key, RegistryDump& out) {
    std::string name;
    for (DWORD i = 0; key.EnumValue(i, name) == ERROR_SUCCESS; ++i) {
        auto& [type, bytes] = out[key.Path() + "\\" + name];
        EXPECT_EQ(key.GetValue(name, type, bytes), ERROR_SUCCESS) << key.Path() << "\\" << name;
    }
    for (DWORD i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i) {
        platform::RegKey sub;
        if (key.OpenSubKey(name, sub) == ERROR_SUCCESS)
            DumpKey(sub, out);
    }
}

RegistryDump DumpRegistry() {
    RegistryDump dump;
    platform::RegKey root;
    if (platform::RegKey::Open(platform::RegHive::CurrentUser, "", root) == ERROR_SUCCESS)
        DumpKey(root, dump);
    return dump;
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs one Application as the toolkit's application object for the length of a test.
class ApplicationTest : public penvale::test::ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        platform::Tests_SetMessageBoxHook([this](const wxString& text, const wxString&, long) {
            messages_.push_back(text);
            return wxOK;
        });
    }
    void TearDown() override {
        ApplicationFixture::TearDown();
        Tests_BrenwickSetUiHook(nullptr);
    }

    bool StartAndWaitForTheMainWindow() {
        if (!app_->OnInit())
            return false;
        return WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); });
    }

    // Whether a help window is on the screen with the keyboard focus.
    static bool HelpWindowHasTheFocus() {
        return std::any_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), [](wxWindow* w) {
            auto* help = dynamic_cast<wxHtmlHelpFrame*>(w);
            return help && help->IsShownOnScreen() && help->IsActive();
        });
    }

    std::vector<wxString> messages_;
};

TEST_F(ApplicationTest, StartsHiddenAndShowsTheMainWindowWhenTheStartupMessageArrives) {
    ASSERT_TRUE(app_->OnInit());
    EXPECT_TRUE(app_->IsInitialized());
    PdfMainFrame* frame = PdfMainFrame::Instance();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Penvale");
    EXPECT_EQ(app_->GetTopWindow(), frame);
    // The splash posts the start-up message when it ends.
    EXPECT_TRUE(WaitFor([&] { return frame->IsShown(); }));
    EXPECT_NE(tarvo::objects::GetProcessSession(), nullptr);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ApplicationTest, KeysTypedIntoTheMainWindowRunTheEnginesCommands) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    auto* help = tarvo::ui::commands::FindCommandByName("Help.command");
    ASSERT_NE(help, nullptr);
    PdfMainFrame* frame = PdfMainFrame::Instance();
    // Seen on the way to the command: the accelerator table turned F1 into Help's id.
    int helpRequests = 0;
    frame->Bind(
        wxEVT_MENU,
        [&](wxCommandEvent& event) {
            ++helpRequests;
            event.Skip();
        },
        help->GetId());
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus(); }));

    wxUIActionSimulator keyboard;
    ASSERT_TRUE(keyboard.Char(WXK_F1));
    EXPECT_TRUE(WaitFor([&] { return helpRequests == 1; }));
    // The help window comes to the front with the focus; the user goes back to the main window.
    // Raised before the window manager has given the help window the focus, the main window would
    // lose it again to the help window.
    EXPECT_TRUE(WaitFor([&] { return HelpWindowHasTheFocus(); }));
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus(); }));
    ASSERT_TRUE(keyboard.Char('q', wxMOD_CONTROL));
    EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));
    EXPECT_TRUE(IsApplicationClosed());
    EXPECT_EQ(helpRequests, 1);
}

// Fault pinned: the first help window of a run was shown at the screen's corner; placed and
// shown at once instead, it must still hand the keyboard back: after F1 and Escape, Ctrl+Q in
// the main window ends the program.
TEST_F(ApplicationTest, AfterTheHelpClosesOnEscapeTheMainWindowKeepsTheKeyboard) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    PdfMainFrame* frame = PdfMainFrame::Instance();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus(); }));
    wxUIActionSimulator keyboard;
    ASSERT_TRUE(keyboard.Char(WXK_F1));
    ASSERT_TRUE(WaitFor([&] { return HelpWindowHasTheFocus(); }));
    ASSERT_TRUE(keyboard.Char(WXK_ESCAPE));
    ASSERT_TRUE(WaitFor([&] { return GetProgramHelpController()->GetFrame() == nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus(); }));
    ASSERT_TRUE(keyboard.Char('q', wxMOD_CONTROL));
    EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));
    EXPECT_TRUE(IsApplicationClosed());
}

// A help window left open is closed with the program, which deletes it only at the next idle
// time; it tells its controller when it goes, so it must go before the controller does.
TEST_F(ApplicationTest, AHelpWindowLeftOpenGoesBeforeItsController) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    PdfMainFrame* frame = PdfMainFrame::Instance();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus(); }));
    auto helpWindows = [] {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            count += dynamic_cast<wxHtmlHelpFrame*>(window) != nullptr;
        return count;
    };
    wxUIActionSimulator keyboard;
    ASSERT_TRUE(keyboard.Char(WXK_F1));
    ASSERT_TRUE(WaitFor([&] { return helpWindows() == 1; }));
    // The program closes with the help window open.
    EndApplication();
    EXPECT_EQ(helpWindows(), 0);
}

// The heading of a help book's first page, as its source has it (docs/<help>/): the project's
// default topic's <h1>.
wxString FirstHeadingOfBook(const std::string& help) {
    const fs::path book = penvale::test::SourceDir() / "docs" / help;
    std::string topic;
    std::ifstream project(book / "penvale.hhp");
    for (std::string line; std::getline(project, line);)
        if (line.rfind("Default topic=", 0) == 0)
            topic = line.substr(14);
    const std::string page = penvale::test::ReadFile(book / topic);
    const std::size_t open = page.find("<h1>"), close = page.find("</h1>");
    EXPECT_TRUE(!topic.empty() && open != std::string::npos && close > open) << book;
    return open == std::string::npos || close == std::string::npos
               ? wxString()
               : wxString::FromUTF8(page.substr(open + 4, close - open - 4));
}

// Presses F1 in the main window and reads the help window's page once it shows one.
wxString PressF1AndReadTheHelp() {
    PdfMainFrame* frame = PdfMainFrame::Instance();
    frame->Raise();
    EXPECT_TRUE(WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus(); }));
    const auto shownText = [] {
        wxCHMTarvoHelpController* help = GetProgramHelpController();
        wxHtmlHelpWindow* window = help ? help->GetHelpWindow() : nullptr;
        wxHtmlWindow* html = window ? window->GetHtmlWindow() : nullptr;
        return html ? html->ToText() : wxString();
    };
    wxUIActionSimulator keyboard;
    EXPECT_TRUE(keyboard.Char(WXK_F1));
    EXPECT_TRUE(WaitFor([&] { return !shownText().empty(); })) << "F1 showed no help page";
    return shownText();
}

// F1 opens the help of the interface language as a user meets it: the book the language's row
// names (its help column), else the English one, at its first page.
class ApplicationHelpLanguageTest : public ApplicationTest,
                                    public testing::WithParamInterface<penvale::test::TableRow> {};

TEST_P(ApplicationHelpLanguageTest, F1ShowsTheHelpOfTheInterfaceLanguage) {
    penvale::test::ScopedLanguage language(penvale::test::UserLocale(GetParam()).c_str());
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    const wxString heading = FirstHeadingOfBook(GetParam().help.empty() ? "en" : GetParam().help);
    ASSERT_FALSE(heading.empty());
    const wxString shown = PressF1AndReadTheHelp();
    EXPECT_TRUE(shown.Contains(heading)) << shown;
}

INSTANTIATE_TEST_SUITE_P(BuiltLanguages, ApplicationHelpLanguageTest,
                         testing::ValuesIn(penvale::test::BuiltLanguages()),
                         penvale::test::BuiltLanguageName);

// German has neither catalogue nor help here: its user reads the English help.
TEST_F(ApplicationTest, F1ShowsTheEnglishHelpToALanguageWithoutItsOwn) {
    penvale::test::ScopedLanguage language("de_DE.UTF-8");
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    const wxString shown = PressF1AndReadTheHelp();
    EXPECT_TRUE(shown.Contains("Starting Penvale")) << shown;
}

TEST_F(ApplicationTest, HandsTheEngineItsFeaturesAndRecord) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    auto config = CSessionInfo::getServerApp().query<ITarvoServerAppConfig>();
    ASSERT_TRUE(config);
    std::map<int, bool> features;
    config->getFeatures(features);
    EXPECT_EQ(features, BuildFeatureMap());
    TarvoServerConfigRecord record;
    config->getConfigurationRecord(&record);
    EXPECT_EQ(std::u16string(record.printerName), u"Penvale");
    EXPECT_TRUE(std::u16string(record.creatorModulePath).ends_with(u"/PVPDFCreatorV4.dll"));
}

TEST_F(ApplicationTest, CloseRunsOnceAndASecondCallAnswersTrueDoingNothing) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    int shutdownEvents = 0;
    struct Listener final : ITarvoEventListener {
        int* count;
        uint32_t refs = 1;
        HRESULT queryInterface(const char*, void**) override { return E_NOINTERFACE; }
        uint32_t addRef() override { return ++refs; }
        uint32_t release() override { return --refs; }
        HRESULT onEvent(uint32_t event, void*) override {
            if (event == tarvo::engine::events::kShutdown)
                ++*count;
            return S_OK;
        }
    } listener;
    listener.count = &shutdownEvents;
    CSessionInfo::getSession()->subscribe(tarvo::engine::events::kShutdown, &listener);

    EXPECT_TRUE(app_->CloseApplication());
    EXPECT_TRUE(IsApplicationClosed());
    EXPECT_EQ(shutdownEvents, 1);
    EXPECT_FALSE(CSessionInfo::getSession());
    EXPECT_EQ(tarvo::objects::GetProcessSession(), nullptr);
    EXPECT_EQ(listener.refs, 1u);  // the session let go of it
    EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));

    EXPECT_TRUE(app_->CloseApplication());
    EXPECT_EQ(shutdownEvents, 1);
    EXPECT_EQ(GetExitCode(), 0);
}

TEST_F(ApplicationTest, ARefusedCloseKeepsEverythingAsItWas) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_EQ(Tests_BrenwickAddModel("/tmp/changed.pdf", true, model.put()), S_OK);
    Tests_BrenwickSetUiHook([](const char*, const wxString&, wxString&) { return wxID_CANCEL; });
    ITarvoSessionExt* session = tarvo::objects::GetProcessSession();

    EXPECT_FALSE(app_->CloseApplication());
    EXPECT_FALSE(IsApplicationClosed());
    ASSERT_NE(PdfMainFrame::Instance(), nullptr);
    EXPECT_TRUE(PdfMainFrame::Instance()->IsShown());
    EXPECT_EQ(tarvo::objects::GetProcessSession(), session);
    EXPECT_TRUE(CSessionInfo::getSession());

    // Asked again, with the document given up, it closes.
    Tests_BrenwickSetUiHook([](const char*, const wxString&, wxString&) { return wxID_NO; });
    EXPECT_TRUE(app_->CloseApplication());
    EXPECT_TRUE(IsApplicationClosed());
}

TEST_F(ApplicationTest, ACloseAskedForWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_EQ(Tests_BrenwickAddModel("/tmp/changed.pdf", true, model.put()), S_OK);
    int questions = 0;
    bool nested = true;
    bool closedMeanwhile = true;
    // While the first close waits for the answer about the changed document, a second request
    // arrives (a second close box click, a script's Exit).
    Tests_BrenwickSetUiHook([&](const char*, const wxString&, wxString&) {
        ++questions;
        nested = app_->CloseApplication();
        closedMeanwhile = IsApplicationClosed();
        return wxID_NO;
    });
    EXPECT_TRUE(app_->CloseApplication());
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(nested);
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_TRUE(IsApplicationClosed());
    EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));
}

// Pins the focus tracking that a close refused through the engine left switched off.
TEST_F(ApplicationTest, AClosingRequestOfTheEngineThatIsRefusedKeepsTheFocusHooks) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    ASSERT_TRUE(AreFocusHooksInstalled());
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_EQ(Tests_BrenwickAddModel("/tmp/changed.pdf", true, model.put()), S_OK);
    Tests_BrenwickSetUiHook([](const char*, const wxString&, wxString&) { return wxID_CANCEL; });
    CTarvoClientApp* client = tarvo::objects::GetClientAppObject();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->closeApplication(), S_FALSE);
    EXPECT_TRUE(AreFocusHooksInstalled());

    Tests_BrenwickSetUiHook([](const char*, const wxString&, wxString&) { return wxID_NO; });
    EXPECT_EQ(client->closeApplication(), S_OK);
    EXPECT_FALSE(AreFocusHooksInstalled());
}

TEST_F(ApplicationTest, TheStartupMessageWithOneInTheLowWordCloses) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    PdfMainFrame* frame = PdfMainFrame::Instance();
    // The high word and wParam do not matter.
    frame->HandleWindowMessage(kStartupMessage, 5, 0x70001);
    EXPECT_TRUE(IsApplicationClosed());
    EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));
}

TEST_F(ApplicationTest, TheCloseBoxLeadsToTheOrderlyClose) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    PdfMainFrame::Instance()->Close();
    EXPECT_TRUE(IsApplicationClosed());
    EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));
}

TEST_F(ApplicationTest, TheInfoSwitchShowsTheInfoScreenAndEnds) {
    std::vector<std::string> screens;
    OstrelFacade::Tests_SetScreenHook(
        [&](const char* screen, const wxString&) { screens.push_back(screen); });
    char program[] = "penvale";
    char info[] = "-Info";
    char* args[] = {program, info, nullptr};
    app_->argc = 2;
    app_->argv.Init(2, args);
    EXPECT_FALSE(app_->OnInit());
    OstrelFacade::Tests_SetScreenHook(nullptr);
    EXPECT_EQ(screens, std::vector<std::string>{"info"});
    EXPECT_EQ(GetExitCode(), 0);
    EXPECT_EQ(PdfMainFrame::Instance(), nullptr);
    EXPECT_EQ(tarvo::objects::GetClientAppObject(), nullptr);
    app_->argc = 0;
}

TEST_F(ApplicationTest, AMissingEngineEndsStartupWithAMessageAndExitCodeOne) {
    CTarvoClientApp::Tests_SetEngineFolder((scope_.Root() / "no-engine-here").string());
    EXPECT_FALSE(app_->OnInit());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].Contains("document engine"));
    EXPECT_EQ(GetExitCode(), 1);
    EXPECT_FALSE(app_->IsInitialized());
    EXPECT_FALSE(CSessionInfo::getSession());
    EXPECT_EQ(tarvo::objects::GetClientAppObject(), nullptr);
    // Nothing is left to run on: no frame, no waiting splash.
    EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));
}

// Pins that the engine never translates through the locale manager of an application object
// that is gone.
TEST_F(ApplicationTest, TheEngineForgetsTheLocaleManagerWhenTheApplicationGoes) {
    ASSERT_TRUE(StartAndWaitForTheMainWindow());
    EXPECT_EQ(TarvoGetTranslation(L"{AppName}.Test.Key"), "Penvale.Test.Key");
    app_->CloseApplication();
    ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; })) << "the main frame did not go";
    app_->OnExit();
    app_ = std::make_unique<Application>();
    wxApp::SetInstance(app_.get());
    EXPECT_EQ(TarvoGetTranslation(L"{AppName}.Test.Key"), "{AppName}.Test.Key");
    Tests_ResetApplicationState();
}

// The language stored in options.ini decides the texts from the first message on.
TEST_F(ApplicationTest, TheStoredLanguageSpeaksInMessagesAndScreens) {
    const struct {
        const char* stored;
        const char* engineMessage;
        const char* infoScreen;
    } cases[] = {{"Russian", "Не удалось загрузить модуль документов", "версия"},
                 {"English", "The document engine could not be loaded", "Velbrook Penvale"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(WriteSetting("exe.options.general", "locale", c.stored), S_OK);

        CTarvoClientApp::Tests_SetEngineFolder((scope_.Root() / "no-engine-here").string());
        auto failing = std::make_unique<Application>();
        wxApp::SetInstance(failing.get());
        messages_.clear();
        EXPECT_FALSE(failing->OnInit());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].Contains(wxString::FromUTF8(c.engineMessage))) << messages_[0];
        failing.reset();
        wxApp::SetInstance(app_.get());
        Tests_ResetApplicationState();

        CTarvoClientApp::Tests_SetEngineFolder(std::getenv("PENVALE_BIN_DIR"));
        wxString shown;
        OstrelFacade::Tests_SetScreenHook([&](const char*, const wxString& text) { shown = text; });
        ASSERT_TRUE(StartAndWaitForTheMainWindow());
        app_->ShowInfo();
        OstrelFacade::Tests_SetScreenHook(nullptr);
        EXPECT_TRUE(shown.Contains(wxString::FromUTF8(c.infoScreen))) << shown;
        app_->CloseApplication();
        ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }))
            << "the main frame did not go";
        app_->OnExit();
        app_ = std::make_unique<Application>();
        wxApp::SetInstance(app_.get());
        Tests_ResetApplicationState();
    }
}

// A fresh user's start writes no settings before its window is painted (its options and language
// are in force in memory meanwhile); then it stores what a start has always stored: the first run
// remembered and the PDF options' defaults in the registry, the resolved language in options.ini.
TEST_F(ApplicationTest, AFreshStartStoresItsSettingsOnceItsWindowIsPainted) {
    const fs::path registry = platform::RegistryFile(platform::RegHive::CurrentUser);
    const fs::path ini = AppSettings::instance().getOptionsFile().utf8_string();
    ASSERT_FALSE(fs::exists(registry));
    ASSERT_FALSE(fs::exists(ini));

    ASSERT_TRUE(app_->OnInit());
    EXPECT_TRUE(app_->IsFirstRun());
    EXPECT_FALSE(fs::exists(registry));
    EXPECT_FALSE(fs::exists(ini));
    auto* client = tarvo::objects::GetClientAppObject();
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetPdfCreatorOptions(), nullptr);

    ASSERT_TRUE(WaitFor([&] { return fs::exists(registry) && fs::exists(ini); }));
    const RegistryDump stored = DumpRegistry();
    const wxString language = ReadStoredLanguageName();
    EXPECT_FALSE(language.empty());
    EXPECT_EQ(FileText(ini), "[exe.options.general]\nlocale=" + language.utf8_string() + "\n");
    // The next start is no first run.
    OstrelFacade next;
    ASSERT_EQ(next.CustomInitApp(), 1);
    EXPECT_EQ(next.get_FirstRun(), 0);

    // What the facade and the options' load write at once in another user's fresh registry.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    const std::string ownConfig = config;
    setenv("XDG_CONFIG_HOME", (scope_.Root() / "reference").c_str(), 1);
    {
        OstrelFacade facade;
        facade.CustomInitApp();
        CTarvoPDFCreatorOptions options(u"", GetPrinterEnvironment()->GetRegistryKey());
    }
    const RegistryDump reference = DumpRegistry();
    setenv("XDG_CONFIG_HOME", ownConfig.c_str(), 1);
    EXPECT_GT(reference.size(), 10u);
    EXPECT_EQ(stored, reference);
}

}  // namespace
