// The engine's palettes in the program: the widget factory's records, the palette manager's
// operations on real palettes, and the language-change notice their panes get.
#include "app/client/widget_factory.h"
#include "app/document/external_palette.h"

#include "tests/app/window/client_app_fixture.h"
#include "tests/support/window_test.h"

#include "brenwick/session.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

#include <string>

using namespace tarvo::ui::document;

namespace {

// Fakes for a pane and its description stand in for the engine, so tests can count how often a
// pane is asked for and how many language notices it hears. A test registers the description under
// an id, has the factory or the client object build a palette from it, then reads back what the
// palette did through description_.last. The tellsPaneInfo flag picks between two paths: a pane
// made together with its palette, or one put off until the palette first shows. The fixture clears
// the registries before and after a test because they are global and would otherwise keep pointers
// to its members. Tests that call the factory directly destroy the window and delete the record
// themselves.
class FakePane final : public ITarvoPalettePane {
public:
    explicit FakePane(wxWindow* parent) : window(new wxPanel(parent)) {
        // The handler captures this, so the pane object must still be alive whenever its window
        // receives the notice.
        window->Bind(wxEVT_TARVO_LOCALE_CHANGED, [this](wxCommandEvent&) { ++localeChanges; });
    }
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    // The count starts at 0 and createPane raises it to 1 for its caller, so one matching release
    // deletes the pane. The panel is not deleted here; it belongs to its parent window.
    uint32_t release() override {
        if (--refs == 0) {
            delete this;
            return 0;
        }
        return refs;
    }
    wxBitmapBundle getIcon() override { return {}; }
    HRESULT getTitle(wxString& out) override {
        out = title;
        return S_OK;
    }
    wxWindow* getWindow() override { return window; }

    uint32_t refs = 0;
    wxPanel* window;
    wxString title = "Create PDF";
    int localeChanges = 0;
};

// A description that tells its pane's title and icon (as the engine's do) only when asked to.
class FakeDescription final : public ITarvoPaletteDescription, public ITarvoAuxDocumentPaneInfo {
public:
    // With tellsPaneInfo false even the right id gets E_NOINTERFACE, which leaves the palette no
    // source for a title except the pane itself. No reference is added on success, since this
    // object does not count them.
    HRESULT queryInterface(const char* id, void** out) override {
        if (tellsPaneInfo && std::string(id) == ITarvoAuxDocumentPaneInfo::iid) {
            *out = static_cast<ITarvoAuxDocumentPaneInfo*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Constant counts: the description is a member of the fixture, so release must not delete it.
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
    HRESULT getPaletteName(wxString& name) override {
        name = "Tarvo.Palette.Create";
        return S_OK;
    }
    // The request is counted before the failure check, so a refused one shows up in asked as well.
    // last holds no reference of its own and is valid only while the receiver keeps the one handed
    // out.
    HRESULT createPane(wxWindow* parent, ITarvoPalettePane** out) override {
        ++asked;
        if (fail)
            return E_FAIL;
        last = new FakePane(parent);
        last->addRef();
        *out = last;
        return S_OK;
    }
    HRESULT getName(wxString& name) override { return getPaletteName(name); }
    wxBitmapBundle getIcon() override { return wxBitmapBundle(wxBitmap(16, 16)); }
    HRESULT getTitle(wxString& out) override {
        out = title;
        return S_OK;
    }
    uint32_t getShortcut() override { return 0; }

    bool fail = false;
    bool tellsPaneInfo = false;
    int asked = 0;
    wxString title = "Create PDF";
    FakePane* last = nullptr;
};

class Factory final : public tarvo::objects::WidgetFactory {};

class ExternalPaletteTest : public penvale::test::ClientAppTest {
protected:
    // Both registries are emptied before anything is registered, so records left by an earlier
    // test cannot answer for this one.
    void SetUp() override {
        ClientAppTest::SetUp();
        tarvo::ui::layout::Tests_ResetWindowRegistry();
        tarvo::objects::Tests_ClearPaletteDescriptions();
        frame_ = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(10, 10), wxSize(600, 400));
        wxTheApp->SetTopWindow(frame_);
        tarvo::ui::layout::RegisterWindowCreator(wxString(), &factory_);
    }
    // Tool windows go first, while the main frame still exists. Destroying a top-level frame is
    // deferred by wxWidgets, so events are pumped to let it really go before the registries are
    // cleared. Both registries must be empty before factory_ and description_ are destructed.
    void TearDown() override {
        tarvo::ui::layout::DestroyAllToolWindows();
        wxTheApp->SetTopWindow(nullptr);
        frame_->Destroy();
        penvale::test::PumpEvents();
        tarvo::ui::layout::Tests_ResetWindowRegistry();
        tarvo::objects::Tests_ClearPaletteDescriptions();
        ClientAppTest::TearDown();
    }
    // Gives null both when no record exists and when the record's window is not an
    // ExternalPalette.
    ExternalPalette* PaletteOf(const wchar_t* name) {
        auto* info = tarvo::ui::layout::FindWindowCreateInfo(name, wxString());
        return info ? dynamic_cast<ExternalPalette*>(info->GetWindow()) : nullptr;
    }

    wxFrame* frame_ = nullptr;
    Factory factory_;
    FakeDescription description_;
};

// Showing, hiding or closing an unknown id counts as success with nothing done; only asking for
// its state fails. Registration refuses an empty id or a null description.
TEST_F(ExternalPaletteTest, AnIdWithoutADescriptionMakesNoWindow) {
    EXPECT_EQ(factory_.CreateWindowInfo(frame_, "Tarvo.Palette.Unknown", wxString()), nullptr);
    EXPECT_EQ(object_->registerPalette(L"", &description_), E_INVALIDARG);
    EXPECT_EQ(object_->registerPalette(L"Tarvo.Palette.Create", nullptr), E_INVALIDARG);
    EXPECT_EQ(object_->showPalette(L"Tarvo.Palette.Unknown"), S_OK);
    int32_t state = 0;
    EXPECT_EQ(object_->getPaletteState(L"Tarvo.Palette.Unknown", &state), E_FAIL);
    EXPECT_EQ(object_->hidePalette(L"Tarvo.Palette.Unknown"), S_OK);
    EXPECT_EQ(object_->closePalette(L"Tarvo.Palette.Unknown"), S_OK);
}

TEST_F(ExternalPaletteTest, HostsThePaneSizedToItAndTellsTheEngineWhenItGoes) {
    ASSERT_EQ(object_->registerPalette(L"Tarvo.Palette.Create", &description_), S_OK);
    auto* info = factory_.CreateWindowInfo(frame_, "Tarvo.Palette.Create", wxString());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetTitle(), "Create PDF");
    auto* palette = dynamic_cast<ExternalPalette*>(info->GetWindow());
    ASSERT_NE(palette, nullptr);
    // The description tells no pane info here, so the pane was already made inside
    // CreateWindowInfo and last is set without a Show.
    FakePane* pane = description_.last;
    EXPECT_EQ(pane->window->GetParent(), palette);
    palette->SetSize(300, 200);
    EXPECT_EQ(pane->window->GetSize(), palette->GetClientSize());
    EXPECT_TRUE(pane->window->IsShown());

    struct Listener final : ITarvoEventListener {
        HRESULT queryInterface(const char*, void** out) override {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        uint32_t addRef() override { return 2; }
        uint32_t release() override { return 1; }
        HRESULT onEvent(uint32_t, void* sender) override {
            senders.push_back(sender);
            return S_OK;
        }
        std::vector<void*> senders;
    } listener;
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    session->subscribe(61457, &listener);
    // Taken before Destroy, while the cast is still valid. It is cast to wxWindow* first because a
    // void* compares by address, and the address of a base part can differ from that of the whole
    // object.
    void* handle = static_cast<wxWindow*>(palette);
    palette->Destroy();
    // No events are pumped between Destroy and here, so the notice has to be sent during the
    // destruction itself. Unsubscribing also matters because the listener lives on the stack.
    session->unsubscribe(&listener);
    EXPECT_EQ(listener.senders, std::vector<void*>{handle});
    delete info;
}

TEST_F(ExternalPaletteTest, APaneThatCannotBeMadeLeavesAnEmptyPalette) {
    description_.fail = true;
    object_->registerPalette(L"Tarvo.Palette.Create", &description_);
    // Asked for at once (the description cannot tell the title without it) or when first shown;
    // asked once either way.
    for (const bool tellsPaneInfo : {false, true}) {
        SCOPED_TRACE(tellsPaneInfo ? "when first shown" : "at once");
        description_.tellsPaneInfo = tellsPaneInfo;
        description_.asked = 0;
        auto* info = factory_.CreateWindowInfo(frame_, "Tarvo.Palette.Create", wxString());
        ASSERT_NE(info, nullptr);
        auto* palette = dynamic_cast<ExternalPalette*>(info->GetWindow());
        ASSERT_NE(palette, nullptr);
        palette->SetSize(200, 100);  // nothing to size
        palette->Show();
        palette->Hide();
        // The second Show would be the chance to ask again; asked staying at 1 shows that a failed
        // attempt is not repeated.
        palette->Show();
        EXPECT_EQ(description_.asked, 1);
        EXPECT_EQ(palette->GetPaneWindow(), nullptr);
        EXPECT_EQ(info->GetTitle(), tellsPaneInfo ? "Create PDF" : "");
        EXPECT_FALSE(palette->CanCopy());
        palette->Destroy();
        delete info;
    }
}

TEST_F(ExternalPaletteTest, APaneWhoseTitleTheDescriptionTellsIsMadeWhenThePaletteFirstShows) {
    description_.tellsPaneInfo = true;
    object_->registerPalette(L"Tarvo.Palette.Create", &description_);
    auto* info = factory_.CreateWindowInfo(frame_, "Tarvo.Palette.Create", wxString());
    ASSERT_NE(info, nullptr);
    auto* palette = dynamic_cast<ExternalPalette*>(info->GetWindow());
    ASSERT_NE(palette, nullptr);
    // Until it shows, the palette answers as an empty one, and its record has the description's
    // title and icon.
    EXPECT_EQ(description_.asked, 0);
    EXPECT_EQ(palette->GetPaneWindow(), nullptr);
    EXPECT_EQ(info->GetTitle(), "Create PDF");
    EXPECT_TRUE(info->GetIcon().IsOk());
    EXPECT_FALSE(palette->CanCopy());
    EXPECT_FALSE(palette->CanCut());
    palette->SetSize(300, 200);
    description_.title = "PDF erstellen";
    // No pane exists yet, so the new label must come from the description, and the notice must not
    // cause a pane to be made.
    NotifyExternalPalettesOfLocaleChange();
    EXPECT_EQ(palette->GetLabel(), "PDF erstellen");
    EXPECT_EQ(description_.asked, 0);

    palette->Show();
    ASSERT_EQ(description_.asked, 1);
    FakePane* pane = description_.last;
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(palette->GetPaneWindow(), pane->window);
    EXPECT_EQ(pane->window->GetParent(), palette);
    // The size was set before the pane existed, so it has to be applied when the pane is made, not
    // just on a later resize.
    EXPECT_EQ(pane->window->GetSize(), palette->GetClientSize());
    EXPECT_TRUE(pane->window->IsShown());
    palette->Hide();
    palette->Show();
    EXPECT_EQ(description_.asked, 1);
    // From now on the pane tells the title.
    NotifyExternalPalettesOfLocaleChange();
    // The two titles differ on purpose: the description still says "PDF erstellen" and the pane
    // "Create PDF", so the label reveals which was asked. The pane counts one change because the
    // earlier notice came before it was made.
    EXPECT_EQ(palette->GetLabel(), "Create PDF");
    EXPECT_EQ(pane->localeChanges, 1);
    palette->Destroy();
    delete info;
}

TEST_F(ExternalPaletteTest, ShownPalettesAreFloatedAndTheirStateAnswered) {
    object_->registerPalette(L"Tarvo.Palette.Create", &description_);
    frame_->Show();
    tarvo::ui::layout::FloatLoosePalettes();  // the main window was shown: palettes are placed
    ASSERT_FALSE(tarvo::ui::layout::AreLoosePalettesPending());
    ASSERT_EQ(object_->showPalette(L"Tarvo.Palette.Create"), S_OK);
    ExternalPalette* palette = PaletteOf(L"Tarvo.Palette.Create");
    ASSERT_NE(palette, nullptr);
    // Starts at a value the test does not expect, so the 1 below must have been written by the
    // call.
    int32_t state = -1;
    ASSERT_EQ(object_->getPaletteState(L"Tarvo.Palette.Create", &state), S_OK);
    EXPECT_EQ(state, 1);  // alone in a floating tool window
    EXPECT_EQ(object_->activatePaletteByHandle(palette), S_OK);
    EXPECT_EQ(object_->activatePaletteByHandle(frame_), E_FAIL);
    wxWindow* gone = new wxPanel(frame_);
    gone->Destroy();
    // A child window is deleted at once by Destroy, so this pointer dangles and must be turned
    // down without being dereferenced. A live window that is no palette gives E_FAIL instead.
    EXPECT_EQ(object_->activatePaletteByHandle(gone), E_INVALIDARG);
}

TEST_F(ExternalPaletteTest, ALanguageChangeRelabelsPalettesAndTellsEachPaneOnce) {
    object_->registerPalette(L"Tarvo.Palette.Create", &description_);
    auto* first = factory_.CreateWindowInfo(frame_, "Tarvo.Palette.Create", wxString());
    // Saved at once, because making the second palette overwrites last.
    FakePane* firstPane = description_.last;
    // The same palette id with another second name gives a separate record, window and pane, so
    // one description serves two panes.
    auto* second = factory_.CreateWindowInfo(frame_, "Tarvo.Palette.Create", "other");
    FakePane* secondPane = description_.last;
    ASSERT_TRUE(first && second);
    firstPane->title = "PDF erstellen";
    NotifyExternalPalettesOfLocaleChange();
    EXPECT_EQ(firstPane->localeChanges, 1);
    EXPECT_EQ(secondPane->localeChanges, 1);
    EXPECT_EQ(first->GetWindow()->GetLabel(), "PDF erstellen");
    first->GetWindow()->Destroy();
    second->GetWindow()->Destroy();
    delete first;
    delete second;
}

}  // namespace
