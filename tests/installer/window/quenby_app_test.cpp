/*
 * Drives the application object and the built program as a user's start would. Several tests put a
 * callback in runWizard, call InitInstance with an argument list and then check the options, the
 * recorded boxes and ExitCode, so no window is shown. Others start the real program as a child
 * process without a display and read its exit code, standard error and log. The clean-up tests
 * skip InitInstance: they fill the options in an inner block and look at the disk once the
 * application object has been destroyed. The last tests call the elevation command and the
 * argument splitter directly.
 */
#include "installer/quenby_app.h"

#include "installer/core/continuation.h"
#include "installer/core/ini_stream.h"
#include "resources/installer/installer_resources.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <thread>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

// The link leads to the running test binary, so the program is looked for beside it, whatever the
// current folder is.
fs::path QuenbyProgram() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "quenby";
}

// Runs the program without a display (its boxes go to standard error) and returns its exit code.
int RunQuenby(const std::vector<std::string>& arguments, const fs::path& errors) {
    // Single quotes keep a path with blanks, such as "continue here", one argument for the shell.
    // An argument must therefore hold no single quote itself.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + QuenbyProgram().string() + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>'" + errors.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. -1, which no exit code can be, stands
    // for a command that did not end normally or could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using penvale::test::WaitUntil;

class QuenbyAppTest : public test::InstallerTest {
protected:
    // The blank in the name makes each test that uses the folder also check that such a path
    // survives. The folder is not created here.
    fs::path Folder() const { return scope_.Root() / "continue here"; }
};

TEST_F(QuenbyAppTest, ASecondStartEndsAndTellsTheFirst) {
    ASSERT_TRUE(fs::exists(QuenbyProgram()));
    CQuenbyApp app;
    int secondExit = -1;
    std::string secondErrors;
    bool told = false;
    // The second program is started from inside the first one's wizard, so the first is certain to
    // be still running. RunQuenby returns only when the second has ended.
    app.runWizard = [&](CQuenbyApp& running) {
        secondExit = RunQuenby({}, scope_.Root() / "second.err");
        secondErrors = ReadFile(scope_.Root() / "second.err");
        // The request may reach the first program later than the second one's exit is seen, so it
        // is polled for rather than checked once.
        told = WaitUntil([&] { return running.ComeForwardRequests() > 0; });
        return true;
    };
    app.InitInstance({});
    EXPECT_EQ(secondExit, 2);
    EXPECT_NE(secondErrors.find("The application is running."), std::string::npos) << secondErrors;
    EXPECT_TRUE(told);
    EXPECT_EQ(app.ExitCode(), 0);
}

TEST_F(QuenbyAppTest, TheProgramRunsWithoutADisplayAndLeavesALog) {
    fs::create_directories(Folder());
    Options state;
    state.productName = "Penvale";
    state.installType = kCustomInstall;
    state.installPath = "/opt/Penvale";
    // The state has to be on disk before the program starts, since the folder is all that is
    // passed to it.
    ASSERT_TRUE(WriteContinuationFile(state, Folder().string() + "/"));
    // The wizard cannot be shown: the run ends as failed, and says why.
    EXPECT_EQ(RunQuenby({Folder().string()}, scope_.Root() / "run.err"), kResultFailed)
        << ReadFile(scope_.Root() / "run.err");
    EXPECT_NE(ReadFile(scope_.Root() / "run.err").find("needs a display"), std::string::npos);
    // The run uses up the continuation file even though it ends as failed. That is why the second
    // run below finds no state in the same folder.
    EXPECT_FALSE(fs::exists(Folder() / "Penvaletemp.args"));
    const std::string log = ReadFile(Folder() / "Penvale_Log.txt");
    EXPECT_TRUE(log.starts_with("Start Application\n")) << log;
    EXPECT_NE(log.find("The wizard needs a display, and none can be reached.\n"), std::string::npos) << log;

    // The same folder again: no continuation file, so the run starts with the defaults.
    EXPECT_EQ(RunQuenby({Folder().string()}, scope_.Root() / "run.err"), kResultFailed);
    EXPECT_NE(ReadFile(Folder() / "Penvale_Log.txt").find("application start with default option settings"),
              std::string::npos);
}

// Sends a state through the continuation file and checks what the wizard would be given.
TEST_F(QuenbyAppTest, TakesTheRunsStateFromTheContinuationFolder) {
    fs::create_directories(Folder());
    Options state;
    state.productName = "Penvale";
    state.installType = kCustomInstall;
    state.featureScreen = 1;
    state.features[3].selected = false;
    state.allUsers.selected = false;
    state.installPath = "/opt/Penvale";
    state.afterReboot = true;
    const std::string work = Folder().string() + "/";
    ASSERT_TRUE(WriteContinuationFile(state, work));

    CQuenbyApp app;
    Options seen;
    // The options are copied while the wizard would be running, so the checks see what it sees and
    // not what the end of the run leaves.
    app.runWizard = [&](CQuenbyApp& running) {
        seen = running.GetOptions();
        return true;
    };
    app.InitInstance({Folder().string()});
    EXPECT_TRUE(seen.continuedFromFolder);
    // The folder is passed without a slash at its end, and the working folder comes out with one.
    EXPECT_EQ(seen.workingFolder, work);
    EXPECT_EQ(seen.installType, kCustomInstall);
    EXPECT_EQ(seen.installPath, "/opt/Penvale");
    EXPECT_FALSE(seen.features[3].selected);
    EXPECT_FALSE(seen.allUsers.selected);
    EXPECT_TRUE(seen.afterReboot);
    // The state written above does not set this value or the next; they are what a continued run
    // has without being told.
    EXPECT_EQ(seen.overwriteMode, "YES_TO_ALL");
    EXPECT_TRUE(seen.keepInstallationFiles);
    EXPECT_EQ(app.ExitCode(), 0);
}

TEST_F(QuenbyAppTest, InterpretsItsArguments) {
    // The folder's name is chosen so that its first piece ends in "RunAs". Passed as ".../RunAs"
    // and "folder", the pieces must be joined with a blank to name this folder, and the first must
    // not be taken for the RunAs switch.
    const fs::path runAsFolder = scope_.Root() / "RunAs folder";
    fs::create_directories(runAsFolder);
    const struct {
        std::vector<std::string> arguments;
        bool forceClr;
        bool relaunched;
        bool continued;
    } cases[] = {
        {{}, false, false, false},
        {{"/ForceInstallCLR"}, true, false, false},
        {{"RunAs"}, false, true, false},
        {{"RunAs", "/ForceInstallCLR"}, true, true, false},
        // Arguments are matched whole, and a folder with blanks arrives in pieces.
        {{(scope_.Root() / "RunAs").string() + "", "folder"}, false, false, true},
    };
    for (const auto& c : cases) {
        // A new object for each case keeps a switch set by one case from showing in the next.
        CQuenbyApp app;
        Options seen;
        app.runWizard = [&](CQuenbyApp& running) {
            seen = running.GetOptions();
            return true;
        };
        app.InitInstance(c.arguments);
        EXPECT_EQ(seen.forceClrInstall, c.forceClr);
        EXPECT_EQ(seen.relaunchedElevated, c.relaunched);
        EXPECT_EQ(seen.continuedFromFolder, c.continued);
        EXPECT_EQ(seen.overwriteMode, "YES_TO_ALL");
        EXPECT_EQ(app.ExitCode(), 0);
    }
}

// A continuation folder that cannot be used, and a switch the program does not take: the box names
// the folder and why, or the switch, and the run ends before the wizard. A switch's name is kept
// on one line (a word joiner after its slash). Pins "The passed Target Folder is not valid." alone,
// and "/SharedPrinter" broken after its slash.
TEST_F(QuenbyAppTest, ARefusedArgumentIsNamedWithItsCause) {
    const std::string file = (scope_.Root() / "a file").string();
    penvale::test::WriteFile(file, "not a folder");
    // This path is never created, while the one above is a plain file: the two ways a folder can
    // be refused here.
    const std::string missing = (scope_.Root() / "missing").string();
    const struct {
        std::string argument;
        std::string text;
    } cases[] = {
        {missing, "Continuation of installation failed. The installation cannot be continued from " +
                      missing + ": the folder does not exist."},
        {file, "Continuation of installation failed. The installation cannot be continued from " + file +
                   ": it is not a folder."},
        {"/q",
         "The switch /\u2060q is not known. The set-up program of Penvale takes /\u2060SharedPrinter, or "
         "the folder of an installation to continue."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // The list of boxes outlives each application object; without this the count below would
        // include the earlier cases.
        boxes.clear();
        CQuenbyApp app;
        bool wizard = false;
        // The assignment both records that the wizard was reached and gives the callback its
        // result.
        app.runWizard = [&](CQuenbyApp&) { return wizard = true; };
        app.InitInstance({c.argument});
        EXPECT_FALSE(wizard);
        // Stops the test here when no box was shown, since the next checks read the first element.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Penvale");
        EXPECT_EQ(boxes[0].style, kMbIconError);
        EXPECT_EQ(app.ExitCode(), kResultFailed);
    }
}

TEST_F(QuenbyAppTest, ExitCodeFollowsTheRunsResult) {
    {
        CQuenbyApp app;
        // The callback returns true as in a successful run, so the exit code can only come from
        // the result stored in the options.
        app.runWizard = [](CQuenbyApp& running) {
            running.GetOptions().installResult = kResultAborted;
            return true;
        };
        app.InitInstance({});
        EXPECT_EQ(app.ExitCode(), kResultAborted);
    }
    // A configuration whose product needs administrator rights.
    auto needingRights = [](CQuenbyApp& app) {
        // Takes the built-in configuration and drops a single key, so the need for rights is the
        // only difference. It must be set before InitInstance runs.
        IniContainer built;
        ParseIniStream(res::BuiltInConfiguration(), built);
        built["Penvale"].erase("NoAdministratorRights");
        app.GetIniContainer() = built;
    };
    {
        CQuenbyApp app;
        needingRights(app);
        System().isAdministrator = [] { return false; };
        // Stands in for the elevated program: a shell that ends at once with 0.
        app.elevationCommand = [](const std::string&) {
            return std::vector<std::string>{"/bin/sh", "-c", "exit 0"};
        };
        app.InitInstance({});
        // The elevated relaunch ran in its place: its result is this run's.
        EXPECT_TRUE(app.GetOptions().relaunchedElevated);
        // This process's own result still says failed, while the exit code is the child's 0: the
        // two are kept apart after a relaunch.
        EXPECT_EQ(app.GetOptions().installResult, kResultFailed);
        EXPECT_EQ(app.ExitCode(), 0);
        EXPECT_TRUE(boxes.empty());
    }
    {
        CQuenbyApp app;
        needingRights(app);
        System().isAdministrator = [] { return false; };
        // An empty command means that there is no way to elevate.
        app.elevationCommand = [](const std::string&) { return std::vector<std::string>{}; };
        app.InitInstance({});
        EXPECT_EQ(app.ExitCode(), kResultFailed);
        ASSERT_EQ(boxes.size(), 1u);  // no way to elevate: what is missing is named
        EXPECT_NE(boxes[0].text.find("pkexec, which asks for them, is not available"), std::string::npos);
        EXPECT_EQ(boxes[0].caption, "Penvale - Access denied.");
        const Options& o = app.GetOptions();
        // The log is read while the application object still exists, because its destructor may
        // remove the log with the working folder.
        EXPECT_NE(ReadFile(fs::path(o.workingFolder) / "Penvale_Log.txt").find("pkexec is not available"),
                  std::string::npos);
    }
}

// Pins the ordinary user whose own machine folder made them an administrator, and who was then
// sent to the all-users installation.
TEST_F(QuenbyAppTest, AnOrdinaryUserInstallsForThemselvesWithoutAskingForRights) {
    CQuenbyApp app;
    System().isAdministrator = [] { return false; };
    bool elevated = false;
    app.elevationCommand = [&](const std::string&) {
        elevated = true;
        return std::vector<std::string>{"/bin/sh", "-c", "exit 0"};
    };
    // Left empty, it tells a wizard that never ran from one that ran with all-users switched off.
    std::optional<bool> allUsers;
    app.runWizard = [&](CQuenbyApp& running) {
        allUsers = running.GetOptions().allUsers.selected;
        return true;
    };
    app.InitInstance({});
    EXPECT_FALSE(elevated);
    ASSERT_TRUE(allUsers.has_value()) << "the wizard did not run";
    EXPECT_FALSE(*allUsers) << "the installation is for this user";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(QuenbyAppTest, CleanUpRemovesWhatTheRunLeftButNeverTheWorkingFolder) {
    // The folder lies several levels deep so that the removal of emptied parents can be followed
    // upwards. The working folder itself stays only in the case that keeps the files.
    const fs::path work = scope_.Root() / "Velbrook" / "Installer" / "Penvale" / "user" / "TarvoSFX_Data";
    const struct {
        bool keep;
        bool workingFolderStays;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        // Written anew for each case, since the case before has removed some of them.
        for (const char* file : {"sfx.cab", "penvale.msi", "components/a/b/InstMsiW.Exe", "Penvale_Log.txt"})
            WriteFile(work / file, "x");
        {
            // Nothing is called on the object: the clean-up happens when it is destroyed at the
            // end of this block, so the options must be complete by then.
            CQuenbyApp app;
            Options& o = app.GetOptions();
            o.productName = "Penvale";
            o.workingFolder = work.string() + "/";
            o.keepInstallationFiles = c.keep;
            // The capitals differ from the file's name on disk, so the match must ignore case.
            // With keep set, penvale.msi stays, while the other extracted file, not listed here,
            // goes.
            o.keepSourceFiles = {"PENVALE.MSI"};
            o.createdFolders = {work.parent_path().parent_path().string(), work.parent_path().string()};
            // The last path does not exist; the clean-up has to pass over it and still remove the
            // rest.
            o.extractedFiles = {(work / "penvale.msi").string(),
                                (work / "components/a/b/InstMsiW.Exe").string(),
                                (scope_.Root() / "elsewhere" / "x").string()};
        }
        EXPECT_FALSE(fs::exists(work / "sfx.cab"));
        EXPECT_FALSE(fs::exists(work / "components"));
        EXPECT_EQ(fs::exists(work / "penvale.msi"), c.keep);
        EXPECT_EQ(fs::exists(work / "Penvale_Log.txt"), c.keep);
        EXPECT_EQ(fs::exists(work), c.workingFolderStays);
        if (!c.keep) {
            // The empty company folders go with it.
            EXPECT_FALSE(fs::exists(scope_.Root() / "Velbrook" / "Installer"));
            EXPECT_FALSE(fs::exists(scope_.Root() / "Velbrook"));
        }
    }
}

TEST_F(QuenbyAppTest, LeavesEverythingForALaterContinuation) {
    const fs::path work = scope_.Root() / "work";
    WriteFile(work / "sfx.cab", "x");
    {
        CQuenbyApp app;
        Options& o = app.GetOptions();
        o.productName = "Penvale";
        o.workingFolder = work.string() + "/";
        // By itself this would have the files removed, as in the test above; the resume shortcut
        // asked for next takes precedence.
        o.keepInstallationFiles = false;
        o.createResumeShortcut = true;
        o.installType = kUndefinedInstall;
    }
    EXPECT_TRUE(fs::exists(work / "sfx.cab"));
    // The entries are parted by "|" and the file ends with one zero byte. That byte is added as a
    // character, because a string literal would be cut off at it.
    EXPECT_EQ(ReadFile(work / "Penvaletemp.args"),
              std::string("MSI_TARGET_PATH=") + work.string() + "/|INSTALL_TYPE=UNDEFINED_INSTALL" + '\0');
}

TEST_F(QuenbyAppTest, ElevatesThroughPkexecWithoutCopyingTheProgram) {
    const fs::path bin = scope_.Root() / "bin";
    const char* savedPath = std::getenv("PATH");
    // A copy is needed, because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string saved = savedPath ? savedPath : "";
    // The search path is now this one folder, which does not exist yet, so no pkexec of the
    // machine can be found.
    setenv("PATH", bin.c_str(), 1);
    EXPECT_TRUE(DefaultElevationCommand("/opt/q/quenby").empty());  // no pkexec: no elevation
    for (const char* tool : {"pkexec", "env"}) {
        WriteFile(bin / tool, "#!/bin/sh\n");
        fs::permissions(bin / tool, fs::perms::owner_all);
    }
    const char* savedDisplay = std::getenv("DISPLAY");
    const std::string display = savedDisplay ? savedDisplay : "";
    setenv("DISPLAY", ":7", 1);
    const std::vector<std::string> command = DefaultElevationCommand("/opt/q/quenby");
    // The environment is put back before the first ASSERT, which would leave the test early and
    // pass the changed values on to later tests.
    setenv("PATH", saved.c_str(), 1);
    if (savedDisplay)
        setenv("DISPLAY", display.c_str(), 1);
    else
        unsetenv("DISPLAY");
    // Six parts at least: pkexec, env, the machine folder, DISPLAY, the program and RunAs.
    ASSERT_GE(command.size(), 6u);
    EXPECT_EQ(command[0], (bin / "pkexec").string());
    EXPECT_EQ(command[1], (bin / "env").string());
    // pkexec starts a program with a reduced environment, so the variables travel as NAME=value
    // arguments to env.
    EXPECT_EQ(command[2], "VELBROOK_MACHINE_DIR=" + scope_.Machine().string());
    EXPECT_NE(std::find(command.begin(), command.end(), "DISPLAY=:7"), command.end());
    EXPECT_EQ(command[command.size() - 2], "/opt/q/quenby");
    // The same word that InterpretsItsArguments passes to mark a run as relaunched with rights.
    EXPECT_EQ(command.back(), "RunAs");
}

TEST(SplitArguments, SplitsLikeACommandLine) {
    // Quotes group blanks and may start inside a word: x"y z" gives "xy z". A doubled quote within
    // quotes gives one quote character, and an empty pair still counts as an argument.
    EXPECT_EQ(SplitArguments(" -b  \"two words\" x\"y z\" \"say \"\"hi\"\"\" \"\""),
              (std::vector<std::string>{"-b", "two words", "xy z", "say \"hi\"", ""}));
    EXPECT_TRUE(SplitArguments("   ").empty());
}

}  // namespace
}  // namespace quenby
