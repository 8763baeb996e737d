/*
 * Carries out one installation run on the worker's thread: check for a previous version, extract
 * the cabinet, download what is missing, remove the previous version if needed, install the
 * components in order, then the optional CLR step. InstallWorkerThread creates an InstallRun,
 * whose Run goes through these stages and ends at the first that fails. The page is reached
 * through PageLink, which does nothing in a silent run, so the stages are written once for both
 * kinds of run. The worker and the cancel share options.installResult and options.cancelPending;
 * CheckNotAborted reads them between stages and before each component. A stage that ends the run
 * stores its result before it posts the notice to the page.
 */
#include "installer/setup/install_worker.h"

#include "installer/setup/download_phase.h"
#include "installer/wizard/gui_call.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/setup/msi_runs.h"
#include "installer/core/options.h"
#include "installer/setup/prerequisites.h"
#include "installer/quenby_app.h"
#include "installer/setup/reboot.h"
#include "installer/setup/setup_signals.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/setup/system_queries.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"

#include "platform/process/process.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

namespace quenby {

namespace fs = std::filesystem;

namespace {

// Counts as success wherever exit codes are tested here; it only adds a restart at the end.
constexpr DWORD kRebootRequired = 3010;
// Rules out the second attempt with the full interface, since showing windows does not make the
// installer newer.
constexpr DWORD kNeedsNewerInstaller = 1613;

// The format must hold exactly six %ld, in the order hour, minute, second, month, day, year. The
// tm fields count months from 0 and years from 1900, so both are adjusted: a tm_mon of 0 is logged
// as 1.
void LogLocalTime(Options& options, const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    WriteLogF(options, format, static_cast<long>(local.tm_hour), static_cast<long>(local.tm_min),
              static_cast<long>(local.tm_sec), static_cast<long>(local.tm_mon + 1),
              static_cast<long>(local.tm_mday), static_cast<long>(local.tm_year + 1900));
}

// What a second signal's last line says while an installer works without the set-up: a package
// runner left alone finishes its run, and `outcome` says what stands when it succeeds.
std::string RunningInstallerLine(const Options& options, int pid, const std::string& doing,
                                 const std::string& outcome) {
    // An empty outcome marks a component's own program, about whose success nothing can be
    // promised; a filled one marks the package runner, which also has a log to point to.
    std::string line = "A second close signal ended the set-up at once, while ";
    line += outcome.empty() ? "the installer" : "the package runner";
    line += " (process " + std::to_string(pid) + ") was still " + doing + ": it goes on by itself";
    if (outcome.empty())
        return line + ".";
    return line + ", and " + outcome + " when it succeeds (its log " +
           (fs::path(options.workingFolder) / kRunnerLogName).string() + " says how it ended).";
}

// Tests the ending without regard to case, so "Setup.Msi" is a package. The length test comes
// first because size() - 4 would wrap around for a shorter name.
bool IsPackage(const std::string& file) {
    const std::string upper = ToUpperAscii(file);
    return upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".MSI") == 0;
}

// The run's view of the page: nothing happens without one or in a silent run, and every call on
// the page's windows runs on the toolkit's thread while the worker waits.
class PageLink {
public:
    // A page passed along with silentMode is dropped here, so the null test in each method covers
    // both cases.
    PageLink(const Options& options, InstallPage* page) : page_(options.silentMode ? nullptr : page) {}

    bool Present() const { return page_ != nullptr; }
    InstallPage* Get() const { return page_; }

    // The callback may capture the caller's locals by reference, because the worker waits until it
    // has run. Results are handed back the same way, as ExtractCABFile does with its row.
    void Call(const std::function<void(InstallPage& page)>& call) {
        if (page_)
            RunOnGuiThread([&] { call(*page_); });
    }
    // Called directly on the worker's thread, unlike the calls that go through Call.
    void Post(PageNotice notice) {
        if (page_)
            page_->Post(notice);
    }
    void SetPhase(int phase) {
        if (page_)
            page_->SetPhase(phase);
    }

private:
    InstallPage* page_;
};

// Extraction progress shown on the page.
class PageExtractionProgress : public ExtractionProgress {
public:
    explicit PageExtractionProgress(PageLink& page) : page_(page) {}
    void SetRange(int last) override {
        page_.Call([&](InstallPage& page) {
            page.SetProgressRange(last);
            page.SetProgressPosition(0);
        });
    }
    // Advances the bar when a file starts, so the position counts files begun, not files finished.
    void FileStarted(const std::string& target) override {
        page_.Call([&](InstallPage& page) {
            page.SetFileName(target);
            page.SetProgressPosition(page.GetProgressPosition() + 1);
        });
    }

private:
    PageLink& page_;
};

// The state of a single run. InstallComponent answers false for a cancel, a failure and a restart
// alike; aborted_, succeeded_ and its restarted argument tell Run which one it was.
class InstallRun {
public:
    InstallRun(Options& options, InstallPage* page) : o_(options), page_(options, page) {}

    bool Run();

private:
    bool ExtractCABFile();
    // Stops the run after a failed phase.
    bool PhaseFailed(const char* line);
    bool Aborted();
    // One component; false ends the install loop.
    bool InstallComponent(std::size_t index, bool& restarted);
    // The component's name, for the last line of a second signal.
    DWORD Start(const std::string& program, const std::vector<std::string>& arguments, bool package,
                const std::string& name);
    void SetRow(std::size_t index, const std::string& text, int image);
    void ShowFailure(const ComponentInfo& component, DWORD code);

    Options& o_;
    PageLink page_;
    // A copy taken at the start of Run, so the loop's indexes and references do not depend on the
    // list in the options.
    std::vector<ComponentInfo> components_;
    bool succeeded_ = true;
    bool aborted_ = false;
};

// Answers false in every case so that a stage can end with "return PhaseFailed(...)". In a silent
// run the log line and that false are the whole report; installResult is not touched.
bool InstallRun::PhaseFailed(const char* line) {
    WriteLog(o_, line);
    if (page_.Present()) {
        o_.installResult = kResultFailed;
        page_.Post(PageNotice::Stopped);
    }
    return false;
}

// Also logs the cancel and posts Stopped, so a caller that gets true must only return, without
// telling the page again. The result stays at aborted.
bool InstallRun::Aborted() {
    if (CheckNotAborted(o_))
        return false;
    WriteLog(o_, "User aborted installation");
    page_.Post(PageNotice::Stopped);
    return true;
}

// Component rows come after the page's indexed rows: with a RowIndexSize of 3, component 2 is row
// 5. The size is read at each call because the uninstall row may have been added in the meantime.
void InstallRun::SetRow(std::size_t index, const std::string& text, int image) {
    page_.Call(
        [&](InstallPage& page) { page.SetRow(static_cast<int>(index) + page.RowIndexSize(), text, image); });
}

bool InstallRun::Run() {
    components_ = o_.components;
    succeeded_ = true;
    PrerequisiteInstaller prerequisites(o_);
    // Under way, unless a cancel came before the run began: its first check then stops it.
    std::atomic_ref<std::int32_t> result(o_.installResult);
    // A failed exchange reloads the current value into now, so a cancel arriving between the load
    // and the exchange is seen on the next turn and kept. A plain store would overwrite it.
    for (std::int32_t now = result.load();
         now != kResultAborted && !result.compare_exchange_weak(now, kResultRunning);) {
    }
    page_.SetPhase(kPhaseChecking);
    if (o_.logReady)
        SetSecondSignalLog(o_);
    WriteLog(o_, "Begin the checking components for uninstall first");

    LoadMsiLibrary(o_);
    // 0 ends the run as failed and 1 schedules the removal for after the download; with another
    // value the run goes on without a removal.
    const int uninstall = CheckUninstallFirst(o_);
    if (uninstall == 0) {
        if (page_.Present()) {
            o_.installResult = kResultFailed;
            page_.Post(PageNotice::Stopped);
        }
        return false;
    }
    if (uninstall == 1) {
        page_.Call([&](InstallPage& page) {
            // The row is recorded under its key so that the removal stage can find it again. This
            // has to happen before the component rows are addressed, since SetRow reads
            // RowIndexSize.
            const int row = page.RowIndexSize();
            page.InsertRow(row, Translation::LoadString(108), kRowWaiting);
            page.RecordRow(kUninstallRowKey, row);
        });
    }
    WriteLog(o_,
             "User agree to uninstall the previous version of product. Uninstallation will be done later.");

    page_.SetPhase(kPhaseExtracting);
    if (Aborted())
        return false;
    if (!ExtractCABFile())
        return PhaseFailed("ExtractCABFile: failed");

    page_.SetPhase(kPhaseDownloading);
    if (Aborted())
        return false;
    {
        // A silent run has no page, so the phase (its downloader and abort event) is the run's own.
        std::unique_ptr<DownloadPhase> own;
        DownloadPhase* phase = page_.Present() ? &page_.Get()->Phase() : nullptr;
        if (!phase) {
            own = std::make_unique<DownloadPhase>(o_, nullptr);
            phase = own.get();
        }
        if (!RunDownloadStep(o_, *phase)) {
            if (page_.Present()) {
                o_.installResult = kResultFailed;
                page_.Post(PageNotice::Stopped);
            }
            return false;
        }
    }
    page_.Call([](InstallPage& page) {
        // The bar was last used by another stage. 400 is also the position InstallComponent sets
        // after a component has run, which fills the bar.
        page.SetProgressRange(400);
        page.SetProgressPosition(0);
        page.SetStatusText("");
    });

    if (uninstall == 1) {
        WriteLog(o_, "Entering in uninstallation section.");
        page_.SetPhase(kPhaseUninstalling);
        MsiRunPage runPage;
        // A process id of 0 means that no installer is running any more, and clears the line a
        // second signal would print. This part is needed in silent runs too, so it is set before
        // the page is considered.
        runPage.setProcess = [this](int pid) {
            SetRunningInstallerLine(pid != 0 ? RunningInstallerLine(o_, pid, "removing the previous version",
                                                                    "the previous version is removed")
                                             : "");
        };
        if (page_.Present()) {
            runPage.setRow = [this](const std::string& text, int image) {
                page_.Call([&](InstallPage& page) {
                    if (const auto row = page.FindRow(kUninstallRowKey))
                        page.SetRow(*row, text, image);
                });
            };
            // The earlier callback is copied into line before the assignment replaces it. Calling
            // runPage.setProcess from inside the new one would make it call itself.
            runPage.setProcess = [this, line = runPage.setProcess](int pid) {
                line(pid);
                page_.Call([&](InstallPage& page) { page.SetRunningProcess(pid); });
                page_.Post(pid != 0 ? PageNotice::ProcessStarted : PageNotice::ProcessEnded);
            };
            runPage.aborted = [this] { page_.Post(PageNotice::Stopped); };
        }
        // Set with or without a page, so the removal can ask about a cancel in both kinds of run.
        runPage.notAborted = [this] { return CheckNotAborted(o_); };
        if (!UninstallComponents(o_, runPage))
            return PhaseFailed("UninstallComponents: failed");
        WriteLog(o_, "All required previous version of components were not uninstalled.");
    }

    LogLocalTime(o_, "\n############# Installing started at: %ld:%ld:%ld on %ld/%ld/%ld\n");
    page_.Call([](InstallPage& page) {
        page.SetProgressRange(400);
        page.SetProgressPosition(0);
    });
    page_.SetPhase(kPhaseInstalling);

    // There are three early ways out. A restart returns true at once, with Quit already posted; a
    // cancel returns false, with Stopped already posted; a failed component only breaks the loop,
    // so that the finish time is still logged and Stopped is posted below.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        bool restarted = false;
        const bool goOn = InstallComponent(i, restarted);
        if (restarted)
            return true;
        if (aborted_)
            return false;
        if (!goOn)
            break;
    }

    LogLocalTime(o_, "\n############# Installing finished at: %ld:%ld:%ld on %ld/%ld/%ld\n");
    if (!succeeded_) {
        page_.Post(PageNotice::Stopped);
        return false;
    }

    // Reached only when no component failed. The folder, the library name and the page flag are
    // set before InstallCLR is called, and its failure is only logged: the run still counts as
    // successful.
    if (!o_.clrDllCheckName.empty()) {
        page_.Post(PageNotice::ProcessStarted);
        WriteLog(o_, "CLR download and install check step");
        prerequisites.SetInstallFolder(o_.installPath);
        prerequisites.SetCheckDll(o_.clrDllCheckName);
        prerequisites.SetPage(page_.Present());
        WriteLog(o_, prerequisites.InstallCLR() ? "CLR download and install - successful"
                                                : "CLR download and install - failed");
        page_.Post(PageNotice::ProcessEnded);
    }

    // With a page the run only announces its success and leaves installResult as it is; a silent
    // run has nobody to tell and stores the final value itself.
    if (page_.Present())
        page_.Post(PageNotice::Succeeded);
    else
        o_.installResult = kResultNone;
    return true;
}

// Failures, including exceptions derived from std::exception, come back as false, which Run turns
// into the failed result and the notice.
bool InstallRun::ExtractCABFile() {
    try {
        std::optional<int> row;
        page_.Call([&](InstallPage& page) { row = page.FindRow(kExtractRowKey); });
        // Without a page the row stays empty, which is harmless: it is dereferenced only inside
        // page calls, and those do not run then. With a page, a missing row is an error.
        if (page_.Present() && !row) {
            WriteLog(o_, "Could not get the extraction index.");
            return false;
        }
        LogLocalTime(o_, "\n############# Extracting started at: %ld:%ld:%ld on %ld/%ld/%ld\n");
        page_.Call([&](InstallPage& page) { page.SetRow(*row, Translation::LoadString(9), kRowRunning); });
        WriteLog(o_, "CAB extracting started");
        std::string folder = o_.workingFolder;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        const std::string cabinet = folder + kCabinetFileName;
        page_.Call([](InstallPage& page) { page.SetProgressPosition(0); });

        PageExtractionProgress progress(page_);
        bool ok = true;
        // Only an answer of 1 is success. Even then, an overwrite mode of NO_TO_ALL after the
        // extraction counts as a failure, because it says that files were refused.
        if (ExtractCabinetFiles(o_, cabinet, page_.Present() ? &progress : nullptr) != 1) {
            WriteLog(o_, "Extracting thread finished incorrectly.");
            ok = false;
        } else if (ToUpperAscii(o_.overwriteMode) == "NO_TO_ALL") {
            WriteLog(o_, "Extracting finished incorrectly. May be the user aborted the operation.");
            ok = false;
        }
        // Done before the result is returned, so the row leaves its running state in both
        // outcomes.
        page_.Call([&](InstallPage& page) {
            page.SetRow(*row, Translation::LoadString(33), ok ? kRowDone : kRowFailed);
        });
        if (!ok)
            return false;
        WriteLog(o_, "Extracting finished successfully");
        LogLocalTime(o_, "\n############# Extracting finished at: %ld:%ld:%ld on %ld/%ld/%ld\n");
        return true;
    } catch (const std::exception&) {
        WriteLog(o_, "Extracting finished incorrectly");
        return false;
    }
}

// Runs one installer to its end and answers its exit code, or the start error if it could not be
// launched; the caller treats both as the same kind of code. For a package, program is not used:
// RunPackageRunner gets only the arguments, and the name serves the caller's log line.
DWORD InstallRun::Start(const std::string& program, const std::vector<std::string>& arguments, bool package,
                        const std::string& name) {
    if (package) {
        MsiRunPage runPage;
        // name is captured by reference, so this callback must not be kept beyond the call to
        // RunPackageRunner.
        runPage.setProcess = [this, &name](int pid) {
            SetRunningInstallerLine(pid != 0 ? RunningInstallerLine(o_, pid, "installing " + name,
                                                                    name + " is installed and registered")
                                             : "");
            page_.Call([&](InstallPage& page) { page.SetRunningProcess(pid); });
        };
        return RunPackageRunner(o_, arguments, runPage);
    }
    platform::Process process;
    const DWORD error = process.Start(program, arguments);
    if (error != ERROR_SUCCESS) {
        WriteLogF(o_, "Error code is: %d", static_cast<int>(error));
        return error;
    }
    // Possible only after the start, when the process id is known. The empty outcome selects the
    // wording for a program.
    SetRunningInstallerLine(
        RunningInstallerLine(o_, static_cast<int>(process.Pid()), "installing " + name, ""));
    page_.Call([&](InstallPage& page) { page.SetRunningProcess(static_cast<int>(process.Pid())); });
    DWORD code = 0;
    if (process.Wait(platform::INFINITE) != platform::WAIT_OBJECT_0 || !process.ExitCode(code))
        code = 0;
    // Cleared as soon as the wait is over, so that neither a second signal nor the page refers to
    // a process that has ended.
    SetRunningInstallerLine("");
    page_.Call([](InstallPage& page) { page.SetRunningProcess(0); });
    return code;
}

void InstallRun::ShowFailure(const ComponentInfo& component, DWORD code) {
    WriteLogF(o_, "Error code is %d", static_cast<int>(code));
    ShowMessage(o_, PackageFailureText(o_, component.friendlyName, code), "", false);
}

// Answers true when the loop may go on to the next component. On false, aborted_ is set for a
// cancel, restarted for a forced restart, and succeeded_ is cleared for a failure.
bool InstallRun::InstallComponent(std::size_t i, bool& restarted) {
    if (Aborted()) {
        // The run ends here: the page has been told.
        aborted_ = true;
        return false;
    }
    const ComponentInfo& component = components_[i];
    // A component that asks for the restart is found present afterwards by its library test. One
    // without a test would ask again after every restart: after a restart it counts as installed
    // by the run before.
    if (o_.afterReboot && component.forceReboot && component.testDll.empty()) {
        WriteLog(o_, "\n***** " + component.friendlyName + " was installed before the restart.");
        SetRow(i, component.friendlyName, kRowDone);
        return true;
    }
    const std::string path =
        (fs::path(o_.workingFolder) / NativePath(component.localFolder) / component.installableName).string();
    const std::string installing = WithPlaceholder(Translation::LoadString(105), component.friendlyName);
    page_.Call([&](InstallPage& page) { page.SetStatusText(installing); });
    SetRow(i, installing, kRowRunning);

    // A silent run and a typical installation both take the silent options; the other install
    // types take the component's normal ones.
    std::string optionText = o_.silentMode || o_.installType == kTypicalInstall
                                 ? component.silentCommandOptions
                                 : component.commandOptions;
    const bool package = IsPackage(component.installableName);
    // Comes before the command is built, because the package's arguments are made from optionText.
    if (component.multilingual && package)
        AddLanguageTransform(o_, path, optionText);
    std::string program;
    std::vector<std::string> arguments;
    if (package) {
        program = "msiexec.exe";
        arguments = BuildComponentCommand(o_, path, optionText);
    } else {
        // A program's options are the configuration's own command-line text.
        program = path;
        arguments = SplitArguments(optionText);
    }
    std::string shown = CommandLineText(arguments);
    if (!package && !o_.extraProperties.empty())
        shown += " " + o_.extraProperties;
    WriteLog(o_, "\n***** Installing " + component.friendlyName);
    WriteLog(o_, "\n\tPath with options:" + program + " " + shown);
    WriteLog(o_, "Run the component.");

    page_.Post(PageNotice::ProcessStarted);
    // No cancel check follows the last component, so a cancel confirmed from here on would have no
    // effect. With three components this happens at i = 2.
    if (i + 1 == components_.size())
        page_.Call([](InstallPage& page) { page.EnableWizardCancel(false); });
    DWORD code = Start(program, arguments, package, component.friendlyName);
    page_.Post(PageNotice::ProcessEnded);
    page_.Call([](InstallPage& page) { page.SetProgressPosition(400); });

    if (code != ERROR_SUCCESS && code != kRebootRequired) {
        WriteLog(o_, "Installation failed.");
        // A package gets a second run without its quiet switch, so that its own windows can show
        // what is wrong. A component's own program gets no second run.
        if (package && code != kNeedsNewerInstaller) {
            WriteLog(o_, "Last chance... Run Full UI MSI...");
            page_.Post(PageNotice::ProcessStarted);
            code = Start(program, WithoutQuietSwitch(arguments), true, component.friendlyName);
            page_.Post(PageNotice::ProcessEnded);
        }
        // A package that went in on the second run counts as installed, with its restart request;
        // the components after it still run, so success is not reported for an installation that
        // is missing them.
        if (code != ERROR_SUCCESS && code != kRebootRequired) {
            // Only the result is set here; Run posts Stopped after the loop, once the failure
            // message has been shown.
            o_.installResult = kResultFailed;
            succeeded_ = false;
            SetRow(i, component.friendlyName, kRowFailed);
            ShowFailure(component, code);
            page_.Post(PageNotice::ProcessEnded);
            return false;
        }
    }
    WriteLog(o_, code == ERROR_SUCCESS ? "Successful installed." : "Successful install. Reboot is required.");
    // Set but not cleared here, so one component's request survives the successes of those after
    // it.
    if (code == kRebootRequired)
        o_.rebootAtEnd = true;
    SetRow(i, component.friendlyName, kRowDone);

    // Depends on the component's configuration alone: the restart comes even when the exit code
    // was 0.
    if (component.forceReboot) {
        WriteLog(o_, "Force reboot. Prompt the user and reboot.");
        QuenbyMessageBox(WithPlaceholder(Translation::LoadString(67), o_.LabelProductName()),
                         o_.LabelProductName(), kMbOk | kMbIconQuestion);
        // With components left, afterReboot is set before the restart is asked for, since the run
        // that follows uses it to skip components that have no library test. After the last
        // component there is nothing to resume, and the flag passed is false.
        if (i + 1 < components_.size()) {
            o_.afterReboot = true;
            ForceRebootNow(o_, true);
        } else {
            ForceRebootNow(o_, false);
        }
        // Takes the place of Succeeded: Run returns true straight after this, without the finish
        // line or the CLR step.
        page_.Post(PageNotice::Quit);
        restarted = true;
        return false;
    }
    return true;
}

}  // namespace

// Waits out a cancel that is still being decided, polling every 10 milliseconds, and only then
// reads the result; in the other order a cancel confirmed during the wait would be missed. Whoever
// sets cancelPending must clear it again, or the worker stays here. Both fields are plain members,
// so other threads must also use atomic access while a run is under way.
bool CheckNotAborted(Options& options) {
    while (std::atomic_ref<bool>(options.cancelPending).load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::atomic_ref<std::int32_t>(options.installResult).load() != kResultAborted;
}

std::string ComponentFailureText(const std::string& friendlyName, unsigned long exitCode) {
    const std::string text = WithPlaceholder(Translation::LoadString(68), friendlyName);
    // A code for which the system has no message is shown as its number instead, so the text does
    // not end without a reason.
    const std::string system = SystemMessage(static_cast<DWORD>(exitCode));
    if (!system.empty())
        return text + " " + Translation::LoadString(13) + " " + system;
    return text + " " + Translation::LoadString(13) + " " + std::to_string(exitCode);
}

// Builds up to three paragraphs: the general failure text, advice about the folder, and the
// runner's reason. With an empty runnerReason only the first is returned.
std::string PackageFailureText(const Options& options, const std::string& friendlyName,
                               unsigned long exitCode) {
    std::string text = ComponentFailureText(friendlyName, exitCode);
    if (!options.runnerReason.empty()) {
        // The advice about the installation folder, except for a custom action's trouble, whose
        // reason names its own place.
        const std::string cause =
            options.runnerReason.rfind("Custom action ", 0) != 0
                ? FolderProblemMessage(options, options.runnerReasonError, options.installPath)
                : std::string();
        if (!cause.empty())
            text += "\n\n" + cause;
        text += "\n\n" + WithInserts(Translation::LoadString(155), options.runnerReason);
    }
    return text;
}

// The outermost frame of a run: exceptions derived from std::exception become a log entry and
// false, so callers have only the one answer to handle.
bool InstallWorkerThread(Options& options, InstallPage* page) {
    try {
        InstallRun run(options, page);
        return run.Run();
    } catch (const std::exception& e) {
        WriteLog(options, "Catch bug.");
        // The exception's text is cut to 520 bytes to keep the log entry short.
        WriteLog(options, std::string("The installation raised an exception: ") +
                              std::string(e.what()).substr(0, 520));
        // The run and its PageLink were destroyed when the exception left the try block, so the
        // silent test is repeated here on the raw page pointer.
        if (page && !options.silentMode) {
            options.installResult = kResultFailed;
            page->Post(PageNotice::Stopped);
        }
        return false;
    }
}

}  // namespace quenby
