// A settings file that cannot be written is reported to the user once per run, with the file and
// the reason; the log has every failure.
#include "app/settings/app_settings.h"
#include "app/startup/application.h"
#include "platform/desktop/message_box.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SaveFailureReportTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        platform::Tests_SetMessageBoxHook([this](const wxString& text, const wxString&, long) {
            messages_.push_back(text);
            return wxOK;
        });
    }
    void TearDown() override {
        platform::Tests_SetMessageBoxHook(nullptr);
        SetSaveFailureSink(nullptr);
        AppSettings::instance().SetWorkspaceHandlers({});
    }

    fs::path Folder() const { return scope_.Config() / "Velbrook" / "Penvale"; }

    std::vector<wxString> messages_;
};

TEST_F(SaveFailureReportTest, TheFirstFailedSaveOfARunIsReportedOnce) {
    InstallSaveFailureReport();
    // What stands in the files' way here stands for a full disk: a folder under their names.
    fs::create_directories(Folder() / "options.ini");
    fs::create_directories(Folder() / "workspace.xml");
    AppSettings::WorkspaceHandlers handlers;
    handlers.build = [] {
        auto doc = std::make_unique<wxXmlDocument>();
        doc->SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "workspace"));
        return doc;
    };
    AppSettings::instance().SetWorkspaceHandlers(std::move(handlers));

    EXPECT_EQ(WriteSetting("Preferences", "key", "value"), E_FAIL);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].Find(wxString::FromUTF8((Folder() / "options.ini").string())), wxNOT_FOUND)
        << messages_[0];
    EXPECT_NE(messages_[0].Find("directory"), wxNOT_FOUND) << messages_[0];
    EXPECT_EQ(WriteSetting("Preferences", "other", "value"), E_FAIL);
    EXPECT_FALSE(AppSettings::instance().save());
    EXPECT_EQ(messages_.size(), 1u);
    // A value that cannot be stored is no failed save.
    fs::remove(Folder() / "options.ini");
    SetSaveFailureSink(nullptr);
    InstallSaveFailureReport();
    EXPECT_EQ(WriteSetting("Preferences", "bad\nkey", "value"), E_FAIL);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_FALSE(AppSettings::instance().save());
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[1].Find("workspace.xml"), wxNOT_FOUND) << messages_[1];
}

}  // namespace
