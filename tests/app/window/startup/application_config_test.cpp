// What start-up hands the engine's server application: the feature switches and the record.
#include "app/startup/application.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerConfiguration, FeatureMapHasKeys1To18WithExactly13To17Off) {
    const std::map<int, bool> expected = {
        {1, true},   {2, true},   {3, true},   {4, true},   {5, true},   {6, true},
        {7, true},   {8, true},   {9, true},   {10, true},  {11, true},  {12, true},
        {13, false}, {14, false}, {15, false}, {16, false}, {17, false}, {18, true},
    };
    EXPECT_EQ(BuildFeatureMap(), expected);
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
