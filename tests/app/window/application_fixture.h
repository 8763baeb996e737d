#pragma once
// Runs one Application as the toolkit's application object for the length of a test: the engine
// from PENVALE_BIN_DIR, a short splash and message boxes answered with OK (a test may set its own
// answer). At the end the application is closed and the process is as it was before.

#include "app/client/client_app.h"
#include "app/frame/pdf_main_frame.h"
#include "app/startup/application.h"
#include "app/startup/single_instance.h"
#include "platform/desktop/message_box.h"
#include "tests/support/off_thread.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/internal_commands.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace penvale::test {

class ApplicationFixture : public ScopedTest {
protected:
    void SetUp() override {
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        ASSERT_NE(bin, nullptr) << "PENVALE_BIN_DIR names the folder of the engine library (ctest sets it)";
        tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder(bin);
        setenv("OSTREL_SPLASH_MS", "20", 1);
        Tests_ResetApplicationState();
        platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxOK; });
        // The test program's own application object ends its pending idle work first: under GTK
        // an idle source runs the idle work of whichever object is the application when it
        // fires, and one that fires under another leaves this one holding a removed source,
        // which GLib reports as critical when the program ends.
        penvale::test::PumpEvents();
        previous_ = wxApp::GetInstance();
        swapped_ = true;
        MakeApplication();
    }
    void TearDown() override {
        // After a failed SetUp there is no application to end.
        if (swapped_) {
            EndApplication();
            wxApp::SetInstance(previous_);
        }
        platform::Tests_SetMessageBoxHook(nullptr);
        tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder("");
        unsetenv("OSTREL_SPLASH_MS");
        Tests_ResetApplicationState();
    }

    // A new application object, not started yet.
    void MakeApplication() {
        app_ = std::make_unique<Application>();
        wxApp::SetInstance(app_.get());
    }
    // Closes the application when it runs, waits for its main frame to go and ends it.
    void EndApplication() {
        if (!app_)
            return;
        if (app_->IsInitialized() && !IsApplicationClosed())
            app_->CloseApplication();
        EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }))
            << "the main frame was still there after the close";
        app_->OnExit();
        app_.reset();
    }

    // The command line the program is started with, its name first.
    void SetArguments(std::vector<std::string> args) {
        args_ = std::move(args);
        pointers_.clear();
        for (std::string& arg : args_)
            pointers_.push_back(arg.data());
        pointers_.push_back(nullptr);
        app_->argc = static_cast<int>(args_.size());
        app_->argv.Init(app_->argc, pointers_.data());
    }

    // Starts the program as `penvale -i pdf` on a new two-page PDF and waits until the document's
    // window is the active one (call through ASSERT_NO_FATAL_FAILURE).
    void StartWithDocument(const std::filesystem::path& pdf) {
        ASSERT_TRUE(WritePdf(pdf, 2));
        SetArguments({"penvale", "-i", pdf.string()});
        ASSERT_TRUE(app_->OnInit());
        ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));
        ASSERT_TRUE(WaitFor([] { return tarvo::ui::commands::GetActiveDocumentPalette() != nullptr; }));
    }

    // Hands the arguments over to the running program from another thread, as a second process
    // would, and answers the start's exit code (-1: not taken); the work is done on this thread.
    static int HandOverCode(const std::vector<wxString>& arguments) {
        const std::string endpoint = PdfMainFrame::Instance()->GetEndpointAddress();
        return OffThread<int>(
                   [endpoint, arguments] { return HandOverCommandLine(endpoint, arguments).value_or(-1); },
                   "the hand-over to the running program")
            .value_or(-1);
    }

    std::unique_ptr<Application> app_;
    std::vector<std::string> args_;
    std::vector<char*> pointers_;
    wxAppConsole* previous_ = nullptr;
    bool swapped_ = false;
};

}  // namespace penvale::test
