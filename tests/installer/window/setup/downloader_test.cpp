/*
 * Checks how a transfer's reports become events and how the download phase reads them, without a
 * server or a real transfer. The first test calls the callback directly and looks at the events a
 * recording page receives and at the answer given back to the transfer. The others hand events or
 * records to a phase that has no page, and read the result from its downloader state and from the
 * log in the options.
 */
#include "installer/setup/download_phase.h"
#include "installer/setup/downloader.h"
#include "installer/core/options.h"

#include "platform/base/wintypes.h"
#include "tests/installer/window/installer_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenby {
namespace {

// Records the download events it is sent, as the install page would receive them.
class RecordingPage : public wxEvtHandler {
public:
    // The record is copied out of the event, so it can be checked after the event is gone.
    // hasRecord keeps a notice without a record apart from a report whose values are all zero.
    struct Seen {
        wxEventType type;
        bool hasRecord;
        DownloadProgress record;
    };
    RecordingPage() {
        // One handler serves both event types, so seen holds them in the order they arrived, and
        // that order is part of what is checked.
        for (const wxEventType type : {EVT_DOWNLOAD_PROGRESS, EVT_DOWNLOAD_ABORT_NOTICE}) {
            Bind(wxEventTypeTag<DownloadEvent>(type), [this](DownloadEvent& event) {
                seen.push_back({event.GetEventType(), event.Record() != nullptr,
                                event.Record() ? *event.Record() : DownloadProgress{}});
            });
        }
    }
    std::vector<Seen> seen;
};

TEST(CBSCallbackImplTest, ReportsToThePageAndStopsWhenTheAbortEventIsSignalled) {
    // The answer depends on the abort event alone and the events on the page too: without a page a
    // signalled event still gives E_ABORT. With both, the progress report comes first and the stop
    // notice second.
    struct Case {
        bool page;
        int abort;  // 0 no event, 1 an event not signalled, 2 a signalled one
        std::int32_t answer;
        std::vector<wxEventType> events;
    } const cases[] = {
        {false, 0, S_OK, {}},
        {false, 1, S_OK, {}},
        {false, 2, E_ABORT, {}},
        {true, 0, S_OK, {EVT_DOWNLOAD_PROGRESS}},
        {true, 1, S_OK, {EVT_DOWNLOAD_PROGRESS}},
        {true, 2, E_ABORT, {EVT_DOWNLOAD_PROGRESS, EVT_DOWNLOAD_ABORT_NOTICE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", abort " << c.abort);
        RecordingPage page;
        AbortEvent abort;
        if (c.abort == 2)
            abort.Set();
        // Both pointers may be null, for a run without a page and for one that cannot be
        // cancelled.
        CBSCallbackImpl callback(c.page ? &page : nullptr, c.abort ? &abort : nullptr);
        EXPECT_EQ(callback.OnProgress(1000, 4000, kBindStatusDownloadingData, "text"), c.answer);
        std::vector<wxEventType> types;
        for (const RecordingPage::Seen& seen : page.seen)
            types.push_back(seen.type);
        EXPECT_EQ(types, c.events);
        if (!page.seen.empty()) {
            EXPECT_TRUE(page.seen[0].hasRecord);
            EXPECT_EQ(page.seen[0].record.progress, 1000u);
            EXPECT_EQ(page.seen[0].record.progressMax, 4000u);
            EXPECT_EQ(page.seen[0].record.statusCode, kBindStatusDownloadingData);
            EXPECT_EQ(page.seen[0].record.statusText, "text");
        }
        // Just the last case gets here; its second event is the stop notice, which carries no
        // record.
        if (page.seen.size() > 1) {
            EXPECT_FALSE(page.seen[1].hasRecord);
        }
    }
}

class DownloadStatusTest : public test::InstallerTest {
protected:
    Options options;
};

// Regression: the stop notice of a transfer once came in the place of a progress record and was
// read as one when the state did not say "aborted".
TEST_F(DownloadStatusTest, AStopNoticeIsNeverReadAsAReport) {
    DownloadPhase phase(options, nullptr);
    // The state must not say "aborted" yet, because the notice has to be recognised by its type
    // and not by the state.
    ASSERT_EQ(phase.GetDownloader().state, kDownloadRunning);
    DownloadEvent notice(EVT_DOWNLOAD_ABORT_NOTICE);
    EXPECT_EQ(notice.Record(), nullptr);
    phase.ProcessEvent(notice);
    EXPECT_NE(options.pendingLog.find("The user aborted the downloading"), std::string::npos);
    EXPECT_EQ(phase.GetDownloader().lastProgressStatus, kProgressNotReported);

    // A null record passed directly is ignored without a log line, whereas the notice event above
    // logs the abort.
    options.pendingLog.clear();
    EXPECT_EQ(phase.DisplayDownloadStatus(nullptr), 0);
    EXPECT_TRUE(options.pendingLog.empty());
}

TEST_F(DownloadStatusTest, ReportsSetTheLastProgressStatus) {
    DownloadPhase phase(options, nullptr);
    phase.GetDownloader().currentFileName = "penvale.msi";
    // The cases run on one phase in this order. The last one follows kProgressEnded, so it shows
    // that its status sets kProgressData and does not just leave the old value.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {kBindStatusDownloadingData, kProgressData},
        {kBindStatusEndDownloadData, kProgressEnded},
        {kBindStatusCacheFileNameAvailable, kProgressData},
    };
    for (const auto& [status, last] : cases) {
        // 2048 bytes are logged as 2.00 KB after the current file's name, even with a maximum of
        // 0.
        const DownloadProgress record{2048, 0, status, {}};
        DownloadEvent event(EVT_DOWNLOAD_PROGRESS, &record);
        phase.ProcessEvent(event);
        EXPECT_EQ(phase.GetDownloader().lastProgressStatus, last) << status;
    }
    EXPECT_NE(options.pendingLog.find("penvale.msi - 2.00 KB"), std::string::npos);

    phase.AbortByUser();
    EXPECT_TRUE(phase.GetAbortEvent().IsSet());
    options.pendingLog.clear();
    // A report that arrives after the cancel is not shown: the abort is logged in its place and
    // "4.00 KB" must not appear.
    const DownloadProgress record{4096, 0, kBindStatusDownloadingData, {}};
    EXPECT_EQ(phase.DisplayDownloadStatus(&record), 0);
    EXPECT_NE(options.pendingLog.find("The user aborted the downloading"), std::string::npos);
    EXPECT_EQ(options.pendingLog.find("4.00 KB"), std::string::npos);
}

}  // namespace
}  // namespace quenby
