// The property bag over options.ini, the option-pane managers and the event listener.
#include "app/settings/app_settings.h"
#include "app/client/property_bag.h"
#include "tests/app/window/client_app_fixture.h"

#include "brenwick/options.h"
#include "brenwick/session.h"
#include "ui/framework/model/delegate.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs = std::filesystem;
using penvale::test::ClientAppTest;
using penvale::test::WriteFile;
using tarvo::objects::CTarvoClientApp;

namespace {

// Counts the events it is subscribed to.
class RecordingListener final : public ITarvoEventListener {
public:
    // Sets the result to null before refusing, as COM callers expect.
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }  // lives on the test's stack
    HRESULT onEvent(uint32_t event, void* sender) override {
        events.push_back(event);
        senders.push_back(sender);
        return S_OK;
    }
    uint32_t refs = 0;
    // Each event adds one entry here and one to senders, so the same index in both describes the
    // same event.
    std::vector<uint32_t> events;
    std::vector<void*> senders;
};

// A page creator whose one setting lives in section "fake.page", key "zoom".
class FakeCreator final : public ITarvoOptionsPaneCreator, public IPersistentProperties {
public:
    // Each interface is cast before it is stored, because the two bases lie at different addresses
    // within the object and a bare "this" would not suit both. A request for ITarvoUnknown gets
    // the ITarvoOptionsPaneCreator base.
    HRESULT queryInterface(const char* id, void** out) override {
        if (TarvoIidEquals(id, IPersistentProperties::iid))
            *out = static_cast<IPersistentProperties*>(this);
        else if (TarvoIidEquals(id, ITarvoOptionsPaneCreator::iid) || TarvoIidEquals(id, ITarvoUnknown::iid))
            *out = static_cast<ITarvoOptionsPaneCreator*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // A successful query hands out a counted reference that the caller has to release. The
        // tests rely on this when they expect refs to return to 0.
        ++refs;
        return S_OK;
    }
    uint32_t addRef() override { return ++refs; }
    // Reaching 0 deletes nothing, since the tests keep this object on the stack and read refs
    // afterwards.
    uint32_t release() override { return --refs; }
    // The tests here cover the loading and saving of settings, so building a pane is refused.
    HRESULT createPane(wxWindow*, ITarvoOptionsPane** pane) override {
        *pane = nullptr;
        return E_NOTIMPL;
    }
    HRESULT save(ITarvoPropertyBag* bag) override {
        ++saves;
        return bag->writeProperty(L"fake.page", L"zoom", zoom.wc_str());
    }
    // Reads the same section and key that save writes, straight into zoom, so a test can look at
    // zoom to see what was loaded.
    HRESULT load(ITarvoPropertyBag* bag) override {
        ++loads;
        return bag->readProperty(L"fake.page", L"zoom", zoom);
    }
    uint32_t refs = 0;
    int loads = 0, saves = 0;
    wxString zoom;
};

class PropertyBagTest : public ClientAppTest {
protected:
    // The implicit conversion makes the tests call the property bag through its interface.
    ITarvoPropertyBag* Bag() { return object_; }

    // Subscribes the address of a fixture member, so TearDown has to unsubscribe it before the
    // fixture is destroyed.
    void Listen(uint32_t event) {
        ITarvoComPtr<ITarvoSessionExt> session;
        session.attach(object_->getSessionExt());
        ASSERT_TRUE(session);
        ASSERT_EQ(session->subscribe(event, &listener_), S_OK);
    }
    // Unsubscribes while the session is still there; the base TearDown then disconnects and
    // releases the client application.
    void TearDown() override {
        if (auto session = CSessionInfo::getSession())
            session->unsubscribe(&listener_);
        // An empty store replaces the one in use, so pages registered by one test are not seen by
        // the next.
        tarvo::objects::SetOptionPageStore({});
        ClientAppTest::TearDown();
    }

    RecordingListener listener_;
};

TEST_F(PropertyBagTest, AWrittenValueReadsBackFromOptionsIni) {
    EXPECT_EQ(Bag()->writeProperty(L"brenwick.view", L"zoom", L"Fit Width"), S_OK);
    wxString value;
    EXPECT_EQ(Bag()->readProperty(L"brenwick.view", L"zoom", value), S_OK);
    EXPECT_EQ(value, "Fit Width");
    // The same value through the settings file itself.
    EXPECT_EQ(ReadSetting("BRENWICK.VIEW", "Zoom", value), S_OK);
    // The value was written under "brenwick.view" and "zoom" but read as "BRENWICK.VIEW" and
    // "Zoom", so section and key names match whatever their case.
    EXPECT_EQ(value, "Fit Width");
    // Starting from a non-empty value shows that reading a missing key empties the result. S_OK
    // alone does not tell the caller that the key exists.
    value = "stale";
    EXPECT_EQ(Bag()->readProperty(L"brenwick.view", L"missing", value), S_OK);
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(Bag()->writeProperty(nullptr, L"zoom", L"1"), E_INVALIDARG);
}

TEST_F(PropertyBagTest, OnlyAWriteThatSucceededIsAnnounced) {
    Listen(tarvo::engine::events::kPropertyWritten);
    ASSERT_EQ(Bag()->writeProperty(L"brenwick.warnings", L"Warning.OverwriteFile", L"0"), S_OK);
    EXPECT_EQ(listener_.events, std::vector<uint32_t>{tarvo::engine::events::kPropertyWritten});
    // One entry that is null: the event is fired without a sender.
    EXPECT_EQ(listener_.senders, std::vector<void*>{nullptr});

    // Pins the event that announced a setting the write had lost.
    const fs::path folder = scope_.Config() / "Velbrook" / "Penvale";
    fs::remove(folder / "options.ini");
    // A folder standing where options.ini should be makes the next write fail.
    fs::create_directory(folder / "options.ini");
    EXPECT_EQ(Bag()->writeProperty(L"brenwick.warnings", L"Warning.OverwriteFile", L"1"), E_FAIL);
    // Still the one event of the first write, so the failed write announced nothing.
    EXPECT_EQ(listener_.events.size(), 1u);
}

TEST(PropertyBagWithoutSession, WritesTheFileAndFiresNothing) {
    // There is no ScopedTest base here, so the test makes its own scope for the options.ini it
    // writes.
    penvale::test::TempScope scope;
    auto* object = new CTarvoClientApp();
    // The object was made with new and not by CreateTarvoClientApp, so the test takes its own
    // reference and gives it back with release at the end.
    object->addRef();
    EXPECT_EQ(object->writeProperty(L"exe.options.general", L"locale", L"English"), S_OK);
    wxString value;
    ReadSetting("exe.options.general", "locale", value);
    EXPECT_EQ(value, "English");
    object->release();
}

TEST_F(PropertyBagTest, OptionsPagesLoadOnRegistrationAndSaveOnRemoval) {
    // The setting is stored before the page is registered, so "125%" can reach page.zoom only
    // through load.
    ASSERT_EQ(WriteSetting("fake.page", "zoom", "125%"), S_OK);
    FakeCreator page;
    ASSERT_EQ(object_->registerOptionsPane(L"View/Document", &page), S_OK);
    EXPECT_EQ(page.loads, 1);
    EXPECT_EQ(page.zoom, "125%");
    EXPECT_GE(page.refs, 1u);  // the registry holds it

    // Changes the value in memory only. "Fit Page" can get into the file only if removal calls
    // save.
    page.zoom = "Fit Page";
    EXPECT_EQ(object_->unregisterOptionsPane(L"View/Document"), S_OK);
    EXPECT_EQ(page.saves, 1);
    // Removal also gives back every reference taken during registration, those from queryInterface
    // included.
    EXPECT_EQ(page.refs, 0u);
    wxString stored;
    ReadSetting("fake.page", "zoom", stored);
    EXPECT_EQ(stored, "Fit Page");

    // A path that is not registered saves nothing and still answers S_OK.
    EXPECT_EQ(object_->unregisterOptionsPane(L"View/Document"), S_OK);
    EXPECT_EQ(page.saves, 1);
}

// Pins the second creator of a path that loaded settings it could never save, answered as success.
TEST_F(PropertyBagTest, ASecondCreatorForARegisteredPathIsRefusedBeforeItLoads) {
    FakeCreator first, second;
    ASSERT_EQ(object_->registerOptionsPane(L"View/Document", &first), S_OK);
    EXPECT_EQ(object_->registerOptionsPane(L"View/Document", &second), E_FAIL);
    // Neither a load nor a leftover reference: the refused creator is as it was before the call.
    EXPECT_EQ(second.loads, 0);
    EXPECT_EQ(second.refs, 0u);
    // The refusal must not disturb the first creator, which still saves when the path is removed.
    first.zoom = "75%";
    object_->unregisterOptionsPane(L"View/Document");
    EXPECT_EQ(first.saves, 1);
    EXPECT_EQ(second.saves, 0);
}

TEST_F(PropertyBagTest, OtherPageSetsLoadButNeverSave) {
    FakeCreator page;
    ASSERT_EQ(object_->registerPane(L"DocProps.Title", L"DocProps.General", &page), S_OK);
    EXPECT_EQ(page.loads, 1);
    EXPECT_EQ(object_->unregisterPane(L"DocProps.Title", L"DocProps.General"), S_OK);
    EXPECT_EQ(page.saves, 0);
    EXPECT_EQ(page.refs, 0u);
    // Unlike unregisterOptionsPane, which answers S_OK for an unknown path, this call fails when
    // there is nothing to remove.
    EXPECT_EQ(object_->unregisterPane(L"DocProps.Title", L"DocProps.General"), E_FAIL);
}

TEST_F(PropertyBagTest, ApplyAndCommitPassOnThePanesAnswer) {
    class Pane final : public ITarvoOptionsPane {
    public:
        HRESULT queryInterface(const char*, void**) override { return E_NOINTERFACE; }
        uint32_t addRef() override { return 1; }
        uint32_t release() override { return 1; }
        HRESULT focusConflict() override { return S_OK; }
        HRESULT getComplianceState(PaneComplianceState*) override { return S_OK; }
        wxWindow* getWindow() override { return nullptr; }
        HRESULT validate() override { return S_OK; }
        // Differs from what commit returns, so the test can tell that each call passes on the
        // answer of its own method and not a fixed result.
        HRESULT apply() override { return E_INVALIDARG; }
        HRESULT commit() override { return S_OK; }
        HRESULT resetDefaults() override { return S_OK; }
        HRESULT getTitle(wxString&) override { return S_OK; }
        HRESULT getDescription(wxString&) override { return S_OK; }
    } pane;
    CTarvoAppOptions* options = nullptr;
    ASSERT_EQ(client_->getAppOptions(&options), S_OK);
    EXPECT_EQ(options->applyPane(&pane), E_INVALIDARG);
    EXPECT_EQ(options->commitPane(&pane), S_OK);
    // S_FALSE is still a success code in COM, so a missing pane is not reported as an error.
    EXPECT_EQ(options->applyPane(nullptr), S_FALSE);
    EXPECT_EQ(options->commitPane(nullptr), S_FALSE);
}

TEST_F(PropertyBagTest, CommandChangingEventsRefreshTheCommandContainers) {
    struct Counter {
        void Count() { ++count; }
        int count = 0;
    } counter;
    // The delegate keeps the address of a counter on this test's stack, so the Remove at the end
    // has to run before the test returns.
    tarvo::ui::events::CommandExecutedDelegate.Add(
        new tarvo::ui::events::CMethodDelegate0<Counter>(&counter, &Counter::Count));
    // Each row pairs an event number with whether it must raise the delegate. Events that refresh
    // nothing are still answered with S_OK.
    const struct {
        uint32_t event;
        bool refreshes;
    } rows[] = {{242, true},    {243, true},    {3845, true},  {61441, true}, {61466, true},
                {61476, true},  {3858, false},  {3859, false}, {2, false},    {61457, false},
                {61477, false}, {61478, false}, {61469, false}};
    for (const auto& row : rows) {
        // Taken anew for each row, so a wrong row fails alone: 242 must add 1 and 3858 must add 0,
        // whatever the total is by then.
        const int before = counter.count;
        EXPECT_EQ(object_->onEvent(row.event, nullptr), S_OK);
        EXPECT_EQ(counter.count - before, row.refreshes ? 1 : 0) << row.event;
    }
    // Through the engine, as a subscriber.
    const int before = counter.count;
    // The rows above call onEvent directly. This one goes through the event manager, so it also
    // proves that the client application is subscribed.
    CSessionInfo::getEventManager()->fire(tarvo::engine::events::kSelectionChanged, nullptr);
    EXPECT_EQ(counter.count, before + 1);
    tarvo::ui::events::CommandExecutedDelegate.Remove(&counter);
}

}  // namespace
