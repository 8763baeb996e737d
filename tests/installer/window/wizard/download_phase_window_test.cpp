// The download phase driven from a worker thread against real controls: every call on the page
// and the retry question arrive on the toolkit's thread while the worker waits.
#include "installer/wizard/download_page.h"
#include "installer/setup/download_phase.h"
#include "installer/wizard/gui.h"
#include "installer/core/options.h"

#include "tests/installer/window/installer_test_support.h"
#include "tests/support/http_test_server.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::HttpTestServer;
using Route = HttpTestServer::Route;

// A stand-in for the install page: a step list, a status line and a progress bar.
class StandInPage : public wxFrame, public DownloadPage {
public:
    StandInPage() : wxFrame(nullptr, wxID_ANY, "install") {
        list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(300, 120), wxLC_REPORT);
        list->AppendColumn("Current steps", wxLIST_FORMAT_LEFT, 280);
        list->InsertItem(0, "Extracting ");
        list->InsertItem(1, "Downloading component  from Web");
        status = new wxStaticText(this, wxID_ANY, "");
        gauge = new wxGauge(this, wxID_ANY, 100);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        sizer->Add(status, 0, wxEXPAND);
        sizer->Add(gauge, 0, wxEXPAND);
        SetSizerAndFit(sizer);
    }

    // Always true, so the phase never sees the page closed; the call is only checked for its
    // thread.
    bool IsWindowAlive() override { return OnToolkitThread(); }
    wxWindow* GetPageWindow() override { return this; }
    std::optional<int> FindRow(const std::string& key) override {
        OnToolkitThread();
        // Only the download step can be found, at index 1 where the constructor inserted it; any
        // other key gives no row.
        return key == kDownloadRowKey ? std::optional<int>(1) : std::nullopt;
    }
    void SetRow(int row, const std::string& text, int image) override {
        OnToolkitThread();
        list->SetItemText(row, wxString::FromUTF8(text));
        images.push_back(image);
    }
    void SetRowText(int row, const std::string& text) override {
        OnToolkitThread();
        list->SetItemText(row, wxString::FromUTF8(text));
    }
    void SetStatusText(const std::string& text) override {
        OnToolkitThread();
        status->SetLabel(wxString::FromUTF8(text));
    }
    void SetProgressRange(int maximum) override {
        OnToolkitThread();
        gauge->SetRange(maximum);
    }
    void SetProgressPosition(int position) override {
        OnToolkitThread();
        gauge->SetValue(position);
        ++positions;
    }
    int GetProgressPosition() override {
        OnToolkitThread();
        return gauge->GetValue();
    }

    // Counts a call made on the wrong thread instead of failing there, so that the test can check
    // the total once the worker has ended. Every page method but GetPageWindow goes through it. It
    // returns true for IsWindowAlive to pass on.
    bool OnToolkitThread() {
        if (!wxIsMainThread())
            ++offThread;
        return true;
    }

    wxListCtrl* list;
    wxStaticText* status;
    wxGauge* gauge;
    std::vector<int> images;
    int positions = 0;
    // Atomic because a misplaced call would raise it from the worker. The images and positions are
    // plain: they are touched on the toolkit's thread as long as the rule holds.
    std::atomic<int> offThread{0};
};

class DownloadPhaseWindowTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        // Copied into a string, since setenv may invalidate what getenv returned. No value means
        // the variable was unset, and TearDown then unsets it rather than leaving it empty.
        if (const char* all = std::getenv("LC_ALL"))
            savedLocale_ = all;
        setenv("LC_ALL", "C", 1);  // the English texts
    }
    void TearDown() override {
        if (savedLocale_)
            setenv("LC_ALL", savedLocale_->c_str(), 1);
        else
            unsetenv("LC_ALL");
        InstallerTest::TearDown();
    }

private:
    std::optional<std::string> savedLocale_;
};

TEST_F(DownloadPhaseWindowTest, TheWorkersDownloadShowsOnThePageAndAsksOnTheToolkitsThread) {
    ASSERT_TRUE(EnsureGui());
    HttpTestServer server;
    ASSERT_TRUE(server.Running());
    const std::string body(150000, 'q');
    // The connection drops after 40000 of the 150000 bytes, which brings the phase to its retry
    // question.
    server.Serve("/c/setup.exe", Route().Body(body).DropAfter(40000).Paced(8192, 1));

    Options options;
    options.productName = "Penvale";
    options.workingFolder = (scope_.Root() / "work").string();
    ComponentInfo component;
    component.installableName = "setup.exe";
    component.webFolder = server.Url("/c/");
    component.sha256 = test::Sha256Text(body);
    component.approximateSize = 150000;
    options.components = {component};
    options.totalApproximateSize = 150000;

    auto* page = new StandInPage;
    page->Show();
    std::atomic<int> questionsOffThread{0};
    std::atomic<int> questions{0};
    SetRetryQuestion([&](const RetryDialogTexts&, wxWindow* owner) {
        if (!wxIsMainThread() || owner != page)
            ++questionsOffThread;
        ++questions;
        // The route is replaced before the answer is given: the new one has no drop, so the next
        // try can finish. With the old one the transfer would be cut again and a second question
        // asked.
        server.Serve("/c/setup.exe", Route().Body(body).Paced(8192, 1));
        return true;
    });

    DownloadPhase phase(options, page);
    // -1 while the worker runs, then 1 for success or 0 for failure.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = phase.DownloadComponents() ? 1 : 0; });
    // The worker's page calls and its question need this thread, so the wait comes before the
    // join; joining at once would leave both threads waiting for each other.
    const bool ended = penvale::test::WaitFor([&] { return result.load() != -1; });
    worker.join();
    // The handler refers to locals of this test, so it is taken off before they go.
    SetRetryQuestion(nullptr);

    ASSERT_TRUE(ended);
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(questions.load(), 1);
    EXPECT_EQ(questionsOffThread.load(), 0);
    EXPECT_EQ(page->offThread.load(), 0);
    EXPECT_GT(page->positions, 2);
    EXPECT_EQ(page->gauge->GetRange(), 150000);
    EXPECT_EQ(page->gauge->GetValue(), 150000);
    EXPECT_EQ(page->list->GetItemText(1), "Downloading  complete");
    // 150000 / 1024 is about 146.5, shown as 146.
    EXPECT_EQ(page->status->GetLabel(), "Download Total: 146 KB of 146 KB");
    // Only SetRow records an image, so this pins that the retry adds no mark: the row turns to
    // running once and to done once.
    EXPECT_EQ(page->images, (std::vector<int>{kRowRunning, kRowDone}));
    // The partial first try must leave no trace: 40000 old bytes kept in front of a full second
    // body would give 190000.
    EXPECT_EQ(fs::file_size(fs::path(options.workingFolder) / "setup.exe"), body.size());
    page->Destroy();
}

}  // namespace
}  // namespace quenby
