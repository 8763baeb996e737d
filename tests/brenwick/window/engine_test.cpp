// The stand-in engine: records, server configuration, parameters and translation without a client.
#include "brenwick/parameters.h"
#include "brenwick/server.h"
#include "brenwick/commands.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "brenwick/view.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Pins down what callers of the engine rely on before any client is connected: byte layouts,
// reference counts, error codes and who owns a value. The server tests all reach the engine
// through CSessionInfo, and the server is one static object, so what one test stores there is
// still there for the next. The parameter tests build their own objects and mostly clone one,
// change the original and then read the copy, which shows up any state the two still share.
TEST(EngineRecords, SizesAndOffsetsMatchTheExchangedLayouts) {
    EXPECT_EQ(sizeof(TarvoServerConfigRecord), 1040u);
    // The second field starts exactly halfway, leaving 520 of the 1040 bytes to each half.
    EXPECT_EQ(offsetof(TarvoServerConfigRecord, creatorModulePath), 520u);
    EXPECT_EQ(sizeof(TarvoParameter), 64u);
    TarvoParameter p;
    EXPECT_EQ(reinterpret_cast<char*>(&p.marker) - reinterpret_cast<char*>(&p), 8);
    EXPECT_EQ(sizeof(TarvoPageRecord), 80u);
    EXPECT_EQ(sizeof(TarvoMouseRecord), 40u);
}

TEST(EngineServer, AnswersItsConfigurationInterfaceOnTheSameCount) {
    ITarvoComPtr<ITarvoServerApp> server = CSessionInfo::getServerApp();
    ASSERT_TRUE(server);
    ITarvoComPtr<ITarvoServerAppConfig> config = server.query<ITarvoServerAppConfig>();
    ASSERT_TRUE(config);
    // A static object: counts but never goes.
    uint32_t before = server->addRef();
    // Both calls return the count after their change: if addRef gives 3, the matching release must
    // give 2.
    EXPECT_EQ(server->release(), before - 1);
    // Starts non-null so that the check below proves a refused query clears the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(server->queryInterface("Tarvo.INothing", &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // Interface names match whatever their case.
    EXPECT_TRUE(SUCCEEDED(server->queryInterface("tarvo.itarvoserverappconfig", &out)));
    // A successful query hands out a counted reference; a raw pointer has to give it back by hand.
    static_cast<ITarvoServerAppConfig*>(out)->release();
}

TEST(EngineServer, KeepsTheFeaturesAndACopyOfTheRecord) {
    auto config = CSessionInfo::getServerApp().query<ITarvoServerAppConfig>();
    ASSERT_TRUE(config);
    // The feature that is off must come back as a false entry, not go missing.
    std::map<int, bool> features{{1, true}, {13, false}};
    ASSERT_EQ(config->setFeatures(features), S_OK);
    std::map<int, bool> back;
    config->getFeatures(back);
    EXPECT_EQ(back, features);

    TarvoServerConfigRecord record;
    std::memset(&record, 0xAB, sizeof record);  // no terminators: the copy must end them itself
    ASSERT_EQ(config->setConfigurationRecord(&record), S_OK);
    TarvoServerConfigRecord copy;
    config->getConfigurationRecord(&copy);
    EXPECT_EQ(copy.printerName[259], 0);
    EXPECT_EQ(copy.creatorModulePath[259], 0);
    EXPECT_EQ(config->setConfigurationRecord(nullptr), E_POINTER);
}

TEST(EngineServer, HasNoSessionBeforeAClientConnects) {
    EXPECT_FALSE(CSessionInfo::getSession());
    EXPECT_FALSE(CSessionInfo::findCommand(L"Exit.command"));
    EXPECT_EQ(CSessionInfo::getClientMainWnd(), nullptr);
    EXPECT_TRUE(CSessionInfo::getEventManager());
    ITarvoModelInfo* model = reinterpret_cast<ITarvoModelInfo*>(1);
    // With no session there is nothing to add the model to, and the caller's pointer must still be
    // cleared.
    EXPECT_EQ(Tests_BrenwickAddModel("x.pdf", false, &model), E_FAIL);
    EXPECT_EQ(model, nullptr);
}

TEST(EngineTranslation, AnswersTheKeyWithoutALocaleManager) {
    EXPECT_EQ(TarvoGetTranslation(L"Some.Key"), "Some.Key");
    EXPECT_EQ(TarvoGetTranslation(nullptr), "");
}

TEST(EngineParameters, ValidateMarkSetAndClone) {
    // Default 0, then the range 0 to 10: 11 is the first value refused, and a refusal must not
    // mark the parameter as set.
    CTarvoIntegerParameter topic("TopicId", 0, 0, 10);
    EXPECT_EQ(topic.marker, tarvo::engine::param::kEngineMarker);
    EXPECT_FALSE(topic.isSet());
    EXPECT_FALSE(topic.setValue(11));
    EXPECT_FALSE(topic.isSet());
    EXPECT_TRUE(topic.setValue(7));
    EXPECT_TRUE(topic.isSet());
    std::unique_ptr<CTarvoParameterBase> copy(topic.clone());
    EXPECT_EQ(static_cast<CTarvoIntegerParameter&>(*copy).getValue(), 7);
    topic.reset();
    EXPECT_EQ(topic.getValue(), 0);
    EXPECT_FALSE(topic.isSet());
}

TEST(EngineParameters, StringKeepsItsOwnUtf16Text) {
    CTarvoStringParameter name("FileName");
    name.setValue(wxString::FromUTF8("d\xc3\xa9j\xc3\xa0 \xf0\x9f\x93\x84.pdf"));
    std::unique_ptr<CTarvoParameterBase> copy(name.clone());
    // If the clone shared its buffer, the copy would now read "other".
    name.setValue("other");
    auto* text = static_cast<const char16_t*>(copy->value.p);
    EXPECT_EQ(text[1], u'\u00e9');
    // Units 0 to 4 are d, é, j, à and the space, so the surrogate pair fills 5 and 6.
    EXPECT_EQ(text[5], 0xD83D);  // a character outside the basic plane takes two units
    EXPECT_EQ(copy->type, tarvo::engine::param::kString);
    EXPECT_EQ(static_cast<CTarvoStringParameter&>(*copy).getValue(),
              wxString::FromUTF8("d\xc3\xa9j\xc3\xa0 \xf0\x9f\x93\x84.pdf"));
}

TEST(EngineParameters, EnumByNameIgnoresCaseAndArrayClonesDeep) {
    CTarvoEnumParameter mode("Mode", {{"Actual", 1}, {"Width", 2}}, 1, false);
    EXPECT_TRUE(mode.setValueByName("width"));
    EXPECT_EQ(mode.getValue(), 2);
    // With the last argument false, only listed values are taken, and 9 is not listed.
    EXPECT_FALSE(mode.setValue(9));
    EXPECT_FALSE(mode.setValueByName("Page"));

    CTarvoArrayParameter files("Files");
    // The array takes ownership of the element.
    files.append(new CTarvoStringParameter("FileName", "a.pdf"));
    std::unique_ptr<CTarvoParameterBase> copy(files.clone());
    // Emptying the original must leave the clone's element alive, so the clone needs an element of
    // its own.
    files.reset();
    ASSERT_EQ(static_cast<CTarvoArrayParameter&>(*copy).getElements().size(), 1u);
    EXPECT_EQ(static_cast<CTarvoStringParameter*>(static_cast<CTarvoArrayParameter&>(*copy).getElements()[0])
                  ->getValue(),
              "a.pdf");
    EXPECT_TRUE(files.getElements().empty());
}

}  // namespace
