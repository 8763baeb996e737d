/*
 * Carries download progress from the transferring thread to the page, asks whether a failed file
 * should be tried again, and turns byte counts into short texts. A transfer calls
 * CBSCallbackImpl::OnProgress, which has the page handle a DownloadEvent through SendDownloadEvent
 * and then looks at the abort event to choose between going on and stopping. AskRetryDownload
 * builds its texts on the calling thread and shows them on the user-interface thread. The timeout
 * is process-wide and atomic; the replaceable question is shared without a lock, so it must not be
 * replaced while a question may be asked.
 */
#include "installer/setup/downloader.h"

#include "installer/wizard/gui_call.h"
#include "installer/core/text_util.h"

#include "installer/wizard/gui.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/core/translation.h"

#include "platform/download/download.h"
#include "platform/base/wintypes.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <cinttypes>
#include <cstdio>
#include <future>

namespace quenby {

namespace {
std::atomic<long> g_downloadTimeout{30};
}  // namespace

long DownloadTimeoutSeconds() {
    return g_downloadTimeout.load();
}

void SetDownloadTimeoutSeconds(long seconds) {
    // Zero or a negative value restores the default: -5 stores 30.
    g_downloadTimeout = seconds > 0 ? seconds : 30;
}

wxDEFINE_EVENT(EVT_DOWNLOAD_PROGRESS, DownloadEvent);
wxDEFINE_EVENT(EVT_DOWNLOAD_ABORT_NOTICE, DownloadEvent);
wxDEFINE_EVENT(EVT_DOWNLOAD_END, DownloadEvent);
wxDEFINE_EVENT(EVT_DOWNLOAD_ABORTED, DownloadEvent);

namespace {

// Holds the replacement for the question's window; while it is empty, AskRetryDownload uses
// DefaultRetryQuestion.
RetryQuestion& Question() {
    static RetryQuestion question;
    return question;
}

bool DefaultRetryQuestion(const RetryDialogTexts& texts, wxWindow* owner) {
    // Without a display the question goes to stderr and counts as Cancel; answering Retry unasked
    // could repeat a failing download without end.
    if (!EnsureGui()) {
        std::fprintf(stderr, "%s: %s\n", texts.caption.c_str(), texts.text.c_str());
        return false;
    }
    wxMessageDialog dialog(owner, wxString::FromUTF8(texts.text), wxString::FromUTF8(texts.caption),
                           wxOK | wxCANCEL | wxOK_DEFAULT | wxICON_WARNING | wxSTAY_ON_TOP | wxCENTRE);
    dialog.SetOKCancelLabels(wxString::FromUTF8(texts.retryLabel), wxString::FromUTF8(texts.cancelLabel));
    return dialog.ShowModal() == wxID_OK;
}

}  // namespace

DownloadEvent::DownloadEvent(wxEventType type, const DownloadProgress* record) : wxEvent(0, type) {
    if (record) {
        record_ = *record;
        hasRecord_ = true;
    }
}

void SendDownloadEvent(wxEvtHandler& handler, wxEvent& event) {
    // The handler works on the caller's own event object, by reference, which is valid only
    // because the call waits for the handler to return.
    RunOnGuiThread([&] { handler.ProcessEvent(event); });
}

bool BindDownloadFunctions() {
    return platform::download::Supported();
}

std::string ByteSizeText(std::int64_t bytes) {
    // INT64_MIN has no positive counterpart, so it is shown as INT64_MAX with a minus sign instead
    // of overflowing on negation.
    if (bytes < 0)
        return "-" + ByteSizeText(bytes == INT64_MIN ? INT64_MAX : -bytes);
    // The units and the decimal separator in the user's language.
    if (bytes < 1024)
        return std::to_string(bytes) + " " + Translation::LoadString(163);
    static constexpr unsigned kUnits[] = {164, 165, 166, 167, 168, 169};
    std::size_t unit = 0;
    std::uint64_t divisor = 1024;
    // Moves up a unit while the whole quotient has reached 1024, stopping at the last unit.
    // 1048575 bytes give 1023 and stay in the first unit; 1048576 give 1024 and move to the
    // second.
    while (unit + 1 < std::size(kUnits) && static_cast<std::uint64_t>(bytes) / divisor >= 1024) {
        divisor *= 1024;
        ++unit;
    }
    // Whole hundredths, cut: three significant digits below 1000 units.
    const auto value = static_cast<unsigned __int128>(bytes);
    // The product with 100 can exceed 64 bits, hence the wide type. 23500 bytes with divisor 1024
    // give 2294 hundredths, which the middle branch below prints as 22.9.
    const auto hundredths = static_cast<std::uint64_t>(value * 100 / divisor);
    const std::string point = Translation::LoadString(162);
    const std::string name = Translation::LoadString(kUnits[unit]);
    char text[64];
    if (hundredths < 1000)
        std::snprintf(text, sizeof text, "%" PRIu64 "%s%02" PRIu64 " %s", hundredths / 100, point.c_str(),
                      hundredths % 100, name.c_str());
    else if (hundredths < 10000)
        std::snprintf(text, sizeof text, "%" PRIu64 "%s%" PRIu64 " %s", hundredths / 100, point.c_str(),
                      hundredths / 10 % 10, name.c_str());
    else
        std::snprintf(text, sizeof text, "%" PRIu64 " %s", hundredths / 100, name.c_str());
    return text;
}

std::string FormatByteSize(Options& options, std::int64_t bytes) {
    if (!BindDownloadFunctions()) {
        // The box's text goes to the log too.
        ShowMessage(options, Translation::LoadString(48), Translation::LoadString(19), false);
        return {};
    }
    return ByteSizeText(bytes);
}

CBSCallbackImpl::CBSCallbackImpl(wxEvtHandler* page, const AbortEvent* abort) : page_(page), abort_(abort) {}

std::int32_t CBSCallbackImpl::OnProgress(std::uint32_t progress, std::uint32_t progressMax,
                                         std::int32_t statusCode, const std::string& statusText) {
    if (page_) {
        const DownloadProgress record{progress, progressMax, statusCode, statusText};
        DownloadEvent event(EVT_DOWNLOAD_PROGRESS, &record);
        SendDownloadEvent(*page_, event);
    }
    // Checked after the report, so a cancel made while the page was handling it stops the transfer
    // in this same call. The abort works without a page too; only the notice is left out.
    if (abort_ && abort_->IsSet()) {
        if (page_) {
            DownloadEvent notice(EVT_DOWNLOAD_ABORT_NOTICE);
            SendDownloadEvent(*page_, notice);
        }
        return E_ABORT;
    }
    return S_OK;
}

RetryDialogTexts MakeRetryDialogTexts(const Options& options, const std::string& address, bool damaged) {
    RetryDialogTexts texts;
    if (damaged) {
        texts.caption = options.LabelProductName();
        texts.text = WithInserts(Translation::LoadString(154), address, options.LabelProductName());
    } else {
        texts.caption = options.LabelProductName() + " - " + Translation::LoadString(54);
        texts.text = WithPlaceholder(Translation::LoadString(55), options.LabelProductName()) +
                     WithPlaceholder(Translation::LoadString(56), address);
    }
    texts.retryLabel = Translation::LoadString(57);
    texts.cancelLabel = Translation::LoadString(6);
    return texts;
}

bool AskRetryDownload(const Options& options, wxWindow* owner, const std::string& address, bool damaged) {
    const RetryDialogTexts texts = MakeRetryDialogTexts(options, address, damaged);
    bool retry = false;
    RunOnGuiThread(
        [&] { retry = Question() ? Question()(texts, owner) : DefaultRetryQuestion(texts, owner); });
    return retry;
}

RetryQuestion SetRetryQuestion(RetryQuestion question) {
    // The moved-from function has an unspecified value, so it is assigned anew before anything can
    // call it.
    RetryQuestion previous = std::move(Question());
    Question() = std::move(question);
    return previous;
}

}  // namespace quenby
