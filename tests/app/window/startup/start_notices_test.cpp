// What the user is told of the stored files: a notice waits for the main window, shows in a
// window of its own that does not hold up the program, is given once however often it comes, and
// names the file put aside and where it went; a settings folder that cannot be written is told at
// start, and the failed saves later say nothing more.
#include "app/settings/app_settings.h"
#include "app/startup/application.h"
#include "app/startup/start_notices.h"
#include "platform/desktop/message_box.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using penvale::test::WaitFor;

namespace {

class StartNoticesTest : public penvale::test::ScopedTest {
protected:
    void TearDown() override {
        RemoveStoredFileNotices();
        Tests_SetNoticeHook(nullptr);
        platform::Tests_SetMessageBoxHook(nullptr);
        SetSaveFailureSink(nullptr);
        if (frame_)
            frame_->Destroy();
    }
    fs::path Folder() const { return scope_.Config() / "Velbrook" / "Penvale"; }

    // The texts of the notice windows on screen.
    static std::vector<wxString> NoticesShown() {
        std::vector<wxString> texts;
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(top);
            if (!dialog || !dialog->IsShown() || dialog->IsBeingDeleted())
                continue;
            for (wxWindow* child : dialog->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    texts.push_back(label->GetLabel());
        }
        return texts;
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(StartNoticesTest, ANoticeWaitsForTheMainWindowShowsBesideItOnceAndClosesWithOk) {
    InstallStoredFileNotices();
    NoteNotice("first notice");
    NoteNotice("first notice");
    wxYield();
    EXPECT_TRUE(NoticesShown().empty());

    frame_ = new wxFrame(nullptr, wxID_ANY, "main");
    frame_->Show();
    ShowHeldNotices(frame_);
    ASSERT_TRUE(WaitFor([] { return NoticesShown().size() == 1; }));
    EXPECT_EQ(NoticesShown()[0], "first notice");
    // Not modal: the main window still takes input.
    for (wxWindow* top : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(top)) {
            EXPECT_FALSE(dialog->IsModal());
        }
    }
    EXPECT_TRUE(frame_->IsEnabled());

    // Later notices show at once; one given before is not given again.
    NoteNotice("second notice");
    NoteNotice("first notice");
    ASSERT_TRUE(WaitFor([] { return NoticesShown().size() == 2; }));
    EXPECT_EQ(NoticesShown().size(), 2u);

    for (wxWindow* top : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(top);
        if (dialog && dialog->IsShown()) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->GetEventHandler()->ProcessEvent(ok);
        }
    }
    EXPECT_TRUE(WaitFor([] { return NoticesShown().empty(); }));
}

TEST_F(StartNoticesTest, ADamagedRegistryPutAsideIsNamedWithWhereItWent) {
    std::vector<wxString> told;
    Tests_SetNoticeHook([&](const wxString& text) { told.push_back(text); });
    const fs::path registry = platform::RegistryFile(platform::RegHive::CurrentUser);
    penvale::test::WriteFile(registry, std::string(4096, 'J'));
    InstallStoredFileNotices();
    platform::RegKey key;
    // The read finds the damage; the write that follows puts the file aside.
    EXPECT_EQ(platform::RegKey::Open(platform::RegHive::CurrentUser, "Software", key), ERROR_BADDB);
    ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, "Software\\Velbrook\\Penvale", key),
              ERROR_SUCCESS);
    ShowHeldNotices(nullptr);
    ASSERT_TRUE(WaitFor([&] { return !told.empty(); }));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].Find(wxString::FromUTF8(registry.string())), wxNOT_FOUND) << told[0];
    EXPECT_NE(told[0].Find(wxString::FromUTF8(registry.string() + ".corrupt-")), wxNOT_FOUND) << told[0];
}

TEST_F(StartNoticesTest, AnUnwritableSettingsFolderIsToldAtStartAndTheFailedSavesSayNoMore) {
    std::vector<wxString> told;
    std::vector<wxString> boxes;
    Tests_SetNoticeHook([&](const wxString& text) { told.push_back(text); });
    platform::Tests_SetMessageBoxHook([&](const wxString& text, const wxString&, long) {
        boxes.push_back(text);
        return wxOK;
    });
    penvale::test::WriteFile(Folder(), "not a folder");
    InstallSaveFailureReport();
    InstallStoredFileNotices();
    ShowHeldNotices(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].Find(wxString::FromUTF8(Folder().string())), wxNOT_FOUND) << told[0];
    EXPECT_EQ(WriteSetting("Preferences", "key", "value"), E_FAIL);
    // The saves at the close fail on the same folder and are reported as such.
    const wxString options = wxString::FromUTF8((Folder() / "options.ini").string());
    ReportSaveFailure(options, ENOTDIR);
    EXPECT_TRUE(boxes.empty());

    // A folder that can be written is no news, and a save that fails later is told.
    fs::remove(Folder());
    told.clear();
    InstallSaveFailureReport();
    InstallStoredFileNotices();
    ShowHeldNotices(nullptr);
    EXPECT_TRUE(told.empty());
    ReportSaveFailure(options, ENOSPC);
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
