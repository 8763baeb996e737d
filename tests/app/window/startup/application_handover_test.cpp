// A command line handed over by a second start, through the running program's endpoint: its
// files open once the answer has gone back, and are used once.
#include "app/client/client_app.h"
#include "app/command_line/command_line.h"
#include "app/frame/instance_messages_desk.h"
#include "app/frame/pdf_main_frame.h"
#include "app/startup/application.h"
#include "app/startup/single_instance.h"
#include "brenwick/model.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "platform/desktop/message_box.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/gtk_dialog_visit.h"
#include "tests/support/off_thread.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using penvale::test::WaitFor;
using tarvo::objects::CTarvoClientApp;

namespace {

class HandOverTest : public penvale::test::ApplicationFixture {
protected:
    static wxString ActiveDocumentName() {
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        ITarvoComPtr<ITarvoModelInfo> model;
        wxString name;
        if (session && session->getActiveModel(model.put()) == S_OK && model)
            model->getName(name);
        return name;
    }

    bool HandOver(const std::vector<wxString>& arguments) { return HandOverCode(arguments) == 0; }
    static uint32_t OpenDocuments() {
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        uint32_t count = 0;
        if (session)
            session->getModelCount(&count);
        return count;
    }
};

TEST_F(HandOverTest, TheHandedOverFilesOpenInTheRunningProgram) {
    const auto first = scope_.Home() / "first.pdf";
    const auto second = scope_.Home() / "second file.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(first, 1));
    ASSERT_TRUE(penvale::test::WritePdf(second, 2));
    ASSERT_TRUE(app_->OnInit());
    ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));

    ASSERT_TRUE(HandOver({"penvale", "-i", wxString::FromUTF8(first.string()),
                          wxString::FromUTF8(second.string()), "-f", "pdfa"}));
    EXPECT_TRUE(WaitFor([&] { return ActiveDocumentName() == wxString::FromUTF8(second.string()); }))
        << ActiveDocumentName();
    // Used once: the switches and the pending files are gone.
    EXPECT_EQ(PendingFiles::GetCount(), 0u);
    EXPECT_TRUE(GetCommandLineOptions().GetSwitches().empty());
    EXPECT_FALSE(IsApplicationClosed());
}

// A second start of the real program with a file name that is not UTF-8 hands it over without a
// word on its error output, and the tab shows U+FFFD for the byte, as GLib's display names do.
TEST_F(HandOverTest, ASecondStartHandsOverAFileNameThatIsNotUtf8) {
    const std::string file = (scope_.Home() / "caf").string() + "\xE9.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(file, 1));
    ASSERT_TRUE(app_->OnInit());
    ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));

    const std::string errors = (scope_.Root() / "second.err").string();
    const std::string command =
        "'" + std::string(std::getenv("PENVALE_BIN_DIR")) + "/penvale' -i '" + file + "' 2>'" + errors + "'";
    const auto status =
        penvale::test::OffThread<int>([command] { return std::system(command.c_str()); }, "the second start");
    const std::string said = penvale::test::ReadFile(errors);
    ASSERT_TRUE(status) << "it said: " << said;
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(said.find("couldn't be converted"), std::string::npos) << said;

    const wxString shown = wxString::FromUTF8("caf\uFFFD.pdf");
    const auto title = [] {
        auto* document = tarvo::ui::commands::GetActiveDocumentPalette();
        auto* record = document ? tarvo::ui::layout::FindWindowCreateInfoByWindow(document) : nullptr;
        return record ? record->GetTitle() : wxString();
    };
    EXPECT_TRUE(WaitFor([&] { return title() == shown; })) << title();
}

// Each hand-over is a piece of work of its own that never closes the program: a failing script is
// told to the user here (command, line, script) and ends the start with 2; a plain PDF after a
// script hand-over opens as a PDF, and the script does not run again.
TEST_F(HandOverTest, HandedOverWorkIsItsOwnAndNeverClosesTheProgram) {
    const auto first = scope_.Home() / "first.pdf";
    const auto later = scope_.Home() / "later.pdf";
    const auto fails = scope_.Home() / "fails.pvs";
    const auto opens = scope_.Home() / "opens.pvs";
    ASSERT_TRUE(penvale::test::WritePdf(first, 1));
    ASSERT_TRUE(penvale::test::WritePdf(later, 2));
    {
        std::ofstream out(fails);
        out << "% first line\n<< /FileName (" << (scope_.Home() / "missing.pdf").string()
            << ") >> FileOpen\n";
        std::ofstream second(opens);
        second << "<< /FileName (" << first.string() << ") >> FileOpen\n";
    }
    std::vector<wxString> told, captions;
    platform::Tests_SetMessageBoxHook([&](const wxString& text, const wxString& caption, long) {
        told.push_back(text);
        captions.push_back(caption);
        return wxOK;
    });
    ASSERT_TRUE(app_->OnInit());
    ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));

    EXPECT_EQ(HandOverCode({"penvale", "-i", wxString::FromUTF8(opens.string()), "-f", "script"}), 0);
    EXPECT_EQ(OpenDocuments(), 1u);
    EXPECT_EQ(HandOverCode({"penvale", "-i", wxString::FromUTF8(fails.string()), "-f", "script"}), 2);
    EXPECT_FALSE(IsApplicationClosed());
    EXPECT_EQ(OpenDocuments(), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(
        told[0].find("The command FileOpen in line 2 of the script " + wxString::FromUTF8(fails.string())),
        wxString::npos)
        << told[0];
    EXPECT_EQ(captions, std::vector<wxString>{"Penvale"});
    // Nothing of the script hand-overs is left: this opens the file, and no script runs again.
    EXPECT_EQ(HandOverCode({"penvale", "-i", wxString::FromUTF8(later.string())}), 0);
    EXPECT_EQ(ActiveDocumentName(), wxString::FromUTF8(later.string()));
    EXPECT_EQ(OpenDocuments(), 2u);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(IsApplicationClosed());
    EXPECT_EQ(GetExitCode(), 0);
}

// The running program's own box (no test's stand-in answers it) tells its user of a hand-over that
// failed, naming the command, the line and the script, under the product's name.
TEST_F(HandOverTest, AFailedHandOverShowsTheRunningProgramsBox) {
    const auto fails = scope_.Home() / "fails.pvs";
    {
        std::ofstream out(fails);
        out << "% first line\n<< /FileName (" << (scope_.Home() / "missing.pdf").string()
            << ") >> FileOpen\n";
    }
    ASSERT_TRUE(app_->OnInit());
    ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));
    platform::Tests_SetMessageBoxHook(nullptr);
    penvale::test::AllowModalDialogs modal;
    penvale::test::GtkDialogVisit box;
    int code = -1;
    wxString title;
    EXPECT_TRUE(box.Run(
        [&] {
            code = HandOverCode({"penvale", "-i", wxString::FromUTF8(fails.string()), "-f", "script"});
        },
        [&](const wxRect&, const wxString& shown) { title = shown; }))
        << "no box showed";
    EXPECT_EQ(code, 2);
    EXPECT_EQ(title, "Penvale");
    EXPECT_NE(
        box.Text().find("The command FileOpen in line 2 of the script " + wxString::FromUTF8(fails.string())),
        wxString::npos)
        << box.Text();
    EXPECT_FALSE(IsApplicationClosed());
}

// A program that has begun to close takes no more work: the start that handed over learns that
// it was not taken (and goes back to the claim), and nothing of its command line is done.
TEST_F(HandOverTest, AClosingProgramRefusesTheHandOver) {
    const auto file = scope_.Home() / "late.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(file, 1));
    ASSERT_TRUE(app_->OnInit());
    ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));
    ASSERT_TRUE(IsAcceptingHandOvers());
    SetAcceptingHandOvers(false);  // as the orderly close does first
    EXPECT_EQ(HandOverCode({"penvale", "-i", wxString::FromUTF8(file.string())}), -1);
    penvale::test::PumpEvents();
    EXPECT_NE(ActiveDocumentName(), wxString::FromUTF8(file.string()));
    EXPECT_EQ(PendingFiles::GetCount(), 0u);
}

}  // namespace
