// The program itself: `quenby` without arguments opens its wizard, and a user who presses Escape
// and confirms the question, then closes the finish page, ends it as cancelled.
#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "platform/process.h"
#include "tests/installer/window/program_run.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using quenby::test::PointAt;
using quenby::test::Xdotool;

fs::path QuenbyProgram() {
    return quenby::test::BuildFolder() / "quenby";
}

class QuenbyProgramTest : public penvale::test::ScopedTest {};

TEST_F(QuenbyProgramTest, TheWizardOpensAndEscapeCancelsIt) {
    ASSERT_TRUE(fs::exists(QuenbyProgram()));
    platform::Process quenby;
    platform::Process::Options env;
    env.setEnv = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}};
    ASSERT_EQ(quenby.Start(QuenbyProgram().string(), {}, env), ERROR_SUCCESS);

    ASSERT_TRUE(PointAt("^Penvale - Product Installation$")) << "the wizard did not appear";
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    // The question "not yet complete: exit?" is a box captioned with the product name.
    ASSERT_TRUE(PointAt("^Penvale$")) << "the cancel question did not appear";
    ASSERT_TRUE(Xdotool({"key", "Return"}));  // Yes is the default answer
    // The finish page reports the incomplete installation; Enter presses its Close.
    ASSERT_TRUE(PointAt("^Penvale - Installation Is Not Complete$")) << "the finish page did not appear";
    ASSERT_TRUE(Xdotool({"key", "Return"}));

    ASSERT_EQ(quenby.Wait(20000), platform::WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(quenby.ExitCode(code));
    EXPECT_EQ(code, static_cast<DWORD>(quenby::kResultFailed)) << "a cancelled installation ends as failed";
}

}  // namespace
