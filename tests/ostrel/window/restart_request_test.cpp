// The restart request that the program's process entry takes after the program has ended.
#include "libs/ostrel/ostrel_facade.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

namespace {

class RestartRequestTest : public penvale::test::ScopedTest {};

TEST_F(RestartRequestTest, IsTakenOnce) {
    EXPECT_FALSE(OstrelFacade::TakeRestartRequest());
    OstrelFacade facade;
    facade.SetRestartFlag(true);
    EXPECT_TRUE(OstrelFacade::TakeRestartRequest());
    EXPECT_FALSE(facade.GetRestartFlag());
    EXPECT_FALSE(OstrelFacade::TakeRestartRequest());
}

}  // namespace
