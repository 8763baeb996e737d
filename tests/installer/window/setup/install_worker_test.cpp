// The install worker's run against a page that records what it is told, with a recorder in the
// package runner's place and the restart request replaced: exit codes, phases that fail, the
// user's cancel and the restart a component demands.
#include "installer/setup/install_worker.h"

#include "installer/core/continuation.h"
#include "installer/setup/download_phase.h"
#include "installer/setup/msi_runs.h"
#include "installer/core/options.h"
#include "installer/quenby_app.h"
#include "installer/setup/reboot.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/window_test.h"
#include "tests/support/cabinet_maker.h"

#include "installer/setup/prerequisites.h"

#include "platform/desktop/autostart.h"
#include "platform/storage/folders.h"
#include "platform/msi/msi.h"
#include "platform/registry/registry.h"
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

// The page as the worker sees it, recording rows, phases and notices.
class RecordingPage : public InstallPage {
public:
    // Starts like a page with one special row, the extraction at number 0. The page's own phase
    // gets no page, so it reports nothing back here.
    explicit RecordingPage(Options& options) : phase_(options, nullptr) {
        RecordRow(kExtractRowKey, 0);
        rows.push_back({"Extracting ", kRowWaiting});
    }

    bool IsWindowAlive() override { return true; }
    wxWindow* GetPageWindow() override { return nullptr; }
    std::optional<int> FindRow(const std::string& key) override {
        const auto it = index.find(key);
        return it == index.end() ? std::nullopt : std::optional<int>(it->second);
    }
    // at() throws for a row that does not exist, so a worker that counts rows wrongly fails the
    // test instead of quietly adding one.
    void SetRow(int row, const std::string& text, int image) override {
        rows.at(static_cast<std::size_t>(row)) = {text, image};
    }
    void SetRowText(int row, const std::string& text) override {
        rows.at(static_cast<std::size_t>(row)).text = text;
    }
    void SetStatusText(const std::string& text) override { status = text; }
    void SetProgressRange(int maximum) override { range = maximum; }
    void SetProgressPosition(int position) override { position_ = position; }
    int GetProgressPosition() override { return position_; }
    // Counts the rows that have a key. Component rows have none and follow the special ones, so
    // with extraction and uninstall recorded this is 2, the number of the first component's row.
    int RowIndexSize() override { return static_cast<int>(index.size()); }
    // Moves the later rows down but leaves the index alone; the caller has to record the new row's
    // number with RecordRow.
    void InsertRow(int row, const std::string& text, int image) override {
        rows.insert(rows.begin() + row, {text, image});
    }
    void RecordRow(const std::string& key, int row) override { index[key] = row; }
    bool SetFileName(const std::string& path) override {
        files.push_back(path);
        return true;
    }
    void IncreaseProgressBar(int step) override { position_ += step; }
    void EnableWizardCancel(bool enable) override { cancelEnabled = enable; }
    void SetRunningProcess(int pid) override { pids.push_back(pid); }
    // The list is for checks once the run has ended. lastPhase is atomic, so a test can wait on it
    // while the worker is still running.
    void SetPhase(int phase) override {
        phases.push_back(phase);
        lastPhase = phase;
    }
    // Notices may be posted from the worker's thread while the test reads them, so both sides take
    // the lock and Notices returns a copy.
    void Post(PageNotice notice) override {
        std::lock_guard lock(mutex_);
        notices.push_back(notice);
    }
    DownloadPhase& Phase() override { return phase_; }

    // Components' rows, after the special rows.
    void AddComponentRows(const Options& options) {
        // Call this after the components are added and before the worker starts, since the worker
        // changes these rows by number.
        for (const ComponentInfo& component : options.components)
            rows.push_back({component.friendlyName, kRowWaiting});
    }
    std::vector<PageNotice> Notices() {
        std::lock_guard lock(mutex_);
        return notices;
    }

    struct Row {
        std::string text;
        int image;
    };
    std::vector<Row> rows;
    std::map<std::string, int> index;
    std::string status;
    int range = 0;
    std::vector<std::string> files;
    bool cancelEnabled = true;
    std::vector<int> pids;
    std::vector<int> phases;
    std::atomic<int> lastPhase{-1};
    std::vector<PageNotice> notices;

private:
    int position_ = 0;
    DownloadPhase phase_;
    std::mutex mutex_;
};

// Gives the worker a working folder with a small cabinet and packages that are plain text files. A
// shell script takes the runner's place and a counter the restart's, so a run changes nothing on
// the machine and its steps can be read back.
class InstallWorkerTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        Tests_SetMsiLibraryMissing(false);
        // Returning true tells the caller that the restart was accepted; the count shows how often
        // it was asked for.
        SetRestartRequest([this] {
            ++restarts;
            return true;
        });
        work = scope_.Root() / "work";
        fs::create_directories(work);
        options.productName = "Penvale";
        // The trailing slash is part of the value: a later test expects the autostart entry to
        // hand over exactly this text.
        options.workingFolder = work.string() + "/";
        options.installPath = (scope_.Root() / "target").string();
        // The packages are written straight into the working folder, so there is nothing to fetch.
        // The worker still reports the download phase to the page.
        options.needsDownload = false;
        // Some tests run the worker several times over the same folder, where the cabinet's file
        // already lies from the round before.
        options.overwriteMode = "YES_TO_ALL";
        // The cabinet holds one file; the packages are already beside it.
        const fs::path source = scope_.Root() / "source";
        WriteFile(source / "penvale.ini", "; properties\n");
        penvale::test::MakeCabinet(work / "sfx.cab", source, {"penvale.ini"}, true);
    }
    void TearDown() override {
        // The replaced request captures this fixture and must not outlive it. The empty path
        // brings back the normal package runner.
        SetRestartRequest(nullptr);
        SetPackageRunnerPath("");
        InstallerTest::TearDown();
    }

    // A component whose installable is a package in the working folder.
    ComponentInfo& AddPackage(const std::string& name) {
        // Both option fields hold "/qn", so a silent run and one with a page pass the same switch,
        // and a run without it can only be the retry with the full interface. The returned
        // reference may dangle after the next call.
        ComponentInfo component;
        component.friendlyName = name;
        component.installableName = name + ".msi";
        component.silentCommandOptions = "/qn";
        component.commandOptions = "/qn";
        component.state = 1;
        WriteFile(work / component.installableName, "package");
        options.components.push_back(component);
        return options.components.back();
    }

    // A runner that records each run's arguments on a line and exits, run by run, with the
    // statuses given (a process hands on the low byte: 194 is 3010, 67 is 1603, 77 is 1613).
    void Runner(const std::vector<int>& statuses) {
        // Line n of the codes file is the exit status of run n. When there are fewer lines than
        // runs, the script falls back to 0.
        std::string codes;
        for (int status : statuses)
            codes += std::to_string(status) + "\n";
        WriteFile(scope_.Root() / "codes", codes);
        const fs::path script = scope_.Root() / "runner.sh";
        const std::string args = (scope_.Root() / "args").string();
        WriteFile(script, "#!/bin/sh\necho \"$*\" >> '" + args + "'\nn=$(wc -l < '" + args +
                              "')\ncode=$(sed -n \"${n}p\" '" + (scope_.Root() / "codes").string() +
                              "')\nexit ${code:-0}\n");
        // The script is started as a program and so needs the execute permission.
        fs::permissions(script, fs::perms::owner_all);
        SetPackageRunnerPath(script.string());
    }
    // One entry for each start of the runner, in order. The tests count on an empty list when the
    // runner was not started and the file does not exist.
    std::vector<std::string> Runs() {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(scope_.Root() / "args"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path work;
    Options options;
    int restarts = 0;
};

TEST_F(InstallWorkerTest, ExitCodesDecideTheRun) {
    // The number of runs shows the path taken: {67, 0, 0} is First, First again and then Second,
    // which makes 3. After {67, 67} the loop stops at 2 and Second's row stays waiting, and {77}
    // ends at 1 because that status is not retried.
    const struct {
        const char* name;
        std::vector<int> statuses;
        bool result;
        std::size_t runs;
        bool reboot;
        std::vector<int> images;
        bool failureShown;
    } cases[] = {
        {"both succeed", {0, 0}, true, 2, false, {kRowDone, kRowDone}, false},
        {"a restart is needed", {194, 0}, true, 2, true, {kRowDone, kRowDone}, false},
        {"the full-interface retry succeeds and the rest still runs",
         {67, 0, 0},
         true,
         3,
         false,
         {kRowDone, kRowDone},
         false},
        {"the retry fails too: the loop ends", {67, 67}, false, 2, false, {kRowFailed, kRowWaiting}, true},
        {"a newer installer is needed: no retry", {77}, false, 1, false, {kRowFailed, kRowWaiting}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a run leaves in the options or on disk and that the checks read is reset
        // here, above all the argument list, which the runner uses to find its exit status.
        fs::remove(scope_.Root() / "args");
        boxes.clear();
        options.components.clear();
        options.rebootAtEnd = false;
        options.installResult = kResultNone;
        AddPackage("First");
        AddPackage("Second");
        Runner(c.statuses);
        RecordingPage page(options);
        page.AddComponentRows(options);

        // The thread function is called directly on the test's own thread, so its result and all
        // page calls are complete when it returns.
        EXPECT_EQ(InstallWorkerThread(options, &page), c.result);
        const std::vector<std::string> runs = Runs();
        ASSERT_EQ(runs.size(), c.runs);
        EXPECT_NE(runs[0].find("/i " + (work / "First.msi").string() + " /qn"), std::string::npos) << runs[0];
        if (c.statuses[0] == 67) {
            EXPECT_EQ(runs[1].find("/qn"), std::string::npos) << "the retry runs with the full interface";
        }
        EXPECT_EQ(options.rebootAtEnd, c.reboot);
        // The uninstall row (no component names a previous version) and the extraction row come first.
        ASSERT_EQ(page.rows.size(), 4u);
        EXPECT_EQ(page.rows[1].text, "Uninstall");
        EXPECT_EQ(page.rows[0].image, kRowDone);
        EXPECT_EQ((std::vector<int>{page.rows[2].image, page.rows[3].image}), c.images);
        EXPECT_EQ(page.Notices().back(), c.result ? PageNotice::Succeeded : PageNotice::Stopped);
        // After a success with a page the result stays at "running". A silent run that succeeds
        // ends with kResultNone instead, as a later test shows.
        EXPECT_EQ(options.installResult, c.result ? kResultRunning : kResultFailed);
        ASSERT_EQ(boxes.size(), c.failureShown ? 1u : 0u);
        if (c.failureShown) {
            EXPECT_EQ(boxes[0].text.rfind("Installation of First failed.  \nError occured:  ", 0), 0u)
                << boxes[0].text;
        }
        // The three conditions together must not hold: once a successful round has started its
        // last component, the cancel button has to be off.
        EXPECT_FALSE(page.cancelEnabled && c.runs >= 2 && c.result)
            << "Cancel goes while the last component runs";
        // All five phases are reported in this order in each case, also when a component fails and
        // when there is nothing to download or uninstall.
        EXPECT_EQ(page.phases, (std::vector<int>{kPhaseChecking, kPhaseExtracting, kPhaseDownloading,
                                                 kPhaseUninstalling, kPhaseInstalling}));
    }
}

TEST_F(InstallWorkerTest, AFailedExtractionStopsTheRunAndASilentRunKeepsItsResult) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "with a page");
        // Without the cabinet the extraction cannot work. The second round finds it already
        // removed, and that is no error.
        fs::remove(work / "sfx.cab");
        options.silentMode = silent;
        options.installResult = kResultNone;
        AddPackage("First");
        Runner({0});
        // A page exists in both rounds but is handed to the worker in the first one only, so the
        // silent round must leave it without a notice.
        RecordingPage page(options);
        EXPECT_FALSE(InstallWorkerThread(options, silent ? nullptr : &page));
        EXPECT_TRUE(Runs().empty()) << "nothing was installed";
        // The result starts as kResultNone in both rounds. With a page the failure is stored; the
        // silent run keeps the "running" value it was given at its start.
        EXPECT_EQ(options.installResult, silent ? kResultRunning : kResultFailed);
        EXPECT_EQ(page.Notices().size(), silent ? 0u : 1u);
        EXPECT_NE(options.pendingLog.find("ExtractCABFile: failed"), std::string::npos);
    }
}

TEST_F(InstallWorkerTest, ASilentRunThatSucceedsEndsWithResultZero) {
    options.silentMode = true;
    AddPackage("First");
    Runner({0});
    EXPECT_TRUE(InstallWorkerThread(options, nullptr));
    EXPECT_EQ(options.installResult, kResultNone);
    EXPECT_EQ(Runs().size(), 1u);
    EXPECT_TRUE(fs::exists(work / "penvale.ini")) << "the cabinet was extracted";
}

TEST_F(InstallWorkerTest, TheOpenCancelQuestionHoldsTheWorkerAndAConfirmedCancelStopsIt) {
    AddPackage("First");
    Runner({0});
    RecordingPage page(options);
    page.AddComponentRows(options);
    // Set before the thread starts, so the worker meets the open question at its first check.
    options.cancelPending = true;
    // -1 means the worker has not returned; after that the value is 0 or 1 for its result.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = InstallWorkerThread(options, &page) ? 1 : 0; });
    // Held before the extraction, the first step that changes anything.
    // The worker's page calls run on this thread, so wait while serving them.
    ASSERT_TRUE(penvale::test::WaitFor([&] { return page.lastPhase == kPhaseExtracting; }));
    // The phase is already "extracting" but the file is not there, so the worker is held between
    // announcing the step and doing it.
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(fs::exists(work / "penvale.ini"));
    // The order matters: the result is stored before the pending flag is cleared. The other way
    // round, the worker could wake up, find no abort and start extracting. The atomic references
    // are needed because the worker reads these plain fields at the same time.
    std::atomic_ref<std::int32_t>(options.installResult).store(kResultAborted);
    std::atomic_ref<bool>(options.cancelPending).store(false);
    // Waits before joining, because the worker may still need this thread for a page call, and a
    // bare join would not serve it.
    EXPECT_TRUE(penvale::test::WaitFor([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Runs().empty());
    EXPECT_FALSE(fs::exists(work / "penvale.ini"));
    EXPECT_EQ(page.Notices().back(), PageNotice::Stopped);
    EXPECT_NE(options.pendingLog.find("User aborted installation"), std::string::npos);
}

TEST_F(InstallWorkerTest, AComponentThatForcesARestartRegistersTheContinuationUnlessItWasTheLast) {
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "the last component" : "more follow");
        fs::remove(scope_.Root() / "args");
        options.components.clear();
        // The worker sets both flags when more components follow, so they are cleared for the
        // round that expects them to stay off.
        options.afterReboot = false;
        options.createResumeShortcut = false;
        restarts = 0;
        // One component in each round demands the restart. If it is First, Second is still to do
        // and the continuation must be stored; if it is Second, nothing is left and the restart
        // alone is enough.
        AddPackage("First").forceReboot = !last;
        AddPackage("Second").forceReboot = last;
        Runner({0, 0});
        RecordingPage page(options);
        page.AddComponentRows(options);

        EXPECT_TRUE(InstallWorkerThread(options, &page));
        EXPECT_EQ(restarts, 1);
        EXPECT_EQ(page.Notices().back(), PageNotice::Quit);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text.rfind(
                      "You must restart the computer to proceed with installation of Penvale.", 0),
                  0u);
        // The three traces of a continuation: the run-once entry, the file in the working folder
        // and the desktop shortcut. They exist together or not at all.
        const auto entry = platform::autostart::ReadRunOnce(kRunOnceValueName);
        const bool continuation = fs::exists(work / ContinuationFileName(options));
        const bool shortcut = fs::exists(ResumeShortcutPath("Penvale"));
        EXPECT_EQ(Runs().size(), last ? 2u : 1u) << "the run ends at the restart";
        EXPECT_EQ(options.afterReboot, !last);
        EXPECT_EQ(options.createResumeShortcut, !last) << "the program's clean-up keeps what continues";
        EXPECT_EQ(entry.has_value(), !last);
        EXPECT_EQ(continuation, !last);
        EXPECT_EQ(shortcut, !last);
        if (!last) {
            // Splitting the stored arguments must give the folder back as one piece.
            EXPECT_EQ(SplitArguments(entry->arguments), std::vector<std::string>{options.workingFolder});
            for (const fs::path& file : {platform::autostart::EntryFile(kRunOnceValueName),
                                         fs::path(ResumeShortcutPath("Penvale"))}) {
                // The code starts at 1, so it passes only if the validator really ran and reported
                // 0. The desktop-file-validate program has to be installed on the machine.
                DWORD code = 1;
                ASSERT_EQ(platform::RunAndWait("desktop-file-validate", {file.string()}, 60000, code),
                          platform::WAIT_OBJECT_0);
                EXPECT_EQ(code, 0u) << file;
            }
            // Only the continuation file is removed by the test. The second round also expects the
            // first round's entry and shortcut to be gone by its end.
            fs::remove(work / ContinuationFileName(options));
        }
    }
}

// After the restart, a component that asked for it is not run again unless its library test
// (done when the configuration is read) found it missing once more.
TEST_F(InstallWorkerTest, AfterARestartTheComponentThatAskedForItRunsOnlyWhenItsTestSaysSo) {
    // Both cases make one run, but not of the same package. With an empty testDll First is passed
    // over and Second runs without a restart. With "msi.dll" First runs again, asks for its
    // restart, and the run ends before Second.
    const struct {
        const char* testDll;
        std::size_t runs;
        int restarts;
    } cases[] = {{"", 1, 0}, {"msi.dll", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testDll);
        fs::remove(scope_.Root() / "args");
        options.components.clear();
        options.afterReboot = true;
        restarts = 0;
        // The reference is used up before Second is added, since adding may move the vector's
        // elements.
        ComponentInfo& first = AddPackage("First");
        first.forceReboot = true;
        first.testDll = c.testDll;
        AddPackage("Second");
        Runner({0, 0});
        RecordingPage page(options);
        page.AddComponentRows(options);

        EXPECT_TRUE(InstallWorkerThread(options, &page));
        const std::vector<std::string> runs = Runs();
        ASSERT_EQ(runs.size(), c.runs);
        // The dereferenced pointer is the first character, so this asks whether the name is not
        // empty.
        EXPECT_NE(runs[0].find(*c.testDll ? "First.msi" : "Second.msi"), std::string::npos) << runs[0];
        EXPECT_EQ(restarts, c.restarts);
        fs::remove(work / ContinuationFileName(options));
    }
}

// The resume shortcut goes on the desktop folder of the user the program runs as, also when that
// is not the desktop's user (a relaunch with administrator rights): no desktop shows another.
TEST_F(InstallWorkerTest, TheResumeShortcutGoesOnTheCurrentUsersDesktopFolder) {
    // The folder has a name other than "Desktop", which shows that the path is taken from the
    // user's configuration.
    WriteFile(scope_.Config() / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    const fs::path shortcut = scope_.Home() / "Bureau" / "Penvale Setup.desktop";
    for (const bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        // The answer to "is this the interactive user" is switched between the rounds, and the
        // shortcut's place must not change with it.
        System().isInteractiveUser = [interactive] { return interactive; };
        EXPECT_EQ(WriteContinuation(options, work.string(), "Penvale"), S_OK);
        EXPECT_TRUE(fs::exists(shortcut));
        EXPECT_FALSE(fs::exists(scope_.Machine() / "Desktop" / "Penvale Setup.desktop"));
        // Deleting uses the same path as writing, and it leaves the second round without an old
        // shortcut that could pass for its own.
        EXPECT_EQ(DeleteResumeShortcut("Penvale"), S_OK);
        EXPECT_FALSE(fs::exists(shortcut));
    }
}

TEST(ComponentFailureText, UsesTheSystemTextOrTheCode) {
    // Code 1603 has a text in the system's messages, which is used. Code 42 has none, so the
    // number itself is shown.
    EXPECT_EQ(ComponentFailureText("Penvale", 1603),
              "Installation of Penvale failed.  \nError occured:  Fatal error during installation.");
    EXPECT_EQ(ComponentFailureText("Tool", 42), "Installation of Tool failed.  \nError occured:  42");
}

}  // namespace
}  // namespace quenby

namespace quenby {
namespace {

// The program's silent run with its built-in configuration and the product package: the same
// installation without pages, ending with exit code 0.
TEST_F(InstallWorkerTest, TheSilentRunInstallsTheProductWithTheBuiltInConfiguration) {
    SetPackageRunnerPath("");  // the real runner beside the test program
    fs::create_directories(platform::folders::Get(platform::folders::SpecialFolder::CommonDesktop));

    // Both values are copied out before the block ends, because the program object is gone
    // afterwards and the checks below look at what it left behind.
    int code = -1;
    std::string installPath;
    {
        CQuenbyApp app;
        // SilentMode=YES, as a configuration for silent runs says.
        app.runWizard = [](CQuenbyApp& running) {
            // The silent mode is set before the run is handed on, so no wizard page is opened.
            running.GetOptions().silentMode = true;
            return running.runSilent(running);
        };
        app.InitInstance({});
        code = app.ExitCode();
        installPath = app.GetOptions().installPath;
        EXPECT_FALSE(app.GetOptions().rebootAtEnd);
    }
    EXPECT_EQ(code, 0);
    // The message after << is built only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_TRUE(fs::exists(fs::path(installPath) / "penvale")) << installPath;
    // Apart from the file on disk, the product has to be registered: this state is the one for a
    // product installed for the user.
    EXPECT_EQ(platform::msi::MsiQueryProductState("{6F274144-D431-4E67-BC32-360F1648E999}"),
              platform::msi::INSTALLSTATE_DEFAULT);
    EXPECT_EQ(restarts, 0);
}

}  // namespace
}  // namespace quenby
