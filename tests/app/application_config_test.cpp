// What start-up hands the engine's server application: the feature switches and the record.
#include "app/application.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerConfiguration, FeatureMapHasKeys1To18WithExactly13To17Off) {
    std::map<int, bool> features = BuildFeatureMap();
    ASSERT_EQ(features.size(), 18u);
    EXPECT_EQ(features.begin()->first, 1);
    EXPECT_EQ(features.rbegin()->first, 18);
    for (const auto& [key, on] : features)
        EXPECT_EQ(on, key < 13 || key > 17) << key;
}

TEST(ServerConfiguration, RecordHoldsBothTextsNulTerminatedAndZeroElsewhere) {
    TarvoServerConfigRecord record = BuildServerConfigRecord("Penvale", "/opt/penvale/PVPDFCreatorV4.dll");
    EXPECT_EQ(std::u16string(record.printerName), u"Penvale");
    EXPECT_EQ(std::u16string(record.creatorModulePath), u"/opt/penvale/PVPDFCreatorV4.dll");
    for (size_t i = 8; i < 260; ++i)
        ASSERT_EQ(record.printerName[i], 0) << i;
}

TEST(ServerConfiguration, LongTextsAreCutAt259WithoutSplittingACharacter) {
    // A program folder deeper than the field: cut, never written past its end.
    wxString longPath(wxUniChar('a'), 258);
    longPath += wxString::FromUTF8("\xf0\x9f\x93\x84");  // two UTF-16 units that no longer fit
    TarvoServerConfigRecord record = BuildServerConfigRecord(wxString(wxUniChar('p'), 400), longPath);
    EXPECT_EQ(std::u16string(record.printerName).size(), 259u);
    EXPECT_EQ(record.printerName[259], 0);
    EXPECT_EQ(std::u16string(record.creatorModulePath).size(), 258u);
}

}  // namespace
