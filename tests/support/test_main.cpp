// Entry of the headless test programs.
#include "tests/support/temp_scope.h"
#include "tests/support/test_run.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A process-wide scope too, so a test that forgets its fixture still cannot touch real files.
    penvale::test::TempScope scope;
    return penvale::test::SkippedOr(RUN_ALL_TESTS());
}
