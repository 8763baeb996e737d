#include "installer/wizard/color_static.h"
#include "installer/wizard/feature_pages.h"
#include "installer/wizard/folder_page.h"
#include "installer/wizard/gui.h"
#include "installer/core/continuation.h"
#include "installer/wizard/gui_call.h"
#include "installer/wizard/install_page.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/finish_pages.h"
#include "installer/setup/msi_runs.h"
#include "installer/setup/prerequisites.h"
#include "installer/setup/reboot.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/quenby_app.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/setup/system_queries.h"
#include "installer/core/translation.h"
#include "installer/wizard/welcome_page.h"
#include "installer/wizard/wizard_frame.h"
#include "tests/installer/half_done_language.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/cabinet_maker.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include "platform/desktop/autostart.h"
#include "platform/storage/folders.h"
#include "platform/msi/msi.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"

#include <csignal>
#include <wx/stockitem.h>
#include <wx/translation.h>
#include "tests/support/scoped_language.h"
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dirctrl.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/gauge.h>
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <dlfcn.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <pwd.h>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::WaitFor;

// Saves what a window shows, in device pixels, when PENVALE_SCREENSHOT_DIR names a folder. GDK is
// asked directly (the toolkit links it), since a screen device context may give back old pixels.
void Screenshot(wxWindow* window, const std::string& name) {
    const char* folder = std::getenv("PENVALE_SCREENSHOT_DIR");
    if (!folder || !*folder)
        return;
    // GTK draws on its frame clock: the current state is on the screen once a frame begun now is.
    EXPECT_TRUE(penvale::test::WaitForLayout(window)) << name << ": the window was not laid out";
    using GetWindow = void* (*)(void*);
    using FromWindow = void* (*)(void*, int, int, int, int);
    using Save = int (*)(void*, const char*, const char*, void**, ...);
    using Unref = void (*)(void*);
    const auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto fromWindow = reinterpret_cast<FromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    const auto save = reinterpret_cast<Save>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_save"));
    const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    ASSERT_TRUE(getWindow && fromWindow && save && unref);
    void* gdkWindow = getWindow(window->GetHandle());
    ASSERT_NE(gdkWindow, nullptr);
    const wxSize size = window->GetSize();
    void* pixbuf = fromWindow(gdkWindow, 0, 0, size.x, size.y);
    ASSERT_NE(pixbuf, nullptr);
    const char* scale = std::getenv("GDK_SCALE");
    const std::string path = std::string(folder) + "/" + name + "-" + (scale ? scale : "1") + ".png";
    EXPECT_TRUE(save(pixbuf, path.c_str(), "png", nullptr, nullptr)) << path;
    unref(pixbuf);
}

// The label GTK shows on a button: a stock button's is its stock id ("gtk-cancel"), which GTK
// translates in the process's locale, not in the program's language.
std::string GtkButtonLabel(wxButton* button) {
    using GetLabel = const char* (*)(void*);
    const auto getLabel = reinterpret_cast<GetLabel>(dlsym(RTLD_DEFAULT, "gtk_button_get_label"));
    EXPECT_NE(getLabel, nullptr);
    const char* label = getLabel ? getLabel(button->GetHandle()) : nullptr;
    return label ? label : "";
}

// A real click in the middle of a control (check boxes and radio buttons on their box at the
// left), then the events it causes.
void Click(wxWindow* control) {
    ASSERT_NE(control, nullptr);
    const wxSize size = control->GetClientSize();
    const bool box = dynamic_cast<wxCheckBox*>(control) || dynamic_cast<wxRadioButton*>(control);
    ASSERT_TRUE(penvale::test::ClickAt(control, wxPoint(box ? 8 : size.x / 2, size.y / 2)));
    penvale::test::PumpEvents();
}

// A control of a page (ids repeat across pages, as the original's templates numbered them).
template <class T>
T* Find(CSFXParentWindow* frame, int page, int id) {
    wxWindow* found = frame->Page(page) ? frame->Page(page)->FindWindow(id) : nullptr;
    EXPECT_NE(dynamic_cast<T*>(found), nullptr) << "page " << page << " control " << id;
    return dynamic_cast<T*>(found);
}

// Runs `work` once a top-level window of type T is on screen, from the event loop that window's
// modal run spins: a timer asks, without blocking, until it is there.
template <class T>
void WhenShown(std::function<void(T*)> work) {
    auto* timer = new wxTimer;
    auto tries = std::make_shared<int>(0);
    timer->Bind(wxEVT_TIMER, [timer, work, tries](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* t = dynamic_cast<T*>(w); t && t->IsShownOnScreen() && t->IsModal()) {
                timer->Stop();
                wxTheApp->CallAfter([timer] { delete timer; });
                work(t);
                return;
            }
        }
        if (++*tries > 1000) {
            timer->Stop();
            wxTheApp->CallAfter([timer] { delete timer; });
            ADD_FAILURE() << "the window never showed";
        }
    });
    timer->Start(10);
}

class WizardWindowTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // The machine folder is this user's: administrator rights for the printer driver.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_US.UTF-8", 1);
        ResetSystemQueries();
        SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return kIdYes;
        });
        SetRestartRequest([this] {
            ++restarts;
            return true;
        });
        // The desktops, as a desktop session has them.
        for (auto folder :
             {platform::folders::SpecialFolder::Desktop, platform::folders::SpecialFolder::CommonDesktop})
            fs::create_directories(platform::folders::Get(folder));
    }
    void TearDown() override {
        // A close signal's test leaves the boxes answering cancel.
        Tests_ShowDialogsAgain();
        SetPackageRunnerPath("");
        SetRestartRequest(nullptr);
        SetMessageBoxHandler(nullptr);
        SetToolkitWords(nullptr);
        ResetSystemQueries();
        setenv("LANG", "C", 1);
    }

    // Runs the program's start-up with the wizard, which `drive` operates from inside its modal
    // loop; answers the wizard's result.
    bool RunProgram(const std::function<void(CSFXParentWindow&)>& drive) {
        penvale::test::AllowModalDialogs allow;
        CQuenbyApp app;
        bool wizardResult = false;
        app.runWizard = [&](CQuenbyApp& running) {
            wxTheApp->CallAfter([&] {
                auto* frame = dynamic_cast<CSFXParentWindow*>(GetMainWindow());
                if (!expectWizard) {
                    EXPECT_EQ(frame, nullptr) << "the wizard should not have been shown";
                    return;
                }
                ASSERT_NE(frame, nullptr);
                ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
                drive(*frame);
                CloseFinishPage(*frame);
            });
            if (beforeWizard)
                beforeWizard(running.GetOptions());
            wizardResult = RunWizard(running.GetOptions());
            options = running.GetOptions();
            return wizardResult;
        };
        app.restartComputer = [](CQuenbyApp& running) { RestartComputer(running.GetOptions()); };
        app.InitInstance(arguments);
        exitCode = app.ExitCode();
        // A wizard that ended before it was shown leaves the call above queued.
        penvale::test::PumpEvents();
        return wizardResult;
    }

    // The wizard goes on to a finish page (after the installation or a cancel) unless the test
    // ended it; its Close ends the wizard.
    void CloseFinishPage(CSFXParentWindow& frame) {
        if (!frame.IsModal() || frame.CurrentPage() == kPageEnd)
            return;
        ASSERT_TRUE(WaitFor(
            [&] { return frame.CurrentPage() == kPageFinish || frame.CurrentPage() == kPageFinishReboot; },
            120000))
            << "page " << frame.CurrentPage();
        finishPage = frame.CurrentPage();
        finishTitle = frame.GetTitle().utf8_string();
        if (beforeClose)
            beforeClose(frame);
        if (frame.CurrentPage() != kPageEnd)
            Click(frame.NextButton());
    }

    // On the welcome page: a custom installation, the licence accepted, Next to the folder page.
    static void GoToFolderPage(CSFXParentWindow& frame) {
        Click(Find<wxRadioButton>(&frame, kPageWelcome, kIdCustom));
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFeatures; }));
        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFolder; }));
    }

    // The packages run by the real runner, whose success is turned into "installed, restart
    // needed" (3010 arrives as its low byte, 194).
    void RunnerAsksForARestart() {
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        const fs::path runner = platform::folders::ModuleFolder() / "msiexec";
        ASSERT_TRUE(fs::exists(runner)) << (bin ? bin : "");
        const fs::path script = scope_.Root() / "msiexec-3010.sh";
        // (The program's question for its version, "/?", goes to the runner itself.)
        penvale::test::WriteFile(script, "#!/bin/sh\n[ \"$1\" = '/?' ] && exec '" + runner.string() +
                                             "' \"$@\"\n'" + runner.string() +
                                             "' \"$@\"\ncode=$?\n[ $code -eq 0 ] && exit 194\nexit $code\n");
        fs::permissions(script, fs::perms::owner_all);
        SetPackageRunnerPath(script.string());
    }

    void WriteFileForCab(const std::string& name) {
        penvale::test::WriteFile(scope_.Root() / "src" / name, "new");
    }

    std::vector<std::string> boxes;
    Options options;
    // Runs after the configuration was read, right before the wizard.
    std::function<void(Options&)> beforeWizard;
    bool expectWizard = true;
    // Runs on the finish page before its Close.
    std::function<void(CSFXParentWindow&)> beforeClose;
    int finishPage = kNoPage;
    std::string finishTitle;
    int restarts = 0;
    // The program's arguments, and its exit code afterwards.
    std::vector<std::string> arguments;
    int exitCode = -1;
};

TEST_F(WizardWindowTest, CustomInstallationWithRealClicks) {
    const fs::path target = scope_.Root() / "Programs" / "Penvale";
    RunProgram([&](CSFXParentWindow& frame) {
        wxButton* next = frame.NextButton();
        EXPECT_EQ(frame.CurrentPage(), kPageWelcome);
        EXPECT_EQ(frame.GetTitle(), "Penvale - Product Installation");
        EXPECT_EQ(frame.Header()->GetText(), "Penvale Version 4.0 (Build 0) Product Installation");
        EXPECT_FALSE(next->IsEnabled()) << "Next waits for the licence";
        EXPECT_FALSE(frame.BackButton()->IsEnabled());
        Screenshot(&frame, "1-welcome");

        // The licence window: its only button is "Close".
        WhenShown<CLicenseDlgWrapper>([](CLicenseDlgWrapper* wrapper) {
            EXPECT_FALSE(wrapper->CancelButton()->IsShown());
            EXPECT_FALSE(wrapper->BackButton()->IsShown());
            EXPECT_EQ(wrapper->NextButton()->GetLabel(), "&Close");
            EXPECT_NE(wrapper->LicenseText()->ToText().Find("LICENCE AGREEMENT"), wxNOT_FOUND);
            Screenshot(wrapper, "2-licence");
            Click(wrapper->NextButton());
            EXPECT_TRUE(WaitFor([&] { return !wrapper->IsShown(); }));
        });
        Click(Find<wxButton>(&frame, kPageWelcome, kIdViewLicense));
        EXPECT_FALSE(next->IsEnabled()) << "reading the licence does not accept it";

        Click(Find<wxRadioButton>(&frame, kPageWelcome, kIdCustom));
        ASSERT_TRUE(WaitFor([&] { return next->GetLabel() == "&Next >"; }));
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return next->IsEnabled(); }));
        EXPECT_TRUE(frame.GetOptions().licenseAccepted);

        Click(next);
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFeatures; }));
        EXPECT_EQ(frame.Header()->GetText(), "Penvale Version 4.0 (Build 0) Services");
        EXPECT_TRUE(frame.BackButton()->IsEnabled());
        // The other programs' add-ins do nothing here and are not offered.
        for (std::size_t addIn = 0; addIn < 6; ++addIn)
            EXPECT_FALSE(Find<wxCheckBox>(&frame, kPageFeatures, kFeatureBoxIds[addIn])->IsShown()) << addIn;
        auto* autoUpdate = Find<wxCheckBox>(&frame, kPageFeatures, kFeatureBoxIds[7]);
        ASSERT_TRUE(autoUpdate->GetValue());
        Click(autoUpdate);
        ASSERT_TRUE(WaitFor([&] { return !autoUpdate->GetValue(); }));
        Screenshot(&frame, "3-features");

        Click(next);
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFolder; }));
        EXPECT_EQ(next->GetLabel(), "&Install");
        // Back and Next again keep the cleared feature.
        Click(frame.BackButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFeatures; }));
        EXPECT_FALSE(autoUpdate->GetValue());
        Click(next);
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFolder; }));
        Screenshot(&frame, "4-folder");

        // The folder is typed as a user types it.
        auto* folder = Find<wxTextCtrl>(&frame, kPageFolder, kIdFolderText);
        Click(folder);
        // Ctrl+A as a key press, after the click in the server's order: selecting from here could
        // come before the click reaches the field, which then puts the cursor inside the text.
        wxUIActionSimulator sim;
        sim.Char('A', wxMOD_CONTROL);
        sim.Text(target.string().c_str());
        ASSERT_TRUE(WaitFor([&] { return folder->GetValue() == target.string(); })) << folder->GetValue();
        Click(next);

        // The installation page: its steps, with Cancel alone at the bottom.
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageInstall; }));
        auto* steps = Find<wxListCtrl>(&frame, kPageInstall, kIdStepList);
        ASSERT_EQ(steps->GetItemCount(), 2) << "extraction and the product: nothing to fetch or remove";
        EXPECT_EQ(steps->GetItemText(1), "Penvale");
        EXPECT_FALSE(next->IsShown());
        EXPECT_FALSE(frame.BackButton()->IsShown());
        EXPECT_EQ(frame.GetTitle(), "Penvale - Progress Indicator");
        beforeClose = [](CSFXParentWindow& f) {
            EXPECT_EQ(f.NextButton()->GetLabel(), "&Close");
            EXPECT_FALSE(f.CancelButton()->IsShown());
            auto* deleteFiles = Find<wxCheckBox>(&f, kPageFinish, kIdDeleteFiles);
            EXPECT_TRUE(deleteFiles->IsShown()) << "a custom installation may delete its files";
            EXPECT_FALSE(Find<wxCheckBox>(&f, kPageFinish, kIdResumeShortcut)->IsShown());
            Screenshot(&f, "6-finish");
            // The box ticked by keys, then Return closes the wizard: Close lost its default role
            // while the installation page hid it. Pins the Return that the ticked box kept.
            deleteFiles->SetFocus();
            ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == deleteFiles; }));
            wxUIActionSimulator keys;
            keys.Char(' ');
            ASSERT_TRUE(WaitFor([&] { return deleteFiles->GetValue(); }));
            keys.Char(WXK_RETURN);
            EXPECT_TRUE(WaitFor([&] { return f.CurrentPage() == kPageEnd; }, 60000))
                << "Return did not close";
        };
    });
    EXPECT_EQ(finishTitle, "Penvale - Installation Complete");
    EXPECT_EQ(finishPage, kPageFinish);
    EXPECT_EQ(options.installResult, kResultNone);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(restarts, 0);
    // Penvale is installed: its files, its component records, the virtual printer and the desktop
    // shortcut that the package's custom actions make.
    EXPECT_TRUE(fs::exists(target / "penvale"));
    EXPECT_TRUE(fs::exists(target / "libbrenwick.so"));
    EXPECT_EQ(
        ComponentPath("{6F274144-D431-4E67-BC32-360F1648E999}", "{4DB8051F-5D9E-4C06-8A46-4BD56312DFC6}"),
        (target / "penvale").string());
    std::vector<platform::spooler::PRINTER_INFO_2> printers;
    platform::spooler::EnumPrinters(platform::spooler::PRINTER_ENUM_LOCAL, printers);
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(std::string(printers[0].pPrinterName), "Penvale");
    EXPECT_TRUE(test::DesktopEntryMade("Penvale.desktop"));
    EXPECT_EQ(options.installType, kCustomInstall);
    EXPECT_TRUE(options.licenseAccepted);
    EXPECT_FALSE(options.features[7].selected);
    EXPECT_TRUE(options.features[1].selected);
    EXPECT_EQ(options.installPath, target.string());
    EXPECT_TRUE(fs::is_directory(target)) << "the package runner made the folder";
    EXPECT_TRUE(options.logReady) << "the welcome page prepared the working folder";
}

// The windows real Tab presses visit from the focused one until the focus comes back to it.
std::vector<wxWindow*> TabStops() {
    std::vector<wxWindow*> stops;
    wxUIActionSimulator sim;
    wxWindow* const start = wxWindow::FindFocus();
    for (int i = 0; i < 16; ++i) {
        wxWindow* const before = wxWindow::FindFocus();
        sim.Char(WXK_TAB);
        if (!WaitFor([&] { return wxWindow::FindFocus() != before; })) {
            ADD_FAILURE() << "Tab did not move the focus";
            return stops;
        }
        if (wxWindow::FindFocus() == start)
            return stops;
        stops.push_back(wxWindow::FindFocus());
    }
    ADD_FAILURE() << "Tab never came back to where it started";
    return stops;
}

// The controls GTK draws a focus mark on.
bool ShowsFocus(wxWindow* window) {
    return dynamic_cast<wxButton*>(window) || dynamic_cast<wxCheckBox*>(window) ||
           dynamic_cast<wxRadioButton*>(window) || dynamic_cast<wxTextCtrl*>(window);
}

// Pins the Tab stops that showed no focus (the header band, the framed note), the folder page that
// opened with the focus on Install, and the banner that ran past the window's border.
TEST_F(WizardWindowTest, EveryTabStopShowsItsFocus) {
    RunProgram([&](CSFXParentWindow& frame) {
        const wxRect header = frame.Header()->GetRect();
        EXPECT_TRUE(wxRect(frame.GetClientSize()).Contains(header))
            << header.x << "," << header.y << " " << header.width << "x" << header.height << " in "
            << frame.GetClientSize().x << "x" << frame.GetClientSize().y;
        Click(Find<wxRadioButton>(&frame, kPageWelcome, kIdCustom));
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
        std::vector<wxWindow*> stops = TabStops();
        for (wxWindow* stop : stops)
            EXPECT_TRUE(ShowsFocus(stop)) << "welcome page: " << stop->GetClassInfo()->GetClassName();
        EXPECT_NE(std::find(stops.begin(), stops.end(), frame.NextButton()), stops.end());
        EXPECT_NE(std::find(stops.begin(), stops.end(), Find<wxButton>(&frame, kPageWelcome, kIdViewLicense)),
                  stops.end());

        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFeatures; }));
        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFolder; }));
        auto* folder = Find<wxTextCtrl>(&frame, kPageFolder, kIdFolderText);
        EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == folder; }))
            << "the folder page opened with the focus on "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing");
        stops = TabStops();
        for (wxWindow* stop : stops)
            EXPECT_TRUE(ShowsFocus(stop)) << "folder page: " << stop->GetClassInfo()->GetClassName();
        Click(frame.CancelButton());  // the question is answered Yes
    });
    EXPECT_EQ(finishTitle, "Penvale - Installation Is Not Complete");
}

TEST_F(WizardWindowTest, AnUnusableFolderKeepsTheFolderPage) {
    RunProgram([&](CSFXParentWindow& frame) {
        GoToFolderPage(frame);
        Find<wxTextCtrl>(&frame, kPageFolder, kIdFolderText)->SetValue("/proc/penvale");
        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
        EXPECT_EQ(frame.CurrentPage(), kPageFolder);
        EXPECT_EQ(boxes[0],
                  "The Penvale has insufficient privileges to access this directory: /proc/penvale.  ");
        // Cancel asks, and its Yes shows the finish page of an incomplete installation.
        Click(frame.CancelButton());
    });
    EXPECT_EQ(finishTitle, "Penvale - Installation Is Not Complete");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], test::CatalogueText(74));
    EXPECT_EQ(options.installResult, kResultFailed);
    // The desktop can be written, so the resume shortcut was offered checked: the run left it and
    // the continuation file for a later start.
    EXPECT_TRUE(options.createResumeShortcut);
    const fs::path shortcut = ResumeShortcutPath("Penvale");
    ASSERT_TRUE(fs::exists(shortcut));
    DWORD code = 1;
    ASSERT_EQ(platform::RunAndWait("desktop-file-validate", {shortcut.string()}, 20000, code),
              platform::WAIT_OBJECT_0);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(fs::exists(fs::path(options.workingFolder) / ContinuationFileName(options)));
}

TEST_F(WizardWindowTest, RussianTexts) {
    setenv("LANG", "ru_RU.UTF-8", 1);
    // As the program does when it starts the toolkit.
    LoadToolkitTexts();
    RunProgram([&](CSFXParentWindow& frame) {
        EXPECT_EQ(frame.CancelButton()->GetLabel(), wxString::FromUTF8("&Отмена"));
        EXPECT_EQ(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense)->GetLabel(),
                  wxString::FromUTF8(test::CatalogueText(103, "ru")));
        EXPECT_TRUE(frame.Header()->GetText().Contains(wxString::FromUTF8("Установка продукта")));
        Screenshot(&frame, "ru-1-welcome");
        WhenShown<CLicenseDlgWrapper>([](CLicenseDlgWrapper* license) {
            EXPECT_NE(license->LicenseText()->ToText().Find(wxString::FromUTF8("ЛИЦЕНЗИОННОЕ СОГЛАШЕНИЕ")),
                      wxNOT_FOUND);
            Screenshot(license, "ru-2-licence");
            Click(license->NextButton());
            EXPECT_TRUE(WaitFor([&] { return !license->IsShown(); }));
        });
        Click(Find<wxButton>(&frame, kPageWelcome, kIdViewLicense));
        Click(Find<wxRadioButton>(&frame, kPageWelcome, kIdCustom));
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFeatures; }));
        Screenshot(&frame, "ru-3-features");
        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFolder; }));
        EXPECT_EQ(frame.NextButton()->GetLabel(), wxString::FromUTF8(test::CatalogueText(90, "ru")));
        Screenshot(&frame, "ru-4-folder");
        // The folder browser opens at the field's folder (the nearest one that exists), centred on
        // the wizard, with Russian buttons of its own.
        auto* field = Find<wxTextCtrl>(&frame, kPageFolder, kIdFolderText);
        field->SetValue(wxString::FromUTF8((scope_.Root() / "Программы" / "Penvale").string()));
        bool browsed = false;
        auto* timer = new wxTimer;
        timer->Bind(wxEVT_TIMER, [&, timer](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(w);
                if (!dialog || dialog == &frame || !dialog->IsModal() || !dialog->IsShownOnScreen())
                    continue;
                timer->Stop();
                wxTheApp->CallAfter([timer] { delete timer; });
                browsed = true;
                std::set<std::string> labels;
                wxButton* cancel = nullptr;
                for (wxWindow* child : dialog->GetChildren()) {
                    if (auto* button = dynamic_cast<wxButton*>(child)) {
                        labels.insert(GtkButtonLabel(button));
                        if (button->GetId() == dialog->GetEscapeId())
                            cancel = button;
                    }
                    if (auto* tree = dynamic_cast<wxGenericDirCtrl*>(child)) {
                        EXPECT_EQ(tree->GetPath().utf8_string(), scope_.Root().string());
                    }
                }
                EXPECT_EQ(labels, (std::set<std::string>{"_ОК", "_Отмена"}));
                const wxPoint centre = dialog->GetScreenRect().GetPosition() + dialog->GetSize() / 2;
                const wxPoint owner = frame.GetScreenRect().GetPosition() + frame.GetSize() / 2;
                EXPECT_LE(std::abs(centre.x - owner.x), 1) << centre.x << " " << owner.x;
                EXPECT_LE(std::abs(centre.y - owner.y), 1) << centre.y << " " << owner.y;
                ASSERT_NE(cancel, nullptr);
                Click(cancel);
                return;
            }
        });
        timer->Start(10);
        Click(Find<wxButton>(&frame, kPageFolder, kIdBrowseButton));
        EXPECT_TRUE(WaitFor([&] { return browsed; }, 60000)) << "the folder browser did not show";
        // Escape cancels as the Cancel button does.
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
    });
    wxTranslations::Set(nullptr);
    EXPECT_EQ(options.installResult, kResultFailed);
}

// The buttons of the program's boxes carry the toolkit catalogue's texts, not GTK's stock labels,
// which follow the process's locale. Pins the English Yes and No of the Russian cancel question.
TEST_F(WizardWindowTest, TheBoxesButtonsFollowTheProgramsLanguage) {
    if (!fs::exists("/usr/share/locale/ru/LC_MESSAGES/wxstd-3.2.mo"))
        GTEST_SKIP() << "the toolkit's Russian catalogue is not installed (Debian package wx3.2-i18n)";
    {
        penvale::test::ScopedLanguage russian("ru_RU.UTF-8");
        LoadToolkitTexts();
        wxMessageDialog box(nullptr, "?", "Penvale", wxYES_NO);
        LabelBoxButtons(box);
        EXPECT_EQ(box.GetYesLabel().utf8_string(), "_Да");
        EXPECT_EQ(box.GetNoLabel().utf8_string(), "_Нет");
        EXPECT_EQ(box.GetOKLabel().utf8_string(), "_ОК");
    }
    LoadToolkitTexts();
    wxTranslations::Set(nullptr);
}

TEST_F(WizardWindowTest, NoRoomForTypicalAndNoRightsForThePrinterDriver) {
    // Only the working folder's volume has room; Program Files' has none.
    System().freeSpace = [](const std::string& folder) -> std::optional<std::int64_t> {
        return folder.find("ProgramData") != std::string::npos ? std::int64_t{1} << 40 : 0;
    };
    // The pages find no administrator rights.
    beforeWizard = [](Options&) { System().isAdministrator = [] { return false; }; };
    RunProgram([&](CSFXParentWindow& frame) {
        auto* typical = Find<wxRadioButton>(&frame, kPageWelcome, kIdTypical);
        EXPECT_FALSE(typical->IsEnabled());
        EXPECT_TRUE(Find<wxRadioButton>(&frame, kPageWelcome, kIdCustom)->GetValue());
        EXPECT_EQ(frame.NextButton()->GetLabel(), "&Next >");
        EXPECT_EQ(frame.GetOptions().installType, kCustomInstall);
        auto* printer = Find<wxCheckBox>(&frame, kPageFeatures, kFeatureBoxIds[6]);
        EXPECT_FALSE(printer->IsEnabled());
        EXPECT_FALSE(printer->GetValue());
        EXPECT_FALSE(frame.GetOptions().features[6].selected);
        // Who may not change the machine installs for themselves, and the choice is not offered.
        EXPECT_FALSE(Find<wxRadioButton>(&frame, kPageFolder, kIdEveryone)->IsShown());
        EXPECT_FALSE(frame.GetOptions().allUsers.selected);
        Click(frame.CancelButton());
    });
    EXPECT_EQ(options.installResult, kResultFailed);
    EXPECT_TRUE(options.startFromFirstPage) << "cancelled on the welcome page";
}

TEST_F(WizardWindowTest, TheShortFeaturePageKeepsTheFeaturesItDoesNotOffer) {
    beforeWizard = [](Options& o) {
        o.featureScreen = 2;
        o.features[2].selected = false;  // Excel, cleared by an earlier run
    };
    RunProgram([&](CSFXParentWindow& frame) {
        for (std::size_t hidden : {2u, 3u, 6u})
            EXPECT_FALSE(Find<wxCheckBox>(&frame, kPageFeatures, kFeatureBoxIds[hidden])->IsShown())
                << hidden;
        Click(Find<wxRadioButton>(&frame, kPageWelcome, kIdCustom));
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFeatures; }));
        Screenshot(&frame, "5-short-features");
        Click(frame.NextButton());
        ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFolder; }));
        Click(frame.NextButton());
    });
    EXPECT_FALSE(options.features[2].selected);
    EXPECT_TRUE(options.features[3].selected);
    EXPECT_TRUE(options.features[6].selected) << "an administrator keeps the printer driver";
}

// The printer is shared by every user: a per-user installation offers it unticked to a user who
// may add printers, and says why it cannot to one who may not.
TEST_F(WizardWindowTest, APerUserInstallationOffersTheSharedPrinterUnticked) {
    for (const bool may : {true, false}) {
        SCOPED_TRACE(may ? "may add printers" : "may not add printers");
        beforeWizard = [may](Options& o) {
            o.needsAdministrator = false;
            o.allUsers.selected = false;
            System().mayAddPrinters = [may] { return may; };
        };
        RunProgram([&](CSFXParentWindow& frame) {
            Click(Find<wxRadioButton>(&frame, kPageWelcome, kIdCustom));
            Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
            ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
            Click(frame.NextButton());
            ASSERT_TRUE(WaitFor([&] { return frame.CurrentPage() == kPageFeatures; }));
            auto* printer = Find<wxCheckBox>(&frame, kPageFeatures, kFeatureBoxIds[6]);
            auto* reason = Find<wxStaticText>(&frame, kPageFeatures, 1044);
            EXPECT_EQ(printer->GetLabel(), wxString::FromUTF8(test::CatalogueText(159)));
            EXPECT_EQ(printer->IsEnabled(), may);
            EXPECT_FALSE(printer->GetValue());
            EXPECT_EQ(reason->IsShown(), !may);
            EXPECT_EQ(reason->GetLabel(), wxString::FromUTF8(test::CatalogueText(160)));
            if (may) {
                Click(printer);
                EXPECT_TRUE(WaitFor([&] { return frame.GetOptions().sharedPrinter; }));
                EXPECT_TRUE(frame.GetOptions().features[6].selected) << "the all-users choice stays";
            }
            Click(frame.CancelButton());
        });
        EXPECT_EQ(options.sharedPrinter, may);
    }
}

TEST_F(WizardWindowTest, AWorkingFolderThatCannotBePreparedEndsTheWizardAtOnce) {
    Tests_SetEmbeddedCabinet(std::string("not a cabinet"));
    expectWizard = false;
    EXPECT_FALSE(RunProgram([](CSFXParentWindow&) {}));
    Tests_SetEmbeddedCabinet(std::nullopt);
    EXPECT_EQ(options.installResult, kResultFailed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], test::CatalogueText(26)) << "the cabinet test's message";
}

// The header band: white ground, the banner in the lower right corner (clipped on the left when
// wider than the band), nothing at all without a banner.
TEST_F(WizardWindowTest, HeaderBandPaintsItsBannerBottomRight) {
    ASSERT_TRUE(EnsureGui());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "band");
    auto* band = new CColorStatic(frame, wxID_ANY, wxSize(200, 60));
    band->SetBkColor(kSystemColour);
    EXPECT_EQ(band->GetBkColor(),
              static_cast<COLORREF>(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetRGB()));
    band->SetTextColor(0x0000FF);
    EXPECT_EQ(band->GetTextColor(), 0x0000FFu);
    band->SetTextColor(kSystemColour);
    EXPECT_EQ(band->GetTextColor(),
              static_cast<COLORREF>(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT).GetRGB()));
    band->SetSize(200, 60);

    const auto paint = [&] {
        wxBitmap canvas(200, 60, 24);
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        band->Paint(dc);
        dc.SelectObject(wxNullBitmap);
        return canvas.ConvertToImage();
    };
    const auto colourAt = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    wxBitmap red(50, 20, 24);
    {
        wxMemoryDC dc(red);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    band->SetBitmap(wxBitmapBundle(red));
    wxImage image = paint();
    EXPECT_EQ(colourAt(image, 199, 59), *wxRED);
    EXPECT_EQ(colourAt(image, 150, 40), *wxRED);
    EXPECT_EQ(colourAt(image, 149, 59), *wxWHITE);
    EXPECT_EQ(colourAt(image, 199, 39), *wxWHITE);

    wxBitmap wide(300, 20, 24);
    {
        wxMemoryDC dc(wide);
        dc.SetBrush(*wxBLUE_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, 150, 20);
        dc.SetBrush(*wxRED_BRUSH);
        dc.DrawRectangle(150, 0, 150, 20);
    }
    band->SetBitmap(wxBitmapBundle(wide));
    image = paint();
    EXPECT_EQ(colourAt(image, 0, 59), *wxBLUE) << "the left part of a wide banner is cut off";
    EXPECT_EQ(colourAt(image, 60, 59), *wxRED);

    band->SetBitmap(wxBitmapBundle());
    image = paint();
    EXPECT_NE(colourAt(image, 199, 59), *wxRED);
    EXPECT_NE(colourAt(image, 10, 10), *wxWHITE) << "without a banner the band paints no white ground";
    frame->Destroy();
}

// The overwrite question of an extraction running on a worker thread is shown on the toolkit's
// thread while the worker waits for the answer.
TEST_F(WizardWindowTest, AWorkersQuestionIsAskedOnTheToolkitsThread) {
    ASSERT_TRUE(EnsureGui());
    WriteFileForCab("one.txt");
    WriteFileForCab("two.txt");
    const fs::path cab = scope_.Root() / "q.cab";
    penvale::test::MakeCabinet(cab, scope_.Root() / "src", {"one.txt", "two.txt"}, true);
    Options worker;
    worker.productName = "Penvale";
    worker.workingFolder = (scope_.Root() / "work").string() + "/";
    fs::create_directories(worker.workingFolder);
    penvale::test::WriteFile(fs::path(worker.workingFolder) / "one.txt", "old");
    worker.overwriteMode = "PROMPT";
    std::optional<bool> askedOnMainThread;
    SetMessageBoxHandler([&](const std::string&, const std::string&, unsigned) {
        askedOnMainThread = wxIsMainThread();
        return kIdYes;
    });
    std::atomic<bool> done{false};
    int result = 0;
    std::thread thread([&] {
        result = ExtractCabinetFiles(worker, cab.string());
        done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    thread.join();
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(askedOnMainThread.has_value());
    EXPECT_TRUE(*askedOnMainThread);
    EXPECT_EQ(penvale::test::ReadFile(fs::path(worker.workingFolder) / "one.txt"), "new");
}

}  // namespace
}  // namespace quenby

namespace quenby {
namespace {

// A package that asks for a restart (3010): the wizard ends on the restart page, whose "&Restart"
// restarts the computer once the program ends.
TEST_F(WizardWindowTest, APackageAskingForARestartEndsOnTheRestartPage) {
    RunnerAsksForARestart();
    beforeClose = [](CSFXParentWindow& f) {
        EXPECT_EQ(f.NextButton()->GetLabel(), "&Restart");
        auto* restart = Find<wxCheckBox>(&f, kPageFinishReboot, kIdRestartNow);
        EXPECT_TRUE(restart->GetValue());
        EXPECT_FALSE(f.CancelButton()->IsShown());
        Screenshot(&f, "7-restart");
    };
    RunProgram([&](CSFXParentWindow& frame) {
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
        EXPECT_EQ(frame.NextButton()->GetLabel(), "&Install");
        Click(frame.NextButton());
    });
    EXPECT_EQ(finishPage, kPageFinishReboot);
    EXPECT_EQ(finishTitle, "Penvale - Installation Complete");
    EXPECT_TRUE(options.rebootAtEnd);
    EXPECT_EQ(restarts, 1) << "the restart is asked for once, at the end";
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(platform::autostart::ReadRunOnce(kRunOnceValueName))
        << "nothing continues after this restart";
}

// After a component forced a restart, the desktop starts the program as the autostart entry says:
// the run goes on at the installation page, finishes, and removes the entry, the continuation file
// and the resume shortcut.
TEST_F(WizardWindowTest, TheAutostartEntryContinuesTheInstallationAfterTheRestart) {
    Options before;
    before.productName = "Penvale";
    before.installType = kTypicalInstall;
    before.workingFolder = GetUserDataFolder(before);
    before.afterReboot = true;
    ForceRebootNow(before, true);
    ASSERT_EQ(restarts, 1);
    restarts = 0;
    const auto entry = platform::autostart::ReadRunOnce(kRunOnceValueName);
    ASSERT_TRUE(entry);
    const fs::path continuation = fs::path(before.workingFolder) / ContinuationFileName(before);
    ASSERT_TRUE(fs::exists(continuation));
    ASSERT_TRUE(fs::exists(ResumeShortcutPath("Penvale")));

    arguments = SplitArguments(entry->arguments);
    RunProgram([&](CSFXParentWindow& frame) {
        EXPECT_EQ(frame.CurrentPage(), kPageInstall) << "a continued typical installation starts installing";
    });
    EXPECT_EQ(finishPage, kPageFinish);
    EXPECT_EQ(options.installResult, kResultNone);
    EXPECT_EQ(exitCode, 0);
    // A typical installation goes to the configured folder.
    EXPECT_TRUE(fs::exists(fs::path(options.installPath) / "penvale")) << options.installPath;
    EXPECT_FALSE(platform::autostart::ReadRunOnce(kRunOnceValueName));
    EXPECT_FALSE(fs::exists(continuation));
    EXPECT_FALSE(fs::exists(ResumeShortcutPath("Penvale")));
    EXPECT_EQ(restarts, 0);
}

}  // namespace
}  // namespace quenby

namespace quenby {
namespace {

// Cancel while a package runs: the package is not stopped; once it ended the run stops with the
// canceling note, and the finish page reports the installation as not complete. The previous
// version's removal had run, and the new one was never installed: nothing is left registered.
TEST_F(WizardWindowTest, CancelDuringAPackageRunEndsCleanly) {
    constexpr char kProduct[] = "{6F274144-D431-4E67-BC32-360F1648E999}";
    const fs::path runner = platform::folders::ModuleFolder() / "msiexec";
    const fs::path bin = platform::folders::ModuleFolder();
    // A previous version is installed.
    DWORD code = 1;
    ASSERT_EQ(platform::RunAndWait(runner.string(),
                                   {"/i", (bin / "penvale.msi").string(), "/qn",
                                    "TARGETDIR=" + (scope_.Root() / "old").string()},
                                   120000, code),
              platform::WAIT_OBJECT_0);
    ASSERT_EQ(code, 0u);
    ASSERT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_DEFAULT);
    // The runner waits for the test's go before it works.
    const fs::path go = scope_.Root() / "go";
    const fs::path script = scope_.Root() / "msiexec-slow.sh";
    penvale::test::WriteFile(script, "#!/bin/sh\n[ \"$1\" = '/?' ] && exec '" + runner.string() +
                                         "' \"$@\"\nwhile [ ! -e '" + go.string() +
                                         "' ]; do sleep 0.05; done\n'" + runner.string() + "' \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all);
    SetPackageRunnerPath(script.string());

    std::string canceling;
    RunProgram([&](CSFXParentWindow& frame) {
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
        Click(frame.NextButton());
        auto* page = dynamic_cast<CInstallDlg*>(frame.Page(kPageInstall));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(WaitFor(
            [&] { return page->GetPhase() == kPhaseUninstalling && page->RunningProcess() != 0; }, 60000));
        Click(frame.CancelButton());  // the question is answered Yes
        ASSERT_TRUE(WaitFor([&] { return !frame.CancelButton()->IsEnabled(); }));
        canceling = page->StatusLine()->GetLabel().utf8_string();
        EXPECT_EQ(frame.CurrentPage(), kPageInstall) << "the running package is not stopped";
        penvale::test::WriteFile(go, "");
    });
    SetPackageRunnerPath("");
    EXPECT_EQ(canceling, "Canceling...");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], test::CatalogueText(74));
    EXPECT_EQ(finishTitle, "Penvale - Installation Is Not Complete");
    EXPECT_EQ(options.installResult, kResultFailed);
    const std::string log =
        penvale::test::ReadFile(fs::path(options.workingFolder) / GetLogFileName(options));
    EXPECT_NE(log.find("User aborted uninstallation"), std::string::npos);
    EXPECT_NE(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_DEFAULT);
    EXPECT_FALSE(fs::exists(fs::path(options.installPath) / "penvale"));
}

}  // namespace
}  // namespace quenby

namespace quenby {
namespace {

// The download phase on the real installation page: a component that is not in the cabinet is
// fetched from a loopback server, with its row, the totals in the status line and the progress
// bar following the transfer, and is then installed.
TEST_F(WizardWindowTest, TheInstallPageShowsTheDownloadOfAComponent) {
    penvale::test::HttpTestServer server;
    ASSERT_TRUE(server.Running());
    const std::string package = penvale::test::ReadFile(platform::folders::ModuleFolder() / "penvale.msi");
    ASSERT_FALSE(package.empty());
    server.Serve("/builds/extra/extra.msi",
                 penvale::test::HttpTestServer::Route().Body(package).Paced(16384, 4));
    beforeWizard = [&](Options& o) {
        ComponentInfo extra;
        extra.friendlyName = "Penvale again";
        extra.installableName = "extra.msi";
        extra.localFolder = "components\\";
        extra.webFolder = server.Url("/builds/extra/");
        extra.sha256 = test::Sha256Text(package);
        extra.silentCommandOptions = "/qn";
        extra.commandOptions = "/qn";
        extra.approximateSize = static_cast<std::int32_t>(package.size());
        o.components.push_back(extra);
        o.totalApproximateSize += extra.approximateSize;
    };
    std::vector<std::string> statuses;
    std::set<std::string> headings;
    int maximum = 0;
    RunProgram([&](CSFXParentWindow& frame) {
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
        Click(frame.NextButton());
        auto* page = dynamic_cast<CInstallDlg*>(frame.Page(kPageInstall));
        ASSERT_NE(page, nullptr);
        auto* steps = page->StepList();
        ASSERT_EQ(steps->GetItemCount(), 4) << "extraction, download, the product and the extra component";
        EXPECT_EQ(steps->GetItemText(2), "Penvale");
        EXPECT_EQ(steps->GetItemText(3), "Penvale again");
        // The heading and the status line say what runs now: no "unpacked" or "Extracting" while
        // a download or a package run goes on.
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::string status = page->StatusLine()->GetLabel().utf8_string();
                if (page->GetPhase() == kPhaseDownloading) {
                    headings.insert(page->Heading()->GetLabel().utf8_string());
                    EXPECT_EQ(status.rfind("Extracting ", 0), std::string::npos) << status;
                }
                if (page->GetPhase() == kPhaseDownloading && status.rfind("Download Total: ", 0) == 0) {
                    statuses.push_back(steps->GetItemText(1).utf8_string() + " | " + status);
                    maximum = std::max(maximum, page->ProgressBar()->GetValue());
                }
                return page->GetPhase() > kPhaseDownloading;
            },
            60000));
        EXPECT_EQ(page->GetPhase(), kPhaseInstalling);
        headings.insert(page->Heading()->GetLabel().utf8_string());
        Screenshot(&frame, "8-download");
    });
    EXPECT_EQ(finishTitle, "Penvale - Installation Complete");
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/builds/extra/extra.msi"});
    ASSERT_FALSE(statuses.empty()) << "the download was never shown";
    EXPECT_EQ(statuses.front().rfind("Downloading component extra.msi from Web | Download Total: ", 0), 0u)
        << statuses.front();
    EXPECT_GT(maximum, 0);
    EXPECT_EQ(headings, (std::set<std::string>{"The following components are being downloaded.",
                                               "The following components are being installed."}));
    EXPECT_EQ(penvale::test::ReadFile(fs::path(options.workingFolder) / "components" / "extra.msi"), package);
}

// A logout's SIGHUP (or a SIGTERM) ends the wizard as its Cancel does, without a question, and
// the run keeps nothing: no resume shortcut, no working folder. Pins the wizard that died at once
// and left its working folder behind.
TEST_F(WizardWindowTest, ACloseSignalEndsTheWizardAsCancelDoesAndKeepsNothing) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        boxes.clear();
        std::string working;
        RunProgram([&](CSFXParentWindow& frame) {
            working = frame.GetOptions().workingFolder;
            kill(getpid(), signal);
            // Ended: its loop is told to stop and the X server no longer shows it. The toolkit's own
            // flag is no proof: a signal sent before the window manager has mapped the window hides
            // it, and the late map event of its showing marks it shown again.
            wxRect onScreen;
            ASSERT_TRUE(WaitFor([&] {
                return !frame.IsModal() && !penvale::test::ScreenFrameRect(&frame, &onScreen);
            })) << "the signal did not end the wizard";
        });
        EXPECT_TRUE(boxes.empty()) << "nothing is asked";
        EXPECT_EQ(options.installResult, kResultFailed);
        EXPECT_FALSE(options.createResumeShortcut);
        ASSERT_FALSE(working.empty());
        EXPECT_FALSE(fs::exists(working)) << "the working folder is left";
        EXPECT_FALSE(fs::exists(platform::folders::Get(platform::folders::SpecialFolder::Desktop) /
                                "Penvale Setup.desktop"));
    }
}

// The toolkit's own texts (stock buttons, the folder browser) come in the program's language from
// the system's catalogue. Pins the English Yes/No of the Russian quit question.
TEST_F(WizardWindowTest, TheToolkitsOwnTextsFollowTheProgramsLanguage) {
    if (!fs::exists("/usr/share/locale/ru/LC_MESSAGES/wxstd-3.2.mo"))
        GTEST_SKIP() << "the toolkit's Russian catalogue is not installed (Debian package wx3.2-i18n)";
    {
        penvale::test::ScopedLanguage russian("ru_RU.UTF-8");
        LoadToolkitTexts();
        EXPECT_EQ(wxGetStockLabel(wxID_YES).utf8_string(), "&Да");
        EXPECT_EQ(wxGetStockLabel(wxID_NO).utf8_string(), "&Нет");
        EXPECT_EQ(wxGetStockLabel(wxID_CANCEL).utf8_string(), "&Отмена");
    }
    LoadToolkitTexts();
    EXPECT_EQ(wxGetStockLabel(wxID_YES).utf8_string(), "&Yes");
    wxTranslations::Set(nullptr);
}

}  // namespace
}  // namespace quenby

namespace quenby {
namespace {

// What a static text shows, as GTK holds it (mnemonics taken out).
std::string ShownText(wxStaticText* text) {
    using GetText = const char* (*)(void*);
    const auto getText = reinterpret_cast<GetText>(dlsym(RTLD_DEFAULT, "gtk_label_get_text"));
    EXPECT_NE(getText, nullptr);
    const char* shown = getText && text ? getText(text->GetHandle()) : nullptr;
    return shown ? shown : "";
}

constexpr std::string_view kSize = "<size>";

// Whether `shown` is `message` in wrapped lines: each line break stands for a space of the
// message or, inside a word too wide for a line, for nothing. "<size>" in the message stands for
// a byte size ("1.50 MB", "12 КБ").
bool IsWrapped(std::string_view shown, std::string_view message) {
    if (message.starts_with(kSize)) {
        const auto digits = [&](std::size_t at) {
            while (at < shown.size() && std::isdigit(static_cast<unsigned char>(shown[at])))
                ++at;
            return at;
        };
        std::size_t at = digits(0);
        if (at == 0)
            return false;
        if (at < shown.size() && (shown[at] == '.' || shown[at] == ','))
            at = digits(at + 1);
        if (at >= shown.size() || (shown[at] != ' ' && shown[at] != '\n'))
            return false;
        const std::string_view rest = shown.substr(at + 1);
        for (const std::string_view unit : {"bytes", "KB", "MB", "байт", "КБ", "МБ"})
            if (rest.starts_with(unit) && IsWrapped(rest.substr(unit.size()), message.substr(kSize.size())))
                return true;
        return false;
    }
    if (shown.empty())
        return message.empty();
    if (shown[0] == '\n')
        return (message.starts_with(' ') && IsWrapped(shown.substr(1), message.substr(1))) ||
               IsWrapped(shown.substr(1), message);
    return message.starts_with(shown[0]) && IsWrapped(shown.substr(1), message.substr(1));
}

// What keeps a page's static texts from being read whole: a line wider than its control, a text
// outside the page, the page outside the page area, the area outside the window, the window off
// its screen. Empty: none.
std::string PageTextProblems(CSFXParentWindow& frame, CHelpDlg* page) {
    std::ostringstream problems;
    const auto describe = [](const wxRect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    const auto within = [&](const wxRect& outer, const wxRect& inner, const std::string& what) {
        if (!outer.Contains(inner))
            problems << what << " " << describe(inner) << " is not within " << describe(outer) << "\n";
    };
    within(wxDisplay(&frame).GetClientArea(), frame.GetScreenRect(), "the window");
    within(wxRect(frame.GetClientSize()), frame.PageArea()->GetRect(), "the page area");
    within(wxRect(frame.PageArea()->GetClientSize()), page->GetRect(), "the page");
    for (wxWindow* child : page->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (!text || !text->IsShown())
            continue;
        const wxRect rect = text->GetRect();
        const std::string shown = ShownText(text);
        within(wxRect(page->GetClientSize()), rect, "the text \"" + shown + "\"");
        // Lines wider than their text are wrapped once more by GTK, below the text's height.
        const wxSize needed = text->GetBestSize();
        if (needed.x > rect.width || needed.y > rect.height)
            problems << "\"" << shown << "\" needs " << needed.x << "x" << needed.y << "\n";
        std::istringstream lines(shown);
        for (std::string line; std::getline(lines, line);)
            if (text->GetTextExtent(wxString::FromUTF8(line)).x > rect.width)
                problems << "the line \"" << line << "\" is wider than " << rect.width << "\n";
    }
    return problems.str();
}

// The shown static texts of a page, top to bottom.
std::vector<std::string> ShownPageTexts(CHelpDlg* page) {
    std::vector<wxStaticText*> texts;
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->IsShown())
            texts.push_back(text);
    std::sort(texts.begin(), texts.end(),
              [](wxStaticText* a, wxStaticText* b) { return a->GetPosition().y < b->GetPosition().y; });
    std::vector<std::string> shown;
    for (wxStaticText* text : texts)
        shown.push_back(ShownText(text));
    return shown;
}

enum class Outcome { Cancelled, Installed, InstalledAskingForARestart };

struct FinishPageCase {
    const char* name;
    const char* locale;
    Outcome outcome;
    // The page's texts top to bottom: "<folder>" stands for the working folder's path.
    std::vector<std::string> texts;
    // The machine folder below the test's folder, when not the test's own.
    std::string machineFolder = {};
};

// A machine folder whose path takes more lines than the page had room for when the wizard opened,
// each of its names wider than a line.
std::string DeepMachineFolder() {
    std::string folder = "machine";
    for (int level = 0; level < 8; ++level)
        folder +=
            "/a-folder-whose-name-is-long-enough-to-be-wider-than-a-line-of-the-finish-page-of-the-set-up-"
            "wizard-in-any-of-its-languages";
    return folder;
}

void PrintTo(const FinishPageCase& c, std::ostream* os) {
    *os << c.name;
}

class FinishPageTextTest : public WizardWindowTest, public testing::WithParamInterface<FinishPageCase> {};

// Pins the incomplete installation's page that showed its folder's path up to the user's folder
// and not the sentence after it: a line the toolkit measured within the page was wider than the
// room the page had, and GTK wrapped it once more below the text's height.
TEST_P(FinishPageTextTest, ShowsItsWholeTextWithinThePage) {
    const FinishPageCase& c = GetParam();
    setenv("LANG", c.locale, 1);
    if (!c.machineFolder.empty()) {
        const fs::path machine = scope_.Root() / c.machineFolder;
        fs::create_directories(machine);
        setenv("VELBROOK_MACHINE_DIR", machine.c_str(), 1);  // the scope puts it back
        // The welcome page shows the installation folder on one line: a short one.
        beforeWizard = [this](Options& o) {
            o.installPath = (scope_.Root() / "Programs" / "Penvale").string();
        };
    }
    const char* user = std::getenv("USER");
    const fs::path folder = platform::folders::Get(platform::folders::SpecialFolder::CommonAppData) /
                            "Velbrook" / "Installer" / "Penvale" /
                            (user && *user ? user : getpwuid(getuid())->pw_name) / "TarvoSFX_Data";
    if (c.outcome == Outcome::InstalledAskingForARestart)
        RunnerAsksForARestart();
    std::vector<std::string> shown;
    int openingWidth = 0;
    beforeClose = [&](CSFXParentWindow& f) {
        CHelpDlg* page = f.Page(f.CurrentPage());
        EXPECT_TRUE(WaitFor([&] { return PageTextProblems(f, page).empty(); }, 60000))
            << PageTextProblems(f, page);
        // The texts wrap within the page: the page does not widen to them.
        EXPECT_EQ(f.PageArea()->GetSize().x, openingWidth);
        shown = ShownPageTexts(page);
        Screenshot(&f, std::string("finish-") + c.name);
    };
    RunProgram([&](CSFXParentWindow& frame) {
        openingWidth = frame.PageArea()->GetSize().x;
        if (c.outcome == Outcome::Cancelled) {
            Click(frame.CancelButton());  // the question is answered Yes
            return;
        }
        // A custom installation: the page also offers to delete the kept files.
        GoToFolderPage(frame);
        Click(frame.NextButton());
    });
    EXPECT_EQ(finishPage, c.outcome == Outcome::InstalledAskingForARestart ? kPageFinishReboot : kPageFinish);
    ASSERT_EQ(shown.size(), c.texts.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::string message = c.texts[i];
        if (const std::size_t at = message.find("<folder>"); at != std::string::npos)
            message.replace(at, 8, folder.string());
        EXPECT_TRUE(IsWrapped(shown[i], message)) << "shown:\n" << shown[i] << "\nmessage:\n" << message;
    }
}

const std::string kIncompleteEn =
    "Penvale has not yet been successfully installed. You can optionally resume the installation at a later "
    "time by creating a desktop shortcut. When you want to resume the installation, double click the desktop "
    "shortcut to continue.";
const std::string kIncompleteRu =
    "Penvale ещё не установлен. Вы можете возобновить установку позже, создав ярлык на рабочем столе. Чтобы "
    "возобновить установку, дважды щёлкните этот ярлык.";
const std::string kKeptEn =
    "During Setup, Penvale installation files were kept on this computer. Deleting these files can save "
    "approximately <size> of disk space, but it is recommended that you keep them to assist with Penvale "
    "maintenance and updates.";
const std::string kKeptRu =
    "Во время установки установочные файлы Penvale были сохранены на этом компьютере. Их удаление "
    "освободит около <size> дискового пространства, но рекомендуется сохранить их для обслуживания и "
    "обновления Penvale.";

INSTANTIATE_TEST_SUITE_P(
    EveryPageAndLanguage, FinishPageTextTest,
    testing::Values(
        FinishPageCase{
            "incomplete-en",
            "en_US.UTF-8",
            Outcome::Cancelled,
            {kIncompleteEn,
             "The set-up log of Penvale stays in <folder>. Delete that folder when you no longer need "
             "it."}},
        FinishPageCase{
            "incomplete-ru",
            "ru_RU.UTF-8",
            Outcome::Cancelled,
            {kIncompleteRu,
             "Журнал установки Penvale остаётся в папке <folder>. Удалите эту папку, когда он станет не "
             "нужен."}},
        FinishPageCase{"incomplete-deep-folder-en",
                       "en_US.UTF-8",
                       Outcome::Cancelled,
                       {kIncompleteEn,
                        "The set-up log of Penvale stays in <folder>. Delete that folder when you no "
                        "longer need it."},
                       DeepMachineFolder()},
        FinishPageCase{"incomplete-deep-folder-ru",
                       "ru_RU.UTF-8",
                       Outcome::Cancelled,
                       {kIncompleteRu,
                        "Журнал установки Penvale остаётся в папке <folder>. Удалите эту папку, когда "
                        "он станет не нужен."},
                       DeepMachineFolder()},
        FinishPageCase{
            "complete-en",
            "en_US.UTF-8",
            Outcome::Installed,
            {"Penvale has been successfully installed. Click Close to exit the installation program.",
             kKeptEn}},
        FinishPageCase{
            "complete-ru",
            "ru_RU.UTF-8",
            Outcome::Installed,
            {"Penvale успешно установлен. Нажмите «Закрыть», чтобы выйти из программы установки.", kKeptRu}},
        FinishPageCase{
            "restart-en",
            "en_US.UTF-8",
            Outcome::InstalledAskingForARestart,
            {"We recommend that you restart your computer to finish installing the updates. Please save "
             "any unsaved work in other programs before restarting.  If you don't restart your "
             "computer, some program features may not be available.",
             kKeptEn}},
        FinishPageCase{"restart-ru",
                       "ru_RU.UTF-8",
                       Outcome::InstalledAskingForARestart,
                       {"Рекомендуется перезагрузить компьютер, чтобы завершить установку обновлений. Перед "
                        "перезагрузкой сохраните несохранённые данные в других программах.  Если не "
                        "перезагрузить компьютер, некоторые функции программы могут быть недоступны.",
                        kKeptRu}}),
    [](const testing::TestParamInfo<FinishPageCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Pins the blank title, text and button of a partly translated language: English came only for a
// block of 16 texts that had no translated one at all. A standard button it lacks (Cancel, Close)
// reads as the toolkit's own French buttons beside it, not in English.
TEST_F(WizardWindowTest, AHalfDoneLanguageShowsEnglishForEachTextItLacks) {
    if (!fs::exists("/usr/share/locale/fr/LC_MESSAGES/wxstd-3.2.mo"))
        GTEST_SKIP() << "the toolkit's French catalogue is not installed (Debian package wx3.2-i18n)";
    test::ScopedHalfDoneLanguage halfDone;
    setenv("LANG", "fr_FR.UTF-8", 1);
    // As the program does when it starts the toolkit.
    LoadToolkitTexts();
    beforeClose = [](CSFXParentWindow& f) {
        EXPECT_EQ(f.GetTitle().utf8_string(), "Penvale - Installation Complete");
        EXPECT_EQ(f.Header()->GetText().utf8_string(),
                  "Penvale Version 4.0 (Révision 0) Installation Complete");
        const std::string text = ShownText(Find<wxStaticText>(&f, kPageFinish, kIdFinishText));
        EXPECT_TRUE(IsWrapped(text,
                              "Penvale a été installé avec succès. Cliquez sur Fermer pour quitter le "
                              "programme d'installation."))
            << text;
        EXPECT_EQ(f.NextButton()->GetLabel(), "&Fermer");
    };
    RunProgram([&](CSFXParentWindow& frame) {
        EXPECT_EQ(frame.GetTitle().utf8_string(), "Penvale - Installation du produit");
        EXPECT_EQ(frame.CancelButton()->GetLabel(), "&Annuler");  // begun as ""
        WhenShown<CLicenseDlgWrapper>([](CLicenseDlgWrapper* licence) {
            EXPECT_EQ(licence->GetTitle().utf8_string(), "Penvale - Contrat de licence");
            EXPECT_EQ(licence->Header()->GetText().utf8_string(), "Contrat de licence");
            EXPECT_EQ(ShownText(dynamic_cast<wxStaticText*>(licence->FindWindow(1063))),
                      "Please take a moment to read the License Agreement now.");
            EXPECT_EQ(licence->NextButton()->GetLabel(), "&Fermer");
            EXPECT_NE(licence->LicenseText()->ToText().Find("LICENCE AGREEMENT"), wxNOT_FOUND)
                << "the English licence";
            Click(licence->NextButton());
            EXPECT_TRUE(WaitFor([&] { return !licence->IsShown(); }));
        });
        Click(Find<wxButton>(&frame, kPageWelcome, kIdViewLicense));
        Click(Find<wxCheckBox>(&frame, kPageWelcome, kIdAcceptLicense));
        ASSERT_TRUE(WaitFor([&] { return frame.NextButton()->IsEnabled(); }));
        EXPECT_EQ(frame.NextButton()->GetLabel().utf8_string(), "&Installer");
        Click(frame.NextButton());
    });
    EXPECT_EQ(finishPage, kPageFinish);
    EXPECT_EQ(options.installResult, kResultNone);
    wxTranslations::Set(nullptr);
}

}  // namespace
}  // namespace quenby
