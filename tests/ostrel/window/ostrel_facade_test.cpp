// The stand-in facade's flags, texts and splash set-up without a display.
#include "libs/ostrel/ostrel_facade.h"

#include "platform/registry/registry.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class OstrelFacadeTest : public penvale::test::ScopedTest {};

TEST_F(OstrelFacadeTest, TheFirstRunIsReportedOnceAndRemembered) {
    {
        OstrelFacade facade;
        ASSERT_NE(facade.CustomInitApp(), 0);
        EXPECT_EQ(facade.get_FirstRun(), 1);
        facade.CustomReleaseApp();
    }
    OstrelFacade again;
    ASSERT_NE(again.CustomInitApp(), 0);
    EXPECT_EQ(again.get_FirstRun(), 0);
    platform::RegKey key;
    ASSERT_EQ(
        platform::RegKey::Open(platform::RegHive::CurrentUser, "Software\\Velbrook\\Penvale\\Ostrel", key),
        ERROR_SUCCESS);
}

TEST_F(OstrelFacadeTest, TheRestartFlagLivesInTheRegistry) {
    OstrelFacade facade;
    EXPECT_FALSE(facade.GetRestartFlag());
    facade.SetRestartFlag(true);
    EXPECT_TRUE(OstrelFacade().GetRestartFlag());
    facade.SetRestartFlag(false);
    EXPECT_FALSE(OstrelFacade().GetRestartFlag());
}

TEST_F(OstrelFacadeTest, NameVersionAndProductLink) {
    OstrelFacade facade;
    EXPECT_EQ(facade.GetApplicationName(false, false), "Penvale");
    // The version -Info shows: the build's, as the set-up wizard and the package show it.
    EXPECT_EQ(facade.osGetVersion(), "4.0.0");
    EXPECT_TRUE(facade.GetApplicationName(true, false).EndsWith(facade.osGetVersion()));
    // An anchor with the address in single quotes, as the locale manager reads it.
    EXPECT_TRUE(facade.osGetProductURL().StartsWith("<a href='https://"));
    EXPECT_EQ(facade.GetNewsCount(), 0);
}

TEST_F(OstrelFacadeTest, ASplashAfterReleaseReturnsAtOnce) {
    OstrelFacade facade;
    facade.CustomInitApp();
    facade.CustomReleaseApp();
    EXPECT_EQ(facade.ShowSplashScreen(), 0);
}

TEST_F(OstrelFacadeTest, SplashDurationTakesOnlySensibleOverrides) {
    struct Row {
        const char* value;
        int expected;
    };
    const int standard = [] {
        unsetenv("OSTREL_SPLASH_MS");
        return OstrelFacade::SplashDuration();
    }();
    for (const Row& row :
         {Row{"0", 0}, Row{"250", 250}, Row{"-5", standard}, Row{"x", standard}, Row{"999999", standard}}) {
        setenv("OSTREL_SPLASH_MS", row.value, 1);
        EXPECT_EQ(OstrelFacade::SplashDuration(), row.expected) << row.value;
    }
    unsetenv("OSTREL_SPLASH_MS");
}

}  // namespace

namespace {

// The copyright sign must survive whatever the C locale is (a narrow literal came out empty).
TEST_F(OstrelFacadeTest, TheAboutTextKeepsItsCopyrightSignWithoutCatalogs) {
    wxString shown;
    OstrelFacade::Tests_SetScreenHook([&](const char*, const wxString& text) { shown = text; });
    OstrelFacade facade;
    facade.ShowAboutScreen();
    OstrelFacade::Tests_SetScreenHook(nullptr);
    EXPECT_TRUE(shown.Contains(wxString::FromUTF8("\xC2\xA9 Velbrook"))) << shown.utf8_string();
}

}  // namespace
