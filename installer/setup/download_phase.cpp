/*
 * Fetches the components still lacking, one after another, and keeps the wizard page informed when
 * there is one. RunDownloadStep enters through DownloadComponents, which runs the component loop
 * in DownloadThread; a file to be fetched then passes StartNextFile and Download. Progress and the
 * end of an attempt come back as events to handlers bound in the constructor, and the end
 * handler's answer decides on a retry. The downloader record carries the current file, the cancel
 * state and the byte counts between these steps. Page access goes through OnPage, so the same code
 * also runs without a page.
 */
#include "installer/setup/download_phase.h"

#include "installer/wizard/download_page.h"
#include "installer/wizard/gui.h"
#include "installer/wizard/gui_call.h"
#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/setup/system_queries.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"

#include "platform/download/download.h"
#include "platform/base/wintypes.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>

namespace quenby {

namespace fs = std::filesystem;

namespace {

// Byte counts beyond 32 bits stick at the maximum instead of wrapping: 5,000,000,000 becomes
// 4,294,967,295, where a plain cast would give 705,032,704.
std::uint32_t Clamp32(std::uint64_t value) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
}

// Callers form their sums in 64 bits and cut them to 0..2,147,483,647 here, so adding two int
// sizes cannot overflow; a negative sum yields 0.
int ClampInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, 0x7FFFFFFF));
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}  // namespace

// The end handler leaves its answer in endAnswer_, where Download picks it up right after sending
// the event. The abort notice has no record to pass, hence the null and the flag.
DownloadPhase::DownloadPhase(Options& options, DownloadPage* page) : options_(options), page_(page) {
    Bind(EVT_DOWNLOAD_PROGRESS, [this](DownloadEvent& event) { DisplayDownloadStatus(event.Record()); });
    Bind(EVT_DOWNLOAD_ABORT_NOTICE, [this](DownloadEvent&) { DisplayDownloadStatus(nullptr, true); });
    Bind(EVT_DOWNLOAD_END, [this](DownloadEvent&) { endAnswer_ = OnEndDownload(); });
}

bool DownloadPhase::PageWindowExists() {
    bool exists = false;
    OnPage([&](DownloadPage& page) { exists = page.IsWindowAlive(); });
    return exists;
}

// Does nothing without a page, so a variable the callback fills must start with the value meant
// for that case. Callbacks capture locals by reference and callers read them on the next line,
// which relies on RunOnGuiThread returning only after the call has run.
void DownloadPhase::OnPage(const std::function<void(DownloadPage& page)>& call) {
    if (page_)
        RunOnGuiThread([&] { call(*page_); });
}

// The event is allocated with new because QueueEvent takes ownership of it and wxWidgets deletes
// it after handling.
void DownloadPhase::PostAborted() {
    // Nobody needs to act on it: the worker learns of the cancel from the state.
    if (page_ && IsGuiRunning())
        QueueEvent(new DownloadEvent(EVT_DOWNLOAD_ABORTED));
}

// tm_mon counts from 0 and tm_year from 1900, so 0 and 100 print as 1 and 2000. The month comes
// before the day, and nothing is padded: five past nine appears as 9:5:0.
void DownloadPhase::LogLocalTime(const char* what) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    WriteLogF(options_, "\n############# Downloader %s at: %ld:%ld:%ld on %ld/%ld/%ld\n", what,
              static_cast<long>(local.tm_hour), static_cast<long>(local.tm_min),
              static_cast<long>(local.tm_sec), static_cast<long>(local.tm_mon + 1),
              static_cast<long>(local.tm_mday), static_cast<long>(local.tm_year + 1900));
}

// The state is set before the event, so a worker that sees the event already finds the reason in
// the state.
void DownloadPhase::AbortByUser() {
    downloader_.state = kDownloadAbortedByUser;
    abort_.Set();
}

bool DownloadPhase::StartNextFile() {
    // A cancel confirmed between two files keeps its state: the next transfer would otherwise
    // run with the abort event signalled and a state that says nobody cancelled.
    std::int32_t state = downloader_.state.load();
    // A failed exchange reloads state, so a cancel that slips in after the first load is seen on
    // the next turn instead of being overwritten. A kDownloadFetchedAgain left by the previous
    // file is replaced as well, which keeps that file's retry from counting for the next one.
    do {
        if (state == kDownloadAbortedByUser)
            return false;
    } while (!downloader_.state.compare_exchange_weak(state, kDownloadRunning));
    return !abort_.IsSet();
}

bool DownloadPhase::DownloadComponents() {
    try {
        std::optional<int> row;
        if (page_) {
            abort_.Reset();
            // The row must be found before anything is fetched. Later uses of *row depend on this
            // check: OnPage runs them only with a page, and then the row has a value.
            OnPage([&](DownloadPage& page) { row = page.FindRow(kDownloadRowKey); });
            if (!row) {
                WriteLog(options_, "Could not get the download index.");
                return false;
            }
            OnPage([&](DownloadPage& page) {
                page.SetRow(*row, WithPlaceholder(Translation::LoadString(35), ""), kRowRunning);
            });
        }
        if (DownloadThread()) {
            WriteLog(options_, "The downloading was finished successfully.");
            OnPage([&](DownloadPage& page) { page.SetRow(*row, Translation::LoadString(50), kRowDone); });
            return true;
        }
        if (page_) {
            WriteLog(options_, "The downloading was finished incorrectly.");
            // The window may have closed during the download, so it is checked first. Failure and
            // success show the same text, string 50; only the row state differs.
            OnPage([&](DownloadPage& page) {
                if (page.IsWindowAlive())
                    page.SetRow(*row, Translation::LoadString(50), kRowFailed);
            });
        }
        return false;
    } catch (const std::exception&) {
        WriteLog(options_, "The components downloading finished incorrectly.");
        return false;
    }
}

// Works through the components in order. One that is already present, or skipped for its URL,
// leaves the result as it was. A missing checksum, a cancel or a failed transfer ends the loop,
// while a file that is absent after its transfer fails the run but lets the remaining files be
// fetched.
bool DownloadPhase::DownloadThread() {
    try {
        OnPage([&](DownloadPage& page) {
            page.SetProgressRange(std::max(options_.totalApproximateSize, 0));
            page.SetProgressPosition(0);
        });
        if (!BindDownloadFunctions()) {
            ShowMessage(options_, Translation::LoadString(48), Translation::LoadString(19), false);
            return false;
        }
        LogLocalTime("started");
        bool result = true;
        bool fileMissing = false;
        const std::vector<ComponentInfo> components = options_.components;
        for (const ComponentInfo& component : components) {
            const fs::path folder = fs::path(options_.workingFolder) / NativePath(component.localFolder);
            CreateFolderChain(options_, folder.string());
            const fs::path destination = folder / NativePath(component.installableName);

            if (Exists(destination) && component.state != 0)
                continue;  // it came out of the cabinet
            const std::optional<platform::download::Sha256> sha256 =
                platform::download::ParseSha256(component.sha256);
            if (options_.continuedFromFolder && Exists(destination)) {
                // Fetched by an earlier run: used only when it still is the file expected.
                const auto found = platform::download::FileSha256(destination);
                if (sha256 && found && *found == *sha256) {
                    WriteLog(options_, "The dll - " + component.testDll + " already exists on the machine.");
                    continue;
                }
                WriteLog(options_, "The earlier download " + destination.string() +
                                       " is not the file expected; it is fetched again.");
                std::error_code ec;
                fs::remove(destination, ec);
            }

            // Folder and name are joined as they stand, with no slash added, so webFolder has to
            // end with its own separator.
            const std::string address = component.webFolder + component.installableName;
            WriteLog(options_, "\n*********Downloading Dll - " + component.testDll + " started");
            WriteLog(options_, "Download from: " + address);
            WriteLog(options_, "Download to: " + destination.string());
            // Download and the event handlers take the current file from this record rather than
            // from parameters, so it must be filled before Download is called.
            downloader_.currentFileName = component.installableName;
            downloader_.address = address;
            downloader_.destination = destination.string();
            downloader_.sha256 = component.sha256;

            if (address.empty() || !platform::download::IsValidUrl(address)) {
                WriteLog(options_,
                         "The URL " + address + " is invalid. See the INI file. The component was skipped.");
                OnPage([&](DownloadPage& page) {
                    page.SetProgressPosition(
                        ClampInt(std::int64_t{page.GetProgressPosition()} + component.approximateSize));
                });
                continue;
            }

            // Downloaded programs run with the installer's rights: one the configuration gives no
            // checksum for is never fetched.
            if (!sha256) {
                WriteLog(options_, "The component " + component.installableName +
                                       " has no valid SHA256 value in the INI file; it is not downloaded.");
                ReportError(options_, 12);
                result = false;
                break;
            }

            if (!StartNextFile()) {
                result = false;
                break;
            }
            bool fetched = Download();
            // After a retry the state still says kDownloadFetchedAgain. The transfer then counts
            // as fetched here, and the check for the destination file below decides.
            if (page_ && PageWindowExists() && downloader_.state == kDownloadFetchedAgain)
                fetched = true;
            if (!fetched || (page_ && !PageWindowExists())) {
                result = false;
                break;
            }
            // Download also answers true after an exception, so the file itself is looked for.
            if (!Exists(destination)) {
                ReportError(options_, 12);
                // Remembered beyond this round: with the first of two files missing and the second
                // fetched, result becomes !true, so the run still answers false.
                fileMissing = true;
                result = false;
                continue;
            }
            // A later file that arrives does not make up for an earlier one that is missing.
            result = !fileMissing;
            downloader_.completedBytes =
                ClampInt(std::int64_t{downloader_.completedBytes} + component.approximateSize);
        }
        if (!result)
            WriteLog(options_, "User aborted");
        LogLocalTime("finished");
        return result;
    } catch (const std::exception&) {
        WriteLog(options_, "DownloadThread() finished incorrectly.");
        return false;
    }
}

// Fetches the file named in the downloader record, and again for as long as the end handler asks
// for it. Without a page, or once its window is gone, no retry is offered and the transfer's
// result code is the answer.
bool DownloadPhase::Download() {
    try {
        for (;;) {
            // Reset for each attempt, because OnEndDownload judges the transfer by it; a
            // kProgressEnded left from an earlier one would pass for the end of this one.
            downloader_.lastProgressStatus = kProgressNotReported;
            CBSCallbackImpl callback(page_ ? this : nullptr, &abort_);
            platform::download::Request request;
            request.url = downloader_.address;
            request.destination = downloader_.destination;
            request.maxBytes = kMaxComponentBytes;
            request.expectedSha256 = platform::download::ParseSha256(downloader_.sha256);
            request.connectSeconds = DownloadTimeoutSeconds();
            request.stallSeconds = DownloadTimeoutSeconds();
            request.abort = &abort_.Flag();
            if (page_) {
                request.progress = [&](std::uint64_t received, std::uint64_t total, std::int32_t status) {
                    return callback.OnProgress(Clamp32(received), Clamp32(total), status, {}) == S_OK;
                };
            }
            const platform::download::Result result = platform::download::DownloadToFile(request);
            downloader_.damaged = result.hr == platform::download::E_DOWNLOAD_BAD_DIGEST ||
                                  result.hr == platform::download::E_DOWNLOAD_WRONG_SIZE;
            if (result.hr != S_OK) {
                WriteLogF(options_, "The download ended with 0x%08X: %s", static_cast<unsigned>(result.hr),
                          result.detail.c_str());
                // A file of another run under the name is not taken for this one.
                std::error_code ec;
                fs::remove(downloader_.destination, ec);
            }
            // A retry runs here, on the worker's thread, so the page stays responsive and the
            // user can still cancel it.
            if (!page_ || !PageWindowExists())
                return result.hr == S_OK;
            // The handler has to finish before SendDownloadEvent returns: the event lives on this
            // stack and endAnswer_ is read next.
            DownloadEvent end(EVT_DOWNLOAD_END);
            SendDownloadEvent(*this, end);
            // Both other answers return the transfer's own result, so kEndComplete does not turn a
            // failed transfer into a success.
            if (endAnswer_ != kEndFetchAgain)
                return result.hr == S_OK;
        }
    } catch (const std::exception&) {
        WriteLog(options_, "Download() function failed.");
        return true;
    }
}

// A null record is ignored unless abortNotice is set; both cases are dealt with before record is
// first read, and that order must stay. The answer is 0 on every path.
int DownloadPhase::DisplayDownloadStatus(const DownloadProgress* record, bool abortNotice) {
    try {
        if (!record && !abortNotice)
            return 0;
        if (abortNotice || downloader_.state == kDownloadAbortedByUser) {
            WriteLog(options_, "The user aborted the downloading");
            PostAborted();
            return 0;
        }
        const std::string& file = downloader_.currentFileName;
        if (record->statusCode == kBindStatusDownloadingData ||
            record->statusCode == kBindStatusCacheFileNameAvailable) {
            WriteLog(options_,
                     Translation::LoadString(41) + file + " - " + FormatByteSize(options_, record->progress));
            const std::string total = FormatByteSize(options_, options_.totalApproximateSize);
            std::string position;
            OnPage(
                [&](DownloadPage& page) { position = FormatByteSize(options_, page.GetProgressPosition()); });
            const std::string totals = position + " of " + total;
            WriteLog(options_, totals);
            if (page_) {
                SetDownloadFileName(file, Translation::LoadString(40) + totals);
                OnPage([&](DownloadPage& page) {
                    // The position is the finished components plus this file's bytes: 3,000,000
                    // completed and 500,000 received put the bar at 3,500,000.
                    page.SetProgressPosition(
                        ClampInt(std::int64_t{downloader_.completedBytes} + record->progress));
                });
            }
            downloader_.lastProgressStatus = kProgressData;
        } else if (record->statusCode == kBindStatusEndDownloadData) {
            const std::string totals = FormatByteSize(options_, record->progress) + " of " +
                                       FormatByteSize(options_, options_.totalApproximateSize);
            if (page_)
                SetDownloadFileName(file, Translation::LoadString(40) + totals);
            // OnEndDownload takes a transfer as complete only with this value; one that stops at
            // kProgressData counts as broken off.
            downloader_.lastProgressStatus = kProgressEnded;
        }
        return 0;
    } catch (const std::exception&) {
        WriteLog(options_, "DisplayDownloadStatus() function failed");
        return 0;
    }
}

// Judges an attempt by its last progress status, since the transfer's result code does not reach
// it, and answers whether Download should loop again.
int DownloadPhase::OnEndDownload() {
    try {
        const std::string& file = downloader_.currentFileName;
        if (file.empty()) {
            WriteLog(options_, "The component name doesn't set.\n");
            return kEndGaveUp;
        }
        if (downloader_.lastProgressStatus != kProgressEnded) {
            WriteLog(options_, "The downloading finished incorrectry. Maybe the connection has been lost.");
            wxWindow* owner = nullptr;
            OnPage([&](DownloadPage& page) { owner = options_.silentMode ? nullptr : page.GetPageWindow(); });
            // After a cancel the question is not asked, since || stops at the first condition. A
            // refusal is recorded as kDownloadAbortedByUser too, so StartNextFile lets no later
            // file begin.
            if (downloader_.state == kDownloadAbortedByUser ||
                !AskRetryDownload(options_, owner, downloader_.address, downloader_.damaged)) {
                WriteLog(options_, "The user aborted the downloading");
                downloader_.state = kDownloadAbortedByUser;
                PostAborted();
                return kEndGaveUp;
            }
            downloader_.state = kDownloadFetchedAgain;
            WriteLog(options_, "The downloading started again. Downloading the " + file);
            return kEndFetchAgain;
        }
        WriteLog(options_, "*********Downloading Dll - " + file + " finished");
        return kEndComplete;
    } catch (const std::exception&) {
        WriteLog(options_, "OnEndDownload() function failed.");
        return kEndGaveUp;
    }
}

// Looks the row up on each call; when it is missing, neither the row text nor the status text
// changes.
bool DownloadPhase::SetDownloadFileName(const std::string& fileName, const std::string& statusText) {
    try {
        std::optional<int> row;
        OnPage([&](DownloadPage& page) { row = page.FindRow(kDownloadRowKey); });
        if (!row) {
            WriteLog(options_, "Could not get the download index.");
            return false;
        }
        OnPage([&](DownloadPage& page) {
            page.SetRowText(*row, WithPlaceholder(Translation::LoadString(35), fileName));
            page.SetStatusText(statusText);
        });
        return true;
    } catch (const std::exception&) {
        WriteLog(options_, "SetDownloadFileName() function failed.");
        return false;
    }
}

// Having nothing to download counts as success, and the phase is not touched in that case.
bool RunDownloadStep(Options& options, DownloadPhase& phase) {
    if (!options.needsDownload) {
        WriteLog(
            options,
            "The components downloading skiped. All components were installed or present in the CAB file.");
        return true;
    }
    if (!phase.DownloadComponents()) {
        WriteLog(options, "DownloadComponents: failed");
        return false;
    }
    return true;
}

}  // namespace quenby
