// Services of the client application: document windows and closing, folders, units.
#include "app/settings/app_settings.h"
#include "app/startup/application.h"
#include "platform/desktop/message_box.h"
#include "tests/app/window/client_app_fixture.h"

#include "brenwick/model.h"
#include "brenwick/view.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using penvale::test::ClientAppTest;
using penvale::test::ReadFile;
using penvale::test::WriteFile;
using tarvo::objects::CTarvoClientApp;

namespace {

// A document window that closes as the program's windows do: 3858, then 3859.
class FakeWindow final : public ITarvoClientWindow {
public:
    // The raw pointer goes into an ITarvoComPtr member, so the window keeps a counted reference to
    // its document for as long as the fake exists, closed or not.
    explicit FakeWindow(ITarvoModelInfo* model) : model_(model) {}
    HRESULT getViewports(std::vector<ITarvoComPtr<ITarvoViewport>>& viewports) override {
        viewports.clear();
        return S_OK;
    }
    HRESULT getModel(ITarvoComPtr<ITarvoModelInfo>& model) override {
        model = model_;
        return model_ ? S_OK : E_FAIL;
    }
    // The window neither leaves the client's set nor deletes itself here. It only announces its
    // closing through the session's event manager; the client drops it from the set on the closed
    // event, and the fixture still owns the object. The order of the two events matters, because
    // the closed event is the one that ends membership.
    HRESULT close() override {
        ++closed;
        auto events = CSessionInfo::getEventManager();
        // The sender travels as an untyped pointer, so it is cast to the interface first. A
        // listener that casts it back to ITarvoClientWindow needs exactly that address.
        events->fire(tarvo::engine::events::kClientWindowClosing, static_cast<ITarvoClientWindow*>(this));
        events->fire(tarvo::engine::events::kClientWindowClosed, static_cast<ITarvoClientWindow*>(this));
        return S_OK;
    }
    HRESULT applyPanesState(ITarvoPanesState*) override { return S_OK; }
    HRESULT activate() override { return S_OK; }
    // Without a native window there is nothing to bring to the front, which is what makes
    // activateClientWindow answer E_FAIL for a fake.
    wxWindow* getWindow() override { return nullptr; }

    // A count rather than a flag, so that a test can tell one close from a window closed twice.
    int closed = 0;

private:
    ITarvoComPtr<ITarvoModelInfo> model_;
};

// Replaces the opener of document windows with one that makes FakeWindow objects, so
// createDocumentWindow and the closing methods run without real frames. The client gets raw
// pointers to the fakes and the fixture owns them.
class ClientServicesTest : public ClientAppTest {
protected:
    void SetUp() override {
        ClientAppTest::SetUp();
        CTarvoClientApp::SetDocumentWindowOpener([this](ITarvoModelInfo* model) {
            windows_.push_back(std::make_unique<FakeWindow>(model));
            // The vector holds pointers, not windows: when it grows, the windows stay where they
            // are and the raw pointers handed out earlier remain valid.
            return windows_.back().get();
        });
    }
    void TearDown() override {
        // The opener is static state and its lambda has captured this fixture. It has to go before
        // the fixture does, or a later createDocumentWindow would push into a destroyed vector.
        CTarvoClientApp::SetDocumentWindowOpener(nullptr);
        ClientAppTest::TearDown();
    }

    // Adds an unmodified document to the engine directly, with no file read here. The kind is 0
    // for an opened document, 1 for a created one and -1 for one without a kind. The check is an
    // EXPECT because a GoogleTest ASSERT can't be used in a function that returns a value.
    ITarvoComPtr<ITarvoModelInfo> Open(const char* path, int32_t kind = 0) {
        ITarvoComPtr<ITarvoModelInfo> model;
        EXPECT_EQ(Tests_BrenwickAddModelOfKind(path, false, kind, model.put()), S_OK);
        return model;
    }
    // Asks the client for another window on each call, even for a document that has one already.
    // The downcast holds only while the fixture's opener is installed, since that is what
    // guarantees the window is a FakeWindow.
    FakeWindow* WindowOf(ITarvoModelInfo* model) {
        ITarvoClientWindow* window = nullptr;
        EXPECT_EQ(client_->createDocumentWindow(model, &window), S_OK);
        return static_cast<FakeWindow*>(window);
    }
    uint32_t ModelCount() {
        uint32_t count = 0;
        CSessionInfo::getSession()->getModelCount(&count);
        return count;
    }

    // Closed windows stay in here until the fixture ends, so their close counts can still be read
    // after the client has forgotten them.
    std::vector<std::unique_ptr<FakeWindow>> windows_;
};

// Two windows show document a and one shows b. Closing by the id of a must reach both of its
// windows, once each, and leave the window of b alone.
TEST_F(ClientServicesTest, DocumentWindowsJoinTheSetAndLeaveItWhenClosed) {
    auto a = Open("/docs/a.pdf"), b = Open("/docs/b.pdf");
    FakeWindow* a1 = WindowOf(a.get());
    FakeWindow* a2 = WindowOf(a.get());
    FakeWindow* b1 = WindowOf(b.get());
    EXPECT_TRUE(object_->Tests_HasWindow(a1));

    int32_t id = 0;
    a->getId(&id);
    EXPECT_EQ(client_->closeWindowsOfModel(id), S_OK);
    EXPECT_EQ(a1->closed, 1);
    EXPECT_EQ(a2->closed, 1);
    EXPECT_EQ(b1->closed, 0);
    EXPECT_FALSE(object_->Tests_HasWindow(a1));
    EXPECT_FALSE(object_->Tests_HasWindow(a2));
    EXPECT_TRUE(object_->Tests_HasWindow(b1));

    // 3859 of a window that is not in the set, and 3858, change nothing.
    FakeWindow stranger(b.get());
    // The events go straight to onEvent instead of through the event manager, so that the returned
    // code can be checked as well. The stranger was built on the stack and never passed through
    // the opener, so the client does not know it.
    EXPECT_EQ(object_->onEvent(tarvo::engine::events::kClientWindowClosed,
                               static_cast<ITarvoClientWindow*>(&stranger)),
              S_OK);
    EXPECT_EQ(
        object_->onEvent(tarvo::engine::events::kClientWindowClosing, static_cast<ITarvoClientWindow*>(b1)),
        S_OK);
    EXPECT_TRUE(object_->Tests_HasWindow(b1));

    CTarvoClientApp::SetDocumentWindowOpener(nullptr);
    // Starts as a non-null marker: the null found afterwards shows that the failing call cleared
    // the out parameter itself.
    ITarvoClientWindow* none = reinterpret_cast<ITarvoClientWindow*>(1);
    EXPECT_EQ(client_->createDocumentWindow(b.get(), &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ClientServicesTest, ClosingOneOfTwoWindowsOfADocumentKeepsTheDocument) {
    auto a = Open("/docs/a.pdf");
    FakeWindow* first = WindowOf(a.get());
    FakeWindow* second = WindowOf(a.get());
    // While another window still shows the document, only the given window is closed and the model
    // stays in the session.
    EXPECT_TRUE(object_->closeDocumentWindow(first));
    EXPECT_EQ(first->closed, 1);
    EXPECT_EQ(second->closed, 0);
    EXPECT_EQ(ModelCount(), 1u);

    // The last window closes the document, which closes its window.
    EXPECT_TRUE(object_->closeDocumentWindow(second));
    // Still 1: closing the window and closing its document lead to the same window, which must not
    // be closed a second time on the way.
    EXPECT_EQ(second->closed, 1);
    EXPECT_EQ(ModelCount(), 0u);
}

// Pins the model without the extended interface that could never be closed, so the program
// could not end.
TEST_F(ClientServicesTest, ClosingAllDocumentsClosesOpenedOnesBeforeCreatedOnesAndThoseWithoutAKind) {
    // Records the names of the documents in the order in which the session reports them gone. It
    // lives on the stack, so addRef and release return a constant and own nothing; it must be
    // unsubscribed before the test returns.
    class Order final : public ITarvoEventListener {
    public:
        HRESULT queryInterface(const char*, void** out) override {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        uint32_t addRef() override { return 1; }
        uint32_t release() override { return 1; }
        // The event number is ignored because the listener is subscribed to one event only. For
        // that event the sender is the document, whose name is still readable at this point.
        HRESULT onEvent(uint32_t, void* sender) override {
            wxString name;
            static_cast<ITarvoModelInfo*>(sender)->getName(name);
            names.push_back(name);
            return S_OK;
        }
        std::vector<wxString> names;
    } order;
    // The order of adding differs from the expected order of closing, so the result can't come
    // from walking the list. Sorting by the kind's number would not give it either: that would put
    // -1 first, while the opened document with kind 0 is expected first.
    Open("/docs/created.pdf", 1);
    Open("/docs/opened.pdf", 0);
    Open("/docs/plain.pdf", -1);
    // The created document was never saved, so closing asks about it: it is not kept.
    Tests_BrenwickSetUiHook([](const char* kind, const wxString&, wxString&) {
        // A prompt of another kind gets Cancel, so only the plain question is answered in a way
        // that lets the closing go on.
        return std::string(kind) == "question" ? wxID_NO : wxID_CANCEL;
    });
    // Subscribed after the three documents were added, so that changes of the list caused by
    // adding them do not get into the names.
    CSessionInfo::getSession()->subscribe(tarvo::engine::events::kDocumentListChanged, &order);
    EXPECT_TRUE(object_->closeAllDocuments());
    CSessionInfo::getSession()->unsubscribe(&order);
    Tests_BrenwickSetUiHook(nullptr);
    EXPECT_EQ(order.names,
              (std::vector<wxString>{"/docs/opened.pdf", "/docs/plain.pdf", "/docs/created.pdf"}));
    EXPECT_EQ(ModelCount(), 0u);
}

TEST_F(ClientServicesTest, TheActiveDocumentFollowsTheSession) {
    auto session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoModelInfo> active;
    // S_FALSE means that there is no active document. It is a success code, so a caller that only
    // tests for failure would go on with an empty pointer.
    EXPECT_EQ(session->getActiveModel(active.put()), S_FALSE);
    EXPECT_FALSE(active);
    auto a = Open("/docs/a.pdf");
    ASSERT_EQ(session->setActiveModel(a.get()), S_OK);
    ASSERT_EQ(session->getActiveModel(active.put()), S_OK);
    EXPECT_EQ(active.get(), a.get());
    // Emptied so that the last query starts from a pointer holding nothing.
    active = nullptr;
    // The variable a still holds the document here, so the session must forget its active document
    // because it was closed, not because the object went away.
    EXPECT_TRUE(object_->closeDocument(a.get()));
    EXPECT_EQ(session->getActiveModel(active.put()), S_FALSE);
}

TEST_F(ClientServicesTest, WindowLookupsRefuseWhatTheyCannotAnswer) {
    auto a = Open("/docs/a.pdf");
    ITarvoClientWindow* found = nullptr;
    EXPECT_EQ(client_->findClientWindow(nullptr, &found), E_POINTER);
    EXPECT_EQ(client_->findClientWindow(a.get(), nullptr), E_POINTER);
    // The document has no view yet, so it has no active viewport to look for.
    WindowOf(a.get());
    // A window for the document does exist, but the search goes by the active viewport and stops
    // before it looks at windows.
    EXPECT_EQ(client_->findClientWindow(a.get(), &found), E_FAIL);
    EXPECT_EQ(found, nullptr);
    // Null is answered differently by the two methods: activating gives E_FAIL, closing gives
    // E_POINTER.
    EXPECT_EQ(client_->activateClientWindow(nullptr), E_FAIL);
    EXPECT_EQ(client_->activateClientWindow(WindowOf(a.get())), E_FAIL);  // no native window
    EXPECT_EQ(client_->closeClientWindow(nullptr), E_POINTER);
}

TEST_F(ClientServicesTest, FoldersEndInASeparatorAndStayTheSameForTheRun) {
    const wxString settings = client_->getSettingsFolder();
    // The expected paths are built from the folders of the test's scope, and the slash is added by
    // hand. Callers append file names directly, so the separator is part of the answer.
    EXPECT_EQ(settings.utf8_string(), (scope_.Config() / "Velbrook" / "Penvale").string() + "/");
    const wxString documents = client_->getDocumentsFolderA();
    EXPECT_EQ(documents.utf8_string(), (scope_.Home() / "Documents").string() + "/");
    EXPECT_TRUE(fs::is_directory(scope_.Home() / "Documents"));
    // Both document folder methods must name the same folder.
    EXPECT_EQ(client_->getDocumentsFolderB(), documents);

    const wxString temp = client_->getTempFolder();
    EXPECT_EQ(temp.utf8_string(), (scope_.Temp() / "Velbrook" / "Penvale").string() + "/");
    // Written after the first call: if the second call emptied the folder again, this file would
    // be gone.
    WriteFile(scope_.Temp() / "Velbrook" / "Penvale" / "made.pdf", "%PDF-");
    // Emptied on the first use of the run only.
    EXPECT_EQ(client_->getTempFolder(), temp);
    EXPECT_TRUE(fs::exists(scope_.Temp() / "Velbrook" / "Penvale" / "made.pdf"));
}

// The folder is filled with a plain file, nested folders, a link to a folder and a link to a file.
// All of them must go, while what the links point to stays: the links are removed as entries and
// not entered.
TEST(TempFolder, IsEmptiedWithoutFollowingLinksAndMadePrivate) {
    penvale::test::TempScope scope;
    const fs::path base = scope.Temp();
    const fs::path folder = base / "Velbrook" / "Penvale";
    const fs::path outside = scope.Root() / "outside";
    WriteFile(outside / "keep.txt", "precious");
    WriteFile(folder / "old.pdf", "x");
    WriteFile(folder / "deep" / "er" / "file.txt", "x");
    fs::create_directory_symlink(outside, folder / "link-to-outside");
    fs::create_symlink(outside / "keep.txt", folder / "file-link");
    // Opened to everyone beforehand, so that 0700 at the end shows the rights of an existing
    // folder being tightened, not merely a new folder being made with the right ones.
    fs::permissions(folder, fs::perms::all);

    const wxString path = CTarvoClientApp::PrepareTempFolder(wxString::FromUTF8(base.string()));
    EXPECT_EQ(path.utf8_string(), folder.string() + "/");
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "precious");
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask 07777 also keeps the set-id and sticky bits, so equality with 0700 means access for
    // the owner and no other bit set.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // The parent gets the same rights as the folder itself.
    ASSERT_EQ(stat((base / "Velbrook").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// Pins the emptying of whatever a planted link pointed the fixed folder at.
TEST(TempFolder, RefusesAFolderThatIsALink) {
    penvale::test::TempScope scope;
    const fs::path outside = scope.Root() / "victim";
    WriteFile(outside / "Penvale" / "keep.txt", "precious");
    // The link is the parent, not the last part of the path. Through it, Velbrook/Penvale resolves
    // to an ordinary folder, so a check of the last part alone would find nothing unusual and
    // empty it.
    fs::create_directory_symlink(outside, scope.Temp() / "Velbrook");
    EXPECT_TRUE(CTarvoClientApp::PrepareTempFolder(wxString::FromUTF8(scope.Temp().string())).empty());
    EXPECT_EQ(ReadFile(outside / "Penvale" / "keep.txt"), "precious");
    EXPECT_TRUE(CTarvoClientApp::PrepareTempFolder("").empty());
    EXPECT_TRUE(CTarvoClientApp::PrepareTempFolder("relative/tmp").empty());
}

TEST(MeasurementSystem, TheStoredValueWinsAndTheLocaleServesWithoutIt) {
    penvale::test::TempScope scope;
    // Read before the value is written, which makes it the locale's answer and the reference for
    // the fallback later on.
    const int fromLocale = CTarvoClientApp::ReadMeasurementSystem();
    EXPECT_TRUE(fromLocale == 0 || fromLocale == 1);
    const struct {
        const char* value;
        int metric;
    } rows[] = {{"0", 1}, {"1", 0}, {"00", 0}, {"", 0}};
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, "Control Panel\\International", key),
              ERROR_SUCCESS);
    // The stored text is compared as text and not as a number: "0" gives metric, while "00", also
    // zero as a number, does not.
    for (const auto& row : rows) {
        ASSERT_EQ(key.SetString("iMeasure", row.value), ERROR_SUCCESS);
        EXPECT_EQ(CTarvoClientApp::ReadMeasurementSystem(), row.metric) << '"' << row.value << '"';
    }
    // With the value gone the locale decides again, so ReadMeasurementSystem itself remembers
    // nothing between calls.
    key.DeleteValue("iMeasure");
    EXPECT_EQ(CTarvoClientApp::ReadMeasurementSystem(), fromLocale);

    // The client's answer is taken once per run: a later change of the value changes nothing.
    auto* object = new CTarvoClientApp();
    // Made with new rather than by the creating function, so the test takes the first reference
    // itself and gives it back at the end.
    object->addRef();
    const int first = object->isMetricSystem();
    // Stores the opposite of the first answer. If that was 1, "1" is written and a fresh read
    // gives 0, yet the object must still say 1.
    ASSERT_EQ(key.SetString("iMeasure", first ? "1" : "0"), ERROR_SUCCESS);
    EXPECT_EQ(CTarvoClientApp::ReadMeasurementSystem(), first ? 0 : 1);
    EXPECT_EQ(object->isMetricSystem(), first);
    object->release();
}

TEST(FileNamePart, TakesWhatFollowsTheLastSlashElseTheLastBackslash) {
    const struct {
        const char* path;
        const char* name;
    } rows[] = {{"a/b\\c", "b\\c"}, {"a\\b", "b"}, {"x", "x"}, {"/docs/", ""}, {"", ""}};
    // A slash anywhere decides: in a/b\c the name is b\c, and the backslash is left in it. Only a
    // path without a slash is cut at a backslash, and a path that ends in a slash has an empty
    // name.
    for (const auto& row : rows)
        EXPECT_EQ(tarvo::objects::GetFileNamePart(row.path), row.name) << row.path;
}

TEST_F(ClientServicesTest, PdfOptionsLoadAndSaveThroughTheRegistry) {
    // Loading comes first, because saving and the pointer checked next both work on the loaded
    // options.
    EXPECT_EQ(client_->loadPdfOptions(), S_OK);
    ASSERT_NE(object_->GetPdfCreatorOptions(), nullptr);
    EXPECT_EQ(client_->savePdfOptions(), S_OK);
    platform::RegKey key;
    EXPECT_EQ(platform::RegKey::Open(platform::RegHive::CurrentUser, "SOFTWARE\\Velbrook\\Penvale", key),
              ERROR_SUCCESS);
}

// A full disk or a broken registry file: the save fails, and the user is told once, with the
// registry's file and the reason.
TEST_F(ClientServicesTest, AnOptionsSaveTheRegistryDoesNotTakeIsReported) {
    ASSERT_EQ(client_->loadPdfOptions(), S_OK);
    // One good save first: it shows that saving works here and that the registry's file exists, so
    // the later failures come from what is put in its place.
    ASSERT_EQ(client_->savePdfOptions(), S_OK);
    const fs::path file = platform::RegistryFile(platform::RegHive::CurrentUser);
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    std::vector<wxString> messages;
    // The hook writes to a local vector by reference, so it has to be removed before the test
    // returns.
    platform::Tests_SetMessageBoxHook([&](const wxString& text, const wxString&, long) {
        messages.push_back(text);
        return wxOK;
    });
    InstallSaveFailureReport();
    // What stands in the file's way here stands for a disk that takes nothing more.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(file.string() + suffix);
    // A directory under the file's own name can't be opened as a database. The SQLite side files
    // went with the main file, so nothing of the old database is left beside it.
    fs::create_directories(file);
    EXPECT_EQ(client_->savePdfOptions(), E_FAIL);
    // The second save still returns the failure to its caller; only the message is held back,
    // which is why one message is expected for two failed saves.
    EXPECT_EQ(client_->savePdfOptions(), E_FAIL);
    SetSaveFailureSink(nullptr);
    platform::Tests_SetMessageBoxHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find(wxString::FromUTF8(file.string())), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find("registry database"), wxNOT_FOUND) << messages[0];
    // Takes the directory away, so the registry's path is free again before the fixture is torn
    // down.
    fs::remove_all(file);
}

}  // namespace
