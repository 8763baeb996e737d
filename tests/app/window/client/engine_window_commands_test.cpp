// The program's window commands on the engine's real document windows: closing a document or one
// window of it goes through the client application.
#include "app/client/client_app.h"
#include "app/client/engine_window_commands.h"
#include "app/client/widget_factory.h"
#include "app/document/pdf_view.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session_info.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/frame/window_registry.h"

#include "tests/support/pdf_maker.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <cstdlib>

using tarvo::objects::CTarvoClientApp;
using tarvo::ui::commands::GetInternalCommandServices;
using tarvo::ui::commands::InternalCommandServices;
using tarvo::ui::commands::WindowCloseResult;
using tarvo::ui::document::PdfView;

namespace {

// The session provider lambda captures nothing, so it reads the session from here. The pointer is
// borrowed: session_ in the fixture holds the reference, and TearDown removes the provider before
// clearing either one.
ITarvoSessionExt* g_session = nullptr;

class Factory final : public tarvo::objects::WidgetFactory {};

// Wires one client application to a started engine, a session and a top-level frame. The order in
// SetUp matters: the engine folder is set before the engine starts, and the session comes from the
// client application, so that must exist first.
class EngineWindowCommands : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // Commands and the window registry live outside the fixture, so whatever an earlier test
        // in the same process left there is cleared first.
        tarvo::ui::commands::DestroyAllCommands();
        tarvo::ui::layout::Tests_ResetWindowRegistry();
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        CTarvoClientApp::Tests_SetEngineFolder(bin);
        CSessionInfo::getServerApp()->startEngine();
        ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client_), S_OK);
        session_.attach(tarvo::objects::GetClientAppObject()->getSessionExt());
        ASSERT_TRUE(session_);
        g_session = session_.get();
        tarvo::ui::commands::SetSessionProvider([] { return g_session; });
        auto embedder = ITarvoComPtr<ITarvoClientApp>(client_).query<ITarvoAppCommandEmbedder>();
        ASSERT_TRUE(SUCCEEDED(session_->setEmbedder(embedder.get())));
        frame_ = new wxFrame(nullptr, wxID_ANY, "documents", wxPoint(20, 20), wxSize(500, 400));
        wxTheApp->SetTopWindow(frame_);
        frame_->Show();
        // The name has to match the one Open looks up later. The registry gets a pointer to a
        // fixture member, so TearDown resets the registry before factory_ is destroyed.
        tarvo::ui::layout::RegisterWindowCreator("PdfDocument", &factory_);
        CTarvoClientApp::SetDocumentWindowOpener([](ITarvoModelInfo* model) -> ITarvoClientWindow* {
            return tarvo::ui::document::OpenPdfDocumentWindow(model);
        });
        tarvo::objects::InstallEngineWindowCommands();
    }
    void TearDown() override {
        // Assigning a fresh object drops the engine window handlers before the frame, session and
        // client application they work with are taken down.
        GetInternalCommandServices() = InternalCommandServices();
        CTarvoClientApp::SetDocumentWindowOpener(nullptr);
        if (frame_) {
            wxTheApp->SetTopWindow(nullptr);
            // wxFrame::Destroy only schedules the deletion, so events are pumped here, while the
            // session and the client application still exist.
            frame_->Destroy();
            penvale::test::PumpEvents();
        }
        tarvo::ui::layout::Tests_ResetWindowRegistry();
        tarvo::ui::commands::SetSessionProvider(nullptr);
        tarvo::ui::commands::DestroyAllCommands();
        g_session = nullptr;
        session_ = nullptr;
        client_->disconnectFromServer();
        client_->release();
        CTarvoClientApp::Tests_SetEngineFolder("");
    }

    // Opens a new PDF through the program's own file-open command, then finds its window in the
    // registry by the same path. Returns null if the PDF can't be written, the command or the
    // registry entry is missing, or the window is not a PdfView.
    PdfView* Open(const char* name) {
        const std::string path = (scope_.Temp() / name).string();
        if (!penvale::test::WritePdf(path, 1))
            return nullptr;
        auto* command = tarvo::ui::commands::FindFileOpenCommand();
        if (!command)
            return nullptr;
        TarvoParameterList parameters;
        command->GetParameters(parameters);
        // The cast is unchecked: the command's first parameter has to be the string that takes the
        // path.
        static_cast<CTarvoStringParameter*>(parameters[0])->setValue(wxString::FromUTF8(path));
        command->ExecuteWithParameters(parameters);
        auto* info = tarvo::ui::layout::FindWindowCreateInfo("PdfDocument", wxString::FromUTF8(path));
        return info ? dynamic_cast<PdfView*>(info->GetWindow()) : nullptr;
    }

    ITarvoClientApp* client_ = nullptr;
    ITarvoComPtr<ITarvoSessionExt> session_;
    wxFrame* frame_ = nullptr;
    Factory factory_;
};

TEST_F(EngineWindowCommands, DocumentWindowsAreTheEnginesAndCloseThroughTheClientApplication) {
    PdfView* first = Open("first.pdf");
    PdfView* second = Open("second.pdf");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const InternalCommandServices& services = GetInternalCommandServices();
    // A palette is a window of the program but not one of the engine's, which gives the negative
    // case for the checks below.
    auto* palette = new tarvo::ui::layout::Palette(frame_);
    EXPECT_TRUE(services.isEngineWindow(first));
    EXPECT_TRUE(services.isPdfView(first));
    EXPECT_FALSE(services.isEngineWindow(palette));
    EXPECT_EQ(services.closeDocumentWindow(palette), WindowCloseResult::kNotEngineWindow);

    // A wxWeakRef turns null when its window is destroyed, so the checks below never touch a dead
    // window.
    wxWeakRef<wxWindow> a(first), b(second);
    tarvo::ui::commands::CloseDocumentOfWindow(first);
    EXPECT_TRUE(penvale::test::WaitFor([&] { return !a; }));
    // With two documents open, this shows that closing the first leaves the second alone.
    EXPECT_TRUE(b);
    EXPECT_EQ(services.closeDocumentWindow(second), WindowCloseResult::kClosed);
    EXPECT_TRUE(penvale::test::WaitFor([&] { return !b; }));
}

}  // namespace
