// The client application object against the real engine library.
#include "app/settings/app_settings.h"
#include "app/client/client_app.h"
#include "app/locale/locale_manager.h"
#include "app/locale/mo_catalog.h"
#include "options/model/printer_environment.h"
#include "platform/registry/registry.h"
#include "platform/base/utf16.h"
#include "tests/app/window/client_app_fixture.h"

#include "brenwick/model.h"
#include "brenwick/session_info.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

using tarvo::objects::CTarvoClientApp;

namespace {

using penvale::test::ClientAppTest;

TEST_F(ClientAppTest, CreationLeavesReferencesForTheCallerTheSessionAndTheSubscription) {
    // Three references, of which only the caller's is given back by release. The other two are
    // held on the engine's side and go away with disconnectFromServer, so release alone would not
    // end the object.
    EXPECT_EQ(object_->Tests_RefCount(), 3u);
    EXPECT_TRUE(object_->Tests_IsLibraryLoaded());
    EXPECT_TRUE(CSessionInfo::getSession());
}

// The object has several interface bases, each at its own address within it. Each id must
// therefore yield the pointer of the right base, since the caller casts the untyped result
// straight back and no adjustment happens then.
TEST_F(ClientAppTest, AnswersEveryInterfaceOnOneCountIgnoringCase) {
    struct Row {
        const char* id;
        void* expected;
    };
    const Row rows[] = {
        {"Tarvo.ITarvoUnknown", static_cast<ITarvoClientApp*>(object_)},
        {"Tarvo.ITarvoClientApp", static_cast<ITarvoClientApp*>(object_)},
        {"TARVO.ITARVOVENDORINFO", static_cast<ITarvoClientApp*>(object_)},
        {"Tarvo.ITarvoAppCommandEmbedder", static_cast<ITarvoAppCommandEmbedder*>(object_)},
        {"Tarvo.ITarvoEventListener", static_cast<ITarvoEventListener*>(object_)},
        {"Tarvo.CTarvoClientApp", static_cast<ITarvoClientApp*>(object_)},
        {"Tarvo.ITarvoPaletteManager", static_cast<ITarvoPaletteManager*>(object_)},
        {"Tarvo.ITarvoDocumentPanesManager", static_cast<ITarvoDocumentPanesManager*>(object_)},
        {"Tarvo.ITarvoOptionsPanesManager", static_cast<ITarvoOptionsPanesManager*>(object_)},
        {"Tarvo.ITarvoDocOptionPanesManager", static_cast<ITarvoDocOptionPanesManager*>(object_)},
        {"tarvo.itarvopropertybag", static_cast<ITarvoPropertyBag*>(object_)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        uint32_t before = object_->Tests_RefCount();
        void* out = nullptr;
        ASSERT_EQ(client_->queryInterface(row.id, &out), S_OK);
        EXPECT_EQ(out, row.expected);
        EXPECT_EQ(object_->Tests_RefCount(), before + 1);
        // The reference was taken through the queried interface but is given back through the
        // object. That balances because all interfaces share one count.
        object_->release();
        EXPECT_EQ(object_->Tests_RefCount(), before);
    }
    // A non-null marker, so the null below proves that a refused query clears the out parameter.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(client_->queryInterface("Tarvo.ITarvoSomethingElse", &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(client_->queryInterface(nullptr, &out), E_NOINTERFACE);
}

TEST_F(ClientAppTest, OutParametersCarryOneReference) {
    ITarvoSessionExt* session = object_->getSessionExt();
    ASSERT_NE(session, nullptr);
    // addRef returns the new count, so subtracting one gives the count with the test's own
    // reference included. If two are held, addRef gives 3, held is 2, and the release after it
    // restores 2.
    uint32_t held = session->addRef() - 1;
    session->release();
    EXPECT_GE(held, 2u);  // the client's and ours
    // This gives back the reference that getSessionExt handed out, so the count falls below held
    // by one.
    EXPECT_EQ(session->release(), held - 1);

    ITarvoServerApp* server = nullptr;
    ASSERT_EQ(client_->connect(&server), S_OK);
    // If connect leaves the count at 2, addRef makes it 3; the first release undoes that and gives
    // 2, and the second returns connect's reference and gives 1.
    uint32_t count = server->addRef();
    EXPECT_EQ(server->release(), count - 1);
    EXPECT_EQ(server->release(), count - 2);  // ours goes back
}

TEST_F(ClientAppTest, ASecondConnectKeepsTheLibraryAndAnswersTheSameServer) {
    ITarvoComPtr<ITarvoServerApp> first, second;
    ASSERT_EQ(client_->connect(first.put()), S_OK);
    ASSERT_EQ(client_->connect(second.put()), S_OK);
    // A repeated connect succeeds rather than failing or making another server.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_TRUE(object_->Tests_IsLibraryLoaded());
}

TEST_F(ClientAppTest, DisconnectReleasesTheSessionClearsThePointerAndFreesTheLibrary) {
    ITarvoComPtr<ITarvoSessionExt> session;
    // Takes over the reference that getSessionExt already added instead of adding one more.
    session.attach(object_->getSessionExt());
    tarvo::objects::SetProcessSession(session.get());
    // The test's own reference has to go before the disconnect, because the session's code is in
    // the library that is about to be unloaded. The process-wide pointer stays set on purpose:
    // clearing it is the client's job.
    session = nullptr;

    ASSERT_EQ(client_->disconnectFromServer(), S_OK);
    EXPECT_EQ(object_->getSessionExt(), nullptr);
    EXPECT_EQ(tarvo::objects::GetProcessSession(), nullptr);
    EXPECT_FALSE(object_->Tests_IsLibraryLoaded());
    EXPECT_FALSE(CSessionInfo::getSession());
    // The engine gave back its reference: only the caller's is left, and it ends the object.
    EXPECT_EQ(object_->Tests_RefCount(), 1u);
    client_->release();
    // The last release ended the object, so the pointer is cleared and can't be used or released
    // again.
    client_ = nullptr;
    EXPECT_EQ(tarvo::objects::GetClientAppObject(), nullptr);
}

// Every question comes before any document closes: a Cancel keeps them all.
TEST_F(ClientAppTest, ClosingAllDocumentsAsksFirstAndACancelKeepsEveryDocument) {
    ITarvoComPtr<ITarvoModelInfo> plain, modified;
    ASSERT_EQ(Tests_BrenwickAddModel("/tmp/a.pdf", false, plain.put()), S_OK);
    ASSERT_EQ(Tests_BrenwickAddModel("/tmp/b.pdf", true, modified.put()), S_OK);
    // Two documents but one question: the unmodified one needs no answer, and the Cancel for the
    // modified one must keep both.
    int asked = 0;
    Tests_BrenwickSetUiHook([&](const char*, const wxString&, wxString&) {
        ++asked;
        return wxID_CANCEL;
    });
    EXPECT_FALSE(object_->closeAllDocuments());
    EXPECT_EQ(asked, 1);
    uint32_t count = 0;
    CSessionInfo::getSession()->getModelCount(&count);
    EXPECT_EQ(count, 2u);

    // With No, the changes are given up and both documents close, including the one that was asked
    // about.
    Tests_BrenwickSetUiHook([](const char*, const wxString&, wxString&) { return wxID_NO; });
    EXPECT_TRUE(object_->closeAllDocuments());
    CSessionInfo::getSession()->getModelCount(&count);
    EXPECT_EQ(count, 0u);
}

TEST(ClientAppMissingEngine, CreationFailsCleanlyAndLeavesTheEngineFree) {
    penvale::test::TempScope scope;
    // Points at a folder that does not exist within the scope, so the engine library can't be
    // loaded.
    CTarvoClientApp::Tests_SetEngineFolder((scope.Root() / "nowhere").string());
    ITarvoClientApp* client = reinterpret_cast<ITarvoClientApp*>(1);
    EXPECT_EQ(tarvo::objects::CreateTarvoClientApp(&client), E_FAIL);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(tarvo::objects::GetClientAppObject(), nullptr);
    // A failed creation must leave neither a registered client object nor a session behind,
    // besides clearing the out parameter.
    EXPECT_FALSE(CSessionInfo::getSession());
    CTarvoClientApp::Tests_SetEngineFolder("");
}

// Pins that the stored language becomes the current one under the program's own language
// numbers: "English" must not turn into whatever the toolkit's number of it means there.
TEST(ClientAppLanguage, TheStoredLanguageIsTheCurrentOneAfterCreation) {
    penvale::test::TempScope scope;
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    // Spanish is installed too: the toolkit's number of English is the program's Spanish.
    tarvo::locale::MoMessages header = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
    penvale::test::WriteFile(scope.Root() / "program" / "lang" / "es" / "es.mo",
                             tarvo::locale::EncodeMo(header));
    // The manager learns the stored language by calling ReadStoredLanguageName, so it sees what
    // each round writes to the settings.
    CPdfKestrelLocaleManager manager(scope.Root() / "program",
                                     {nullptr, nullptr, nullptr, ReadStoredLanguageName});
    // The locale manager is a process-wide pointer and this one is a local object, so the previous
    // one is kept and put back before the test ends.
    ILocaleManager* previous = GetLocaleManager();
    SetLocaleManager(&manager);
    CTarvoClientApp::Tests_SetEngineFolder(bin);
    const struct {
        const char* stored;
        int32_t language;
    } rows[] = {{"English", 56}, {"Russian", 156}, {"Spanish", 175}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        // Written before the client is created, because creation is when the language is read and
        // made current.
        ASSERT_EQ(WriteSetting("exe.options.general", "locale", row.stored), S_OK);
        ITarvoClientApp* client = nullptr;
        ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client), S_OK);
        int32_t language = 0;
        EXPECT_EQ(client->getLocale(&language), S_OK);
        EXPECT_EQ(language, row.language);
        // Disconnecting first makes the engine give up its references, so the release after it
        // ends the client. The next round then finds the engine free to take a new one.
        client->disconnectFromServer();
        client->release();
    }
    CTarvoClientApp::Tests_SetEngineFolder("");
    SetLocaleManager(previous);
}

// A step late in the creation fails: everything the earlier steps set up with the engine is
// taken down again, so the engine holds no session of a client that is gone.
TEST(ClientAppHalfCreated, AFailureAfterConnectingIsCleanedUp) {
    penvale::test::TempScope scope;
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    // Behaves like the real manager except that resolving a language throws, which happens after
    // the client has connected to the engine.
    struct FailingLocaleManager : CPdfKestrelLocaleManager {
        using CPdfKestrelLocaleManager::CPdfKestrelLocaleManager;
        int32_t resolveLanguage(int32_t) override { throw std::runtime_error("no language"); }
    } manager(scope.Root() / "program", {nullptr, nullptr, nullptr, ReadStoredLanguageName});
    ILocaleManager* previous = GetLocaleManager();
    SetLocaleManager(&manager);
    CTarvoClientApp::Tests_SetEngineFolder(bin);

    ITarvoClientApp* client = reinterpret_cast<ITarvoClientApp*>(1);
    // The exception must not leave the creating function: the caller sees only E_FAIL and a null
    // pointer.
    EXPECT_EQ(tarvo::objects::CreateTarvoClientApp(&client), E_FAIL);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(tarvo::objects::GetClientAppObject(), nullptr);
    EXPECT_FALSE(CSessionInfo::getSession());

    // The engine is free for the next client.
    SetLocaleManager(previous);
    // The same engine folder is still set and only the locale manager has changed. Success here
    // shows that the failed attempt left no client or session in the way.
    ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client), S_OK);
    EXPECT_TRUE(CSessionInfo::getSession());
    client->disconnectFromServer();
    client->release();
    CTarvoClientApp::Tests_SetEngineFolder("");
}

// Pins the write-back of the resolved language: options.ini then names a language that is
// installed, whatever it held before.
TEST(ClientAppLanguage, TheResolvedLanguageIsWrittenBackToOptionsIni) {
    penvale::test::TempScope scope;
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    CPdfKestrelLocaleManager manager(scope.Root() / "program",
                                     {nullptr, nullptr, nullptr, ReadStoredLanguageName});
    manager.Tests_SetSystemLanguage(87);  // German: not installed, so English it is
    ILocaleManager* previous = GetLocaleManager();
    SetLocaleManager(&manager);
    CTarvoClientApp::Tests_SetEngineFolder(bin);
    const struct {
        const char* stored;  // null: nothing stored
        const char* after;
    } rows[] = {{nullptr, "English"}, {"", "English"}, {"Klingon", "English"}, {"Russian", "Russian"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "(none)");
        // Each round starts without the file. Otherwise the language written back in the round
        // before would still be there, and the row with nothing stored would not test what it
        // says.
        std::filesystem::remove(AppSettings::instance().getOptionsFile().utf8_string());
        if (row.stored) {
            ASSERT_EQ(WriteSetting("exe.options.general", "locale", row.stored), S_OK);
        }
        ITarvoClientApp* client = nullptr;
        ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client), S_OK);
        wxString stored;
        EXPECT_EQ(ReadSetting("exe.options.general", "locale", stored), S_OK);
        // A stored name that can't be used, such as Klingon, is replaced by English, while an
        // installed one such as Russian stays as it was.
        EXPECT_EQ(stored, row.after);
        client->disconnectFromServer();
        client->release();
    }
    CTarvoClientApp::Tests_SetEngineFolder("");
    SetLocaleManager(previous);
}

TEST(ClientAppPdfOptions, AFreshUsersRegistryHoldsTheDefaultsOnceTheClientExists) {
    penvale::test::TempScope scope;
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string root = platform::Utf16ToUtf8(GetPrinterEnvironment()->GetRegistryKey());
    platform::RegKey key;
    // The key must be missing beforehand; only then does finding it after the creation show that
    // the creation wrote it.
    ASSERT_NE(platform::RegKey::Open(platform::RegHive::CurrentUser, root + "\\PDF", key), ERROR_SUCCESS);

    CTarvoClientApp::Tests_SetEngineFolder(bin);
    ITarvoClientApp* client = nullptr;
    ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client), S_OK);
    // Written at creation, before anything asked for the options.
    ASSERT_EQ(platform::RegKey::Open(platform::RegHive::CurrentUser, root + "\\PDF", key), ERROR_SUCCESS);
    // Starts with a text of its own, so the comparison below can't pass on a string that GetString
    // left alone.
    std::string title = "unset";
    EXPECT_EQ(key.GetString("Title", title), ERROR_SUCCESS);
    EXPECT_EQ(title, "");
    EXPECT_NE(tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions(), nullptr);
    client->disconnectFromServer();
    client->release();
    CTarvoClientApp::Tests_SetEngineFolder("");
}

TEST(ClientVendorInfo, AnswersItsTwoIdsAndRefusesOthersWithoutTouchingOut) {
    ITarvoComPtr<ITarvoVendorInfo> info;
    ASSERT_EQ(tarvo::objects::CreateClientVendorInfo(info.put()), S_OK);
    wxString text;
    info->getVendorText1(text);
    EXPECT_EQ(text, "Hestmark");
    // The marker must survive the refusal. This object answers an unknown id with E_FAIL and
    // leaves out untouched, while the client object answers E_NOINTERFACE and clears it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(info->queryInterface("Tarvo.ITarvoClientApp", &out), E_FAIL);
    EXPECT_EQ(out, reinterpret_cast<void*>(1));
    const void* data = nullptr;
    EXPECT_EQ(info->getVendorData(&data), S_OK);
    // Only the presence of the data is checked, not its content.
    EXPECT_NE(data, nullptr);
}

}  // namespace
