// The window registry with real palettes: one window per (id, param), fallback creators, records
// that die with their window, documents made for the main frame.
#include "tests/support/temp_scope.h"
#include "tests/support/window_record.h"
#include "tests/support/window_test.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

using namespace tarvo::ui::layout;

namespace {

// A creator whose switches choose its answer: null, a record without a window, or a record with a
// new palette. Titles have the form tag:id/param, so a test can tell from the title which creator
// answered and for what request.
class Creator : public WindowCreator {
public:
    explicit Creator(const char* tag) : tag_(tag) {}
    WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id, const wxString& param) override {
        // Counted before the switches are looked at, so failed requests count as well.
        ++made;
        if (returnNull)
            return nullptr;
        if (returnNoWindow)
            return new penvale::test::WindowRecord(id, param, nullptr, "none");
        auto* palette = new Palette(parent);
        if (showMade)
            palette->Show();
        return new penvale::test::WindowRecord(id, param, palette, wxString(tag_) + ":" + id + "/" + param);
    }
    int made = 0;
    bool returnNull = false;
    bool returnNoWindow = false;
    bool showMade = false;

private:
    // Only the pointer is kept, so the text has to outlive the creator; the tests pass string
    // literals.
    const char* tag_;
};

// Offers two parents: `frame_`, set as the application's top window, and `other_`, an ordinary
// frame. Creating the same document under each shows what the registry does for the main frame
// alone.
class WindowRegistryTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // The registry outlives a single test, so creators and records of earlier tests are
        // cleared before anything is registered.
        Tests_ResetWindowRegistry();
        frame_ = new wxFrame(nullptr, wxID_ANY, "registry");
        other_ = new wxFrame(nullptr, wxID_ANY, "other");
        wxTheApp->SetTopWindow(frame_);
        // Replaces the real documents pane with a recorder of each call's window and show flag.
        // The lambda captures the fixture, so it must be removed before the fixture goes.
        GetPaletteServices().addDocument = [this](wxWindow* w, bool show) { added_.emplace_back(w, show); };
    }
    // The creators are locals of the test body and already gone here, so the registry is reset
    // before the frames are taken down. Destroying a frame is deferred, and pumping the events
    // lets the deletion happen before the next test.
    void TearDown() override {
        GetPaletteServices().addDocument = nullptr;
        Tests_ResetWindowRegistry();
        wxTheApp->SetTopWindow(nullptr);
        frame_->Destroy();
        other_->Destroy();
        penvale::test::PumpEvents();
    }

    wxFrame* frame_ = nullptr;
    wxFrame* other_ = nullptr;
    std::vector<std::pair<wxWindow*, bool>> added_;
};

TEST_F(WindowRegistryTest, CreatingByIdTwiceReturnsOneWindow) {
    Creator creator("pal");
    RegisterWindowCreator("Tarvo.Palette.Create", &creator);
    WindowCreateInfo* first = CreateWindowById(other_, "Tarvo.Palette.Create", "");
    WindowCreateInfo* second = CreateWindowById(other_, "Tarvo.Palette.Create", "");
    ASSERT_TRUE(first);
    // The second call finds the existing record and does not ask the creator, hence one window
    // made.
    EXPECT_EQ(first, second);
    EXPECT_EQ(creator.made, 1);
    // The window is labelled with its record's title and reaches it back.
    EXPECT_EQ(first->GetWindow()->GetLabel(), "pal:Tarvo.Palette.Create/");
    EXPECT_EQ(FindWindowCreateInfoByWindow(first->GetWindow()), first);
    EXPECT_EQ(static_cast<Palette*>(first->GetWindow())->GetTitle(), "pal:Tarvo.Palette.Create/");
    EXPECT_EQ(FindWindowCreateInfoById("Tarvo.Palette.Create"), first);
    EXPECT_EQ(GetWindowCreateInfo("Tarvo.Palette.Create", ""), first);

    // The param is part of the key: "2" gets its own window beside the one made for the empty
    // param.
    WindowCreateInfo* another = CreateWindowById(other_, "Tarvo.Palette.Create", "2");
    ASSERT_TRUE(another);
    EXPECT_NE(another, first);
    EXPECT_EQ(creator.made, 2);
    EXPECT_EQ(GetPaletteParam(another->GetWindow()), "2");
}

TEST_F(WindowRegistryTest, IdsCompareExactlyAndUnknownIdsFallBack) {
    Creator documents("doc");
    Creator fallback("any");
    RegisterWindowCreator("PdfDocument", &documents);
    // No fallback is registered yet, so an id that differs only in case finds no creator and gives
    // null.
    EXPECT_EQ(CreateWindowById(other_, "pdfdocument", "a"), nullptr);
    // A creator registered under the empty id answers for ids that have none of their own.
    RegisterWindowCreator("", &fallback);
    WindowCreateInfo* lower = CreateWindowById(other_, "pdfdocument", "a");
    ASSERT_TRUE(lower);
    EXPECT_EQ(documents.made, 0);
    EXPECT_EQ(fallback.made, 1);
    // The fallback's record is filed under the id that was asked for, and neither id nor param
    // matches in another case.
    EXPECT_EQ(FindWindowCreateInfo("PdfDocument", "a"), nullptr);
    EXPECT_EQ(FindWindowCreateInfo("pdfdocument", "A"), nullptr);
}

TEST_F(WindowRegistryTest, NoRecordIsKeptWithoutAWindow) {
    // Regression: a creator's null answer (or a record without a window) must not be stored.
    Creator creator("pal");
    RegisterWindowCreator("X", &creator);
    creator.returnNull = true;
    EXPECT_EQ(CreateWindowById(other_, "X", ""), nullptr);
    creator.returnNoWindow = true;
    creator.returnNull = false;
    EXPECT_EQ(CreateWindowById(other_, "X", ""), nullptr);
    // Looking up null must not find the record that came without a window.
    EXPECT_EQ(FindWindowCreateInfoByWindow(nullptr), nullptr);
    EXPECT_EQ(FindWindowCreateInfo("X", ""), nullptr);
    creator.returnNoWindow = false;
    EXPECT_TRUE(CreateWindowById(other_, "X", ""));
    // One call each for the null answer, the record without a window and the palette: a failure is
    // not remembered, so the creator is asked again.
    EXPECT_EQ(creator.made, 3);
}

TEST_F(WindowRegistryTest, DestroyedPaletteGetsANewWindow) {
    Creator creator("pal");
    RegisterWindowCreator("X", &creator);
    WindowCreateInfo* info = CreateWindowById(other_, "X", "p");
    ASSERT_TRUE(info);
    wxWindow* window = info->GetWindow();
    // Deleted directly, not through Destroy, so the palette is gone at once and its record with
    // it. `info` must not be used after this.
    delete window;
    EXPECT_EQ(FindWindowCreateInfo("X", "p"), nullptr);
    WindowCreateInfo* again = CreateWindowById(other_, "X", "p");
    ASSERT_TRUE(again);
    EXPECT_EQ(creator.made, 2);
}

TEST_F(WindowRegistryTest, DocumentsMadeForTheMainFrameGoToTheDocumentsPane) {
    Creator creator("doc");
    RegisterWindowCreator("PdfDocument", &creator);
    RegisterDocumentId("PdfDocument");
    EXPECT_TRUE(IsDocumentId("PdfDocument"));
    EXPECT_FALSE(IsDocumentId("pdfDocument"));

    // Made under the other frame, the window still counts as a document but is not handed to the
    // documents pane.
    WindowCreateInfo* elsewhere = CreateWindowById(other_, "PdfDocument", "1");
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(added_.empty());
    EXPECT_TRUE(IsDocumentWindow(elsewhere->GetWindow()));

    // The palette is now visible before the registry gets it, and the hook is expected to receive
    // true as its show flag.
    creator.showMade = true;
    WindowCreateInfo* main = CreateWindowById(frame_, "PdfDocument", "2");
    ASSERT_TRUE(main);
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0].first, main->GetWindow());
    EXPECT_TRUE(added_[0].second);
}

TEST_F(WindowRegistryTest, ClearingDeletesEveryRecord) {
    Creator creator("pal");
    RegisterWindowCreator("X", &creator);
    WindowCreateInfo* info = CreateWindowById(other_, "X", "");
    ASSERT_TRUE(info);
    // Taken out first, because clearing deletes the record that `info` points to.
    wxWindow* window = info->GetWindow();
    ClearWindowCreateInfos();
    EXPECT_EQ(FindWindowCreateInfoByWindow(window), nullptr);
    // The palette itself outlives its record, as its parent frame owns it; without a record its
    // title is empty.
    EXPECT_EQ(static_cast<Palette*>(window)->GetTitle(), "");
}

}  // namespace
